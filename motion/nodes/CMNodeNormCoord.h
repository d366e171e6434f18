// CMNodeNormCoord: node kind: one coordinate of a vector divided by a length.
#pragma once

#include "motion/CMNode.h"

// Inputs 1 v (vector), 2 axis (integer: 0 x, 1 y, 2 z), 3 length L (float); output v[axis] / L.
// An axis outside 0 to 2 gives 0; L = 0 follows float arithmetic.
class CMNodeNormCoord : public CMNode {
 public:
  // Named "CMNodeCoordNorm".
  CMNodeNormCoord();
  explicit CMNodeNormCoord(const char* name);
  int Compute() override;
};
