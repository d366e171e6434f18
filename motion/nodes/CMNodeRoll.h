// CMNodeRoll: node kind: the ratio b / a in degrees.
#pragma once

#include "motion/CMNode.h"

// Inputs 1 a, 2 b (floats); output (b / a) x 57.29577950560105. a = 0 follows float arithmetic
// (an infinite or NaN result).
class CMNodeRoll : public CMNode {
 public:
  explicit CMNodeRoll(const char* name);
  int Compute() override;
};
