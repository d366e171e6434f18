// CMNodeMatMult: node kind: product of two matrices, input 2 times input 1.
#pragma once

#include "motion/CMNode.h"

// Inputs 1 A, 2 B (matrices); output B x A.
class CMNodeMatMult : public CMNode {
 public:
  // Named "CMNodeMatMult".
  CMNodeMatMult();
  explicit CMNodeMatMult(const char* name);
  int Compute() override;
};
