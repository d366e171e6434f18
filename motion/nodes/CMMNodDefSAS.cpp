// Squash-and-stretch compound node: its inner wiring.
#include "motion/nodes/CMMNodDefSAS.h"

#include "motion/CMNInt.h"
#include "motion/nodes/CMNodeDefSAS.h"
#include "motion/nodes/CMNodeKFFLoat.h"
#include "motion/nodes/CMNodeKeyLists.h"
#include "motion/nodes/CMNodeNormCoord.h"

// Wires four inner nodes into one squash-and-stretch node. Vector, axis and length go both to
// m_normCoord, whose result is the time at which the curve is read, and to m_defSAS, which also
// takes the curve's value as f and outer input 4 as k.
CMMNodDefSAS::CMMNodDefSAS()
    : CMNode("CMMNodDefSAS"),
      m_normCoord(NodRef<CMNodeNormCoord>::Adopt(new CMNodeNormCoord())),
      m_curve(NodRef<CMNodeKFFLoat>::Adopt(new CMNodeKFFLoat())),
      m_defSAS(NodRef<CMNodeDefSAS>::Adopt(new CMNodeDefSAS())),
      m_keyLists(NodRef<CMNodeKeyLists>::Adopt(new CMNodeKeyLists())) {
  // The curve row is a constant set here, so it takes up no outer input.
  m_keyLists->SetInputValue(1, new CMNInt(0));
  m_curve->SetInterpolation(CMNodeKF::kCubic);
  NewInputs(4);
  ForwardInput(1, m_normCoord.Get(), 1);
  ForwardInput(1, m_defSAS.Get(), 5);
  ForwardInput(2, m_normCoord.Get(), 2);
  ForwardInput(2, m_defSAS.Get(), 2);
  ForwardInput(3, m_normCoord.Get(), 3);
  ForwardInput(3, m_defSAS.Get(), 3);
  ForwardInput(4, m_defSAS.Get(), 1);
  m_keyLists->ConnectTo(m_curve.Get(), 1);
  m_normCoord->ConnectTo(m_curve.Get(), 2);
  m_curve->ConnectTo(m_defSAS.Get(), 4);
  MirrorOutput(m_defSAS.Get());
}

CMMNodDefSAS::~CMMNodDefSAS() = default;
