// Node kind: the local matrix of a translation, a rotation and a scale.
#pragma once

#include "motion/CMNode.h"
#include "motion/detail/MotionMath.h"

class CQuat;

// Inputs 1 T (vector), 2 R (quaternion), 3 S (vector); output a matrix.
class CMNodeLocMat : public CMNode {
 public:
  // Named "CMNodeLocMat".
  CMNodeLocMat();
  explicit CMNodeLocMat(const char* name);
  int Compute() override;

  // Local(T, R, S): the rotation matrix of R times diag(S.x, S.y, S.z, 1), then T added to
  // elements 12, 13 and 14 (row-major), the layout the motion graph's matrices use.
  static void Local(float out[16], motion::detail::Vec3 t, const CQuat& r, motion::detail::Vec3 s);
};
