// CMNodeLocMat: node kind: the local matrix of a translation, a rotation and a scale.
#pragma once

#include "framework/math/CMat4.h"
#include "framework/math/CVect3.h"
#include "motion/CMNode.h"

class CQuat;

// Inputs 1 T (vector), 2 R (quaternion), 3 S (vector); output a matrix.
class CMNodeLocMat : public CMNode {
 public:
  // Named "CMNodeLocMat".
  CMNodeLocMat();
  explicit CMNodeLocMat(const char* name);
  int Compute() override;

  // Local(T, R, S): the rotation matrix of R times diag(S.x, S.y, S.z, 1), then T added to the
  // first three elements of the last row, the layout the motion graph's matrices use.
  static framework::CMat4 Local(const framework::CVect3& t, const CQuat& r, const framework::CVect3& s);
};
