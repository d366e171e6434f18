// CMNodeQuatFromOrient: node kind: a rotation quaternion from an angle in degrees and an axis.
#pragma once

#include "motion/CMNode.h"

// Inputs 1 angle in degrees (float), 2 axis (vector, used as given: not normalised); output
// CQuat::FromAxisAngle of the angle in radians.
class CMNodeQuatFromOrient : public CMNode {
 public:
  explicit CMNodeQuatFromOrient(const char* name);
  int Compute() override;
};
