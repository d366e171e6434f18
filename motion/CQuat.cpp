// Quaternion formulas of the motion-node library.
#include "motion/CQuat.h"

#include <cmath>

#include "motion/detail/MotionMath.h"

// Builds, combines and blends rotations held as quaternions. FromAxisAngle gives unit length only
// for a unit axis, and ToMatrix and Slerp expect unit input, so Normalize has to be called where
// length may have drifted. Multiply applies its first operand's rotation before its second.
void CQuat::SetIdentity() {
  x = y = z = 0.0f;
  w = 1.0f;
}

void CQuat::Normalize() {
  const float n = std::sqrt(x * x + y * y + z * z + w * w);
  w = w / n;
  const float inv = 1.0f / n;
  x *= inv;
  y *= inv;
  z *= inv;
}

void CQuat::Multiply(const CQuat& a, const CQuat& b) {
  // All four results are computed before any member is written, which is what allows `this` to be
  // an operand.
  const float rx = a.z * b.y + a.w * b.x + b.w * a.x - a.y * b.z;
  const float ry = a.w * b.y + a.y * b.w + a.x * b.z - a.z * b.x;
  const float rz = a.w * b.z + a.y * b.x + a.z * b.w - a.x * b.y;
  const float rw = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
  x = rx;
  y = ry;
  z = rz;
  w = rw;
}

void CQuat::ToMatrix(framework::CMat4& m) const {
  using framework::CVect4;
  // A quarter turn about z (z and w about 0.7071) gives first rows (0, -1, 0) and (1, 0, 0),
  // taking the x axis to y.
  m = framework::CMat4(CVect4(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - w * z), 2.0f * (x * z + w * y), 0.0f),
                       CVect4(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - w * x), 0.0f),
                       CVect4(2.0f * (x * z - w * y), 2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y), 0.0f),
                       CVect4(0.0f, 0.0f, 0.0f, 1.0f));
}

void CQuat::FromAxisAngle(float angle, float ax, float ay, float az) {
  const float h = angle * 0.5f;
  const float s = std::sin(h);
  w = std::cos(h);
  x = ax * s;
  y = ay * s;
  z = az * s;
}

void CQuat::Slerp(const CQuat& a, const CQuat& b, float t) {
  float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  float sign = 1.0f;
  // A quaternion and its negative are the same rotation, so flipping the sign of b's weight
  // selects the shorter arc.
  if (c < 0.0f) {
    c = -c;
    sign = -1.0f;
  }
  float k0;
  float k1;
  // Keeps the division by sin(theta) away from zero. At c = 0.95 and t = 0.5 the linear blend has
  // length of about 0.987.
  if (1.0f - c > 0.05f) {
    const float theta = std::acos(c);
    const float s = std::sin(theta);
    k0 = std::sin((1.0f - t) * theta) / s;
    k1 = std::sin(t * theta) / s;
  } else {
    k0 = 1.0f - t;
    k1 = t;
  }
  k1 *= sign;
  const CQuat from = a;
  const CQuat to = b;
  x = k0 * from.x + k1 * to.x;
  y = k0 * from.y + k1 * to.y;
  z = k0 * from.z + k1 * to.z;
  w = k0 * from.w + k1 * to.w;
}

bool CQuat::Differs(const CQuat& other) const {
  return motion::detail::FloatDiffers(x, other.x) || motion::detail::FloatDiffers(y, other.y) ||
         motion::detail::FloatDiffers(z, other.z) || motion::detail::FloatDiffers(w, other.w);
}
