// Squash-and-stretch compound node: its inner wiring.
#include "motion/nodes/CMMNodDefSAS.h"

#include "motion/CMNInt.h"
#include "motion/nodes/CMNodeDefSAS.h"
#include "motion/nodes/CMNodeKFFLoat.h"
#include "motion/nodes/CMNodeKeyLists.h"
#include "motion/nodes/CMNodeNormCoord.h"

CMMNodDefSAS::CMMNodDefSAS()
    : CMNode("CMMNodDefSAS"),
      m_normCoord(new CMNodeNormCoord()),
      m_curve(new CMNodeKFFLoat()),
      m_defSAS(new CMNodeDefSAS()),
      m_keyLists(new CMNodeKeyLists()) {
  m_normCoord->AddRef();
  m_curve->AddRef();
  m_defSAS->AddRef();
  m_keyLists->AddRef();
  m_keyLists->SetInputValue(1, new CMNInt(0));
  m_curve->SetInterpolation(CMNodeKF::kCubic);
  NewInputs(4);
  ForwardInput(1, m_normCoord, 1);
  ForwardInput(1, m_defSAS, 5);
  ForwardInput(2, m_normCoord, 2);
  ForwardInput(2, m_defSAS, 2);
  ForwardInput(3, m_normCoord, 3);
  ForwardInput(3, m_defSAS, 3);
  ForwardInput(4, m_defSAS, 1);
  m_keyLists->ConnectTo(m_curve, 1);
  m_normCoord->ConnectTo(m_curve, 2);
  m_curve->ConnectTo(m_defSAS, 4);
  MirrorOutput(m_defSAS);
}

CMMNodDefSAS::~CMMNodDefSAS() {
  m_keyLists->Release();
  m_defSAS->Release();
  m_curve->Release();
  m_normCoord->Release();
}
