// CQuat: quaternions of the motion-node library: product, rotation matrix, axis-angle and slerp.
#pragma once

#include "framework/math/CMat4.h"

// CQuat is a plain rotation quaternion stored x, y, z, w. The formulas are kept exactly as the
// animation data was authored against: no normalisation inside ToMatrix or Slerp, and a product
// that multiplies its second operand on the left (see Multiply).
class CQuat {
 public:
  CQuat() = default;
  CQuat(float w, float x, float y, float z) : x(x), y(y), z(z), w(w) {}
  CQuat(const CQuat&) = default;
  CQuat& operator=(const CQuat&) = default;
  virtual ~CQuat() = default;

  void SetIdentity();
  // Divides by the length; the zero quaternion gives NaNs.
  void Normalize();
  // this := b (x) a (the Hamilton product with b on the left). `this` may be a or b.
  void Multiply(const CQuat& a, const CQuat& b);
  // Fills `m` with the rotation matrix for column vectors.
  void ToMatrix(framework::CMat4& m) const;
  // angle in radians; the axis is used as given, not normalised.
  void FromAxisAngle(float angle, float ax, float ay, float az);
  // Great-arc blend along the shorter arc; linear when 1 - cos <= 0.05. `this` may be a or b.
  void Slerp(const CQuat& a, const CQuat& b, float t);
  // True when any component is strictly less or greater (a NaN never differs).
  bool Differs(const CQuat& other) const;

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;
};
