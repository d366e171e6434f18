// CMNodeSin: node kind: sin(omega * t + phi) of three float inputs.
#pragma once

#include "motion/CMNode.h"

// Inputs 1 t, 2 omega, 3 phi (floats); output a float.
class CMNodeSin : public CMNode {
 public:
  explicit CMNodeSin(const char* name);
  int Compute() override;
};
