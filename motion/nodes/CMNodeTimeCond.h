// CMNodeTimeCond: node kind: 1.0 when a > b, else 0.0.
#pragma once

#include "motion/CMNode.h"

// Inputs 1 a, 2 b (floats); output a float.
class CMNodeTimeCond : public CMNode {
 public:
  explicit CMNodeTimeCond(const char* name);
  int Compute() override;
};
