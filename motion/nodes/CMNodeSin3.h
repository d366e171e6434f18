// CMNodeSin3: node kind: a vector whose three components are A * sin(omega * t + phi).
#pragma once

#include "motion/CMNode.h"

// Inputs 1 t, 2 omega, 3 phi, 4 A (floats); output a vector. A missing or mistyped input leaves
// the output as it was (no failure status).
class CMNodeSin3 : public CMNode {
 public:
  explicit CMNodeSin3(const char* name);
  int Compute() override;
};
