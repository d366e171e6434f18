// Global matrix compound node: its inner wiring.
#include "motion/nodes/CMMNodGlobMat.h"

#include "motion/nodes/CMNodeLocMat.h"
#include "motion/nodes/CMNodeMatMult.h"

// Composes a local matrix from T, R and S in one inner node and feeds it to port 2 of a product
// node, whose port 1 takes the parent and whose result becomes the output.
CMMNodGlobMat::CMMNodGlobMat(const char* name)
    : CMNode(name),
      m_locMat(NodRef<CMNodeLocMat>::Adopt(new CMNodeLocMat())),
      m_matMult(NodRef<CMNodeMatMult>::Adopt(new CMNodeMatMult())) {
  NewInputs(4);
  ForwardInput(1, m_locMat.Get(), 1);
  ForwardInput(2, m_locMat.Get(), 2);
  ForwardInput(3, m_locMat.Get(), 3);
  ForwardInput(4, m_matMult.Get(), 1);
  m_locMat->ConnectTo(m_matMult.Get(), 2);
  MirrorOutput(m_matMult.Get());
}

CMMNodGlobMat::~CMMNodGlobMat() = default;
