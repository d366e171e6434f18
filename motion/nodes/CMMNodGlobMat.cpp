// Global matrix compound node: its inner wiring.
#include "motion/nodes/CMMNodGlobMat.h"

#include "motion/nodes/CMNodeLocMat.h"
#include "motion/nodes/CMNodeMatMult.h"

CMMNodGlobMat::CMMNodGlobMat(const char* name)
    : CMNode(name), m_locMat(new CMNodeLocMat()), m_matMult(new CMNodeMatMult()) {
  m_locMat->AddRef();
  m_matMult->AddRef();
  NewInputs(4);
  ForwardInput(1, m_locMat, 1);
  ForwardInput(2, m_locMat, 2);
  ForwardInput(3, m_locMat, 3);
  ForwardInput(4, m_matMult, 1);
  m_locMat->ConnectTo(m_matMult, 2);
  MirrorOutput(m_matMult);
}

CMMNodGlobMat::~CMMNodGlobMat() {
  m_matMult->Release();
  m_locMat->Release();
}
