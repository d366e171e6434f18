// CMMNodGlobMat: compound node kind: a frame's global matrix, local times parent.
#pragma once

#include "framework/nod/NodRef.h"
#include "motion/CMNode.h"

class CMNodeLocMat;
class CMNodeMatMult;

// Inputs 1 T, 2 R, 3 S and 4 parent P as CMNodeRepere; the output repeats an inner product
// node fed with Local(T, R, S) and P, so it gives Local x P (the reverse order of
// CMNodeRepere). The inner nodes belong to this node and are not registered anywhere.
class CMMNodGlobMat : public CMNode {
 public:
  explicit CMMNodGlobMat(const char* name);
  ~CMMNodGlobMat() override;

 private:
  NodRef<CMNodeLocMat> m_locMat;
  NodRef<CMNodeMatMult> m_matMult;
};
