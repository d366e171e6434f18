// CMNodeDefSAS: node kind: squash-and-stretch factors along an axis.
#pragma once

#include "motion/CMNode.h"

// Inputs 1 k, 2 axis (integer), 3 L, 4 f (floats), 5 v (vector); output the scale with
// 1 - k v[axis] / L clamped to [0.001, 1] along the axis and 1 + f k across it; with an axis
// outside 0 to 2 all three components are 1 + f k.
class CMNodeDefSAS : public CMNode {
 public:
  // Named "CMNodeDefSAS".
  CMNodeDefSAS();
  explicit CMNodeDefSAS(const char* name);
  int Compute() override;
};
