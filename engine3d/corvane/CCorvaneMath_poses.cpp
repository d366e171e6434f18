// CCorvaneMath: matrix, quaternion and pose operations (3 x 4 matrices, Hamilton products,
// table-based slerp and powers, pose composition).
#include "engine3d/corvane/CCorvaneMath.h"

#include <algorithm>
#include <cmath>

namespace {

CorvaneQuat Conjugate(const CorvaneQuat& q) { return {q.w, -q.x, -q.y, -q.z}; }

CorvaneVec3 Subtract(const CorvaneVec3& a, const CorvaneVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

CorvaneVec3 Add(const CorvaneVec3& a, const CorvaneVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

CorvaneQuat Blend(float fa, const CorvaneQuat& a, float fb, const CorvaneQuat& b) {
  return {fa * a.w + fb * b.w, fa * a.x + fb * b.x, fa * a.y + fb * b.y, fa * a.z + fb * b.z};
}

}  // namespace

CorvaneVec3 CCorvaneMath::RotateVector(const CorvaneMatrix& m, const CorvaneVec3& v) {
  // Each row takes four floats: 0 to 2, 4 to 6 and 8 to 10 hold the rotation. The translation in
  // 3, 7 and 11 is ignored, so a point needs it added afterwards, as ComposeMatrix does.
  const float* r = m.m;
  return {r[0] * v.x + r[1] * v.y + r[2] * v.z,  //
          r[4] * v.x + r[5] * v.y + r[6] * v.z,  //
          r[8] * v.x + r[9] * v.y + r[10] * v.z};
}

void CCorvaneMath::MultiplyRotation(CorvaneMatrix& out, const CorvaneMatrix& a, const CorvaneMatrix& b) {
  // Buffered because out may be a or b: writing straight into out would change elements that later
  // sums still read.
  float r[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[3 * i + j] = a.m[4 * i] * b.m[j] + a.m[4 * i + 1] * b.m[4 + j] + a.m[4 * i + 2] * b.m[8 + j];
    }
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out.m[4 * i + j] = r[3 * i + j];
  }
}

void CCorvaneMath::ComposeMatrix(CorvaneMatrix& out, const CorvaneMatrix& a, const CorvaneMatrix& b) {
  // Must come before MultiplyRotation: when out is a, that call overwrites the rotation used here.
  const CorvaneVec3 t = RotateVector(a, {b.m[3], b.m[7], b.m[11]});
  const float ta[3] = {a.m[3], a.m[7], a.m[11]};
  MultiplyRotation(out, a, b);
  out.m[3] = t.x + ta[0];
  out.m[7] = t.y + ta[1];
  out.m[11] = t.z + ta[2];
}

void CCorvaneMath::SetRotationIdentity(CorvaneMatrix& m) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.m[4 * i + j] = i == j ? 1.0f : 0.0f;
  }
}

void CCorvaneMath::Normalize(CorvaneVec3& v) {
  const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
  if (!(squared > 0.0f)) return;
  const float k = 1.0f / std::sqrt(squared);
  v = {v.x * k, v.y * k, v.z * k};
}

CorvaneMatrix CCorvaneMath::MatrixFromPose(const CorvanePose& pose) {
  CorvaneMatrix m;  // fourth row (0, 0, 0, 1)
  MatrixFromPose3x4(pose, m);
  return m;
}

void CCorvaneMath::MatrixFromPose3x4(const CorvanePose& pose, CorvaneMatrix& m) {
  QuatToMatrix(pose.q, m);
  m.m[3] = pose.t.x;
  m.m[7] = pose.t.y;
  m.m[11] = pose.t.z;
}

CorvaneQuat CCorvaneMath::QuatMultiply(const CorvaneQuat& a, const CorvaneQuat& b) {
  return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,  //
          a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,  //
          a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,  //
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x};
}

CorvaneQuat CCorvaneMath::QuatConjMultiply(const CorvaneQuat& a, const CorvaneQuat& b) {
  return QuatMultiply(Conjugate(a), b);
}

CorvaneQuat CCorvaneMath::QuatIdentity() { return {}; }

void CCorvaneMath::QuatNormalize(CorvaneQuat& q) {
  const float squared = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
  // The negated test sends NaN, as well as zero, to the identity.
  if (!(squared > 0.0f)) {
    q = {};
    return;
  }
  const float k = 1.0f / std::sqrt(squared);
  q = {q.w * k, q.x * k, q.y * k, q.z * k};
}

void CCorvaneMath::QuatToMatrix(const CorvaneQuat& q, CorvaneMatrix& m) {
  const CorvaneRotation3 r = QuatToRotation3(q);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.m[4 * i + j] = r.m[3 * i + j];
  }
}

// Nothing is divided by the squared length, so q must be a unit quaternion for the result to be a
// pure rotation.
CorvaneRotation3 CCorvaneMath::QuatToRotation3(const CorvaneQuat& q) {
  const float w = q.w, x = q.x, y = q.y, z = q.z;
  return {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y),  //
           2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x),  //
           2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
}

CorvaneQuat CCorvaneMath::RotationToQuat(const CorvaneRotation3& rotation) {
  const float* m = rotation.m;
  // The trace of a turn by T is 1 + 2 cos T, so this is (1 + cos T) / 2: a trace of 3 gives 1 (no
  // turn), 1 gives 0.5 (quarter turn) and -1 gives 0 (half turn).
  const float c = ((m[0] + m[4] + m[8] - 1.0f) * 0.5f + 1.0f) * 0.5f;  // w^2
  if (c >= 0.0f) {
    const float f = std::min(c, 1.0f);
    // The differences below equal 4w times x, y and z, so near a half turn they fade into rounding
    // noise and the diagonal is used instead. Rounding can also push c just below zero, which
    // takes the same route.
    if (f >= 1e-6f) {
      const float s = std::sqrt(1.0f - f);
      if (s <= 0.001f) return {};
      CorvaneVec3 axis{m[7] - m[5], m[2] - m[6], m[3] - m[1]};
      Normalize(axis);
      return {std::sqrt(f), s * axis.x, s * axis.y, s * axis.z};
    }
  }
  // A half turn: w = 0 and the axis from the diagonal, its signs from the symmetric part.
  const float ax = std::sqrt(std::clamp((m[0] + 1.0f) * 0.5f, 0.0f, 1.0f));
  const float ay = std::sqrt(std::clamp((m[4] + 1.0f) * 0.5f, 0.0f, 1.0f));
  const float az = std::sqrt(std::clamp((m[8] + 1.0f) * 0.5f, 0.0f, 1.0f));
  const float sxy = m[1] + m[3];
  const float sxz = m[2] + m[6];
  const float syz = m[5] + m[7];
  // The largest component can be taken as positive because q and -q are the same rotation; the
  // sums, such as 4xy, then give the other signs relative to it. A half turn about z, diagonal
  // (-1, -1, 1), reaches the last case as (0, 0, 0, 1).
  if (ax >= ay && ax >= az) return {0.0f, ax, std::copysign(ay, sxy), std::copysign(az, sxz)};
  if (ay >= az) return {0.0f, std::copysign(ax, sxy), ay, std::copysign(az, syz)};
  return {0.0f, std::copysign(ax, sxz), std::copysign(ay, syz), az};
}

int CCorvaneMath::QuatAngle(const CorvaneQuat& a, const CorvaneQuat& b) {
  const double d = static_cast<double>(a.w) * b.w + static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                   static_cast<double>(a.z) * b.z;
  // Rounding can carry the dot product of unit quaternions past 1 or -1, where acos gives NaN, so
  // the ends are handled first. In between the angle is truncated: a dot of 0.9 is 206.7 units and
  // returns 206.
  if (d >= 1.0) return 0;
  if (d <= -1.0) return kHalfTurn;
  return TruncIndex(std::acos(d) * kUnitsPerRadian, 0, kHalfTurn);
}

CorvaneQuat CCorvaneMath::QuatSlerp(const CorvaneQuat& a, const CorvaneQuat& b, float t) {
  if (!(t > 0.0f)) return a;
  if (t >= 1.0f) return b;
  int c = QuatAngle(a, b);
  if (c <= 1) return a;
  // With the return above, this keeps c in [2, 1438], so the sine used as divisor is not zero even
  // for opposite quaternions. For c = 720 and t = 0.25, e is 180 and the weights are 0.924 for a
  // and 0.383 for b.
  c = std::min(c, 1438);
  const int e = TruncIndex(static_cast<double>(t) * c, 0, c);
  const float sinC = TableSin(c);
  return Blend(TableSin(c - e) / sinC, a, TableSin(e) / sinC, b);
}

CorvaneQuat CCorvaneMath::QuatPow(const CorvaneQuat& q, float t) {
  if (!(t > 0.0f)) return {};
  if (t >= 1.0f) return q;
  if (q.w >= 1.0f) return {};
  int d = 1438;
  if (q.w > -1.0f) {
    // The half angle acos(w) is 720 minus the arcsine of |w|, or plus it when w is negative. For w
    // = 0.5, entry 359 holds 239, so d is 481 where the exact value is 480.
    const int s = ArcsineTable()[TruncIndex(std::fabs(q.w) * 719.0, 0, kArcsineTableSize - 1)];
    d = q.w >= 0.0f ? kQuarterTurn - s : kQuarterTurn + s;
  }
  if (d < 2) return {};
  d = std::min(d, 1438);
  const int f = TruncIndex(static_cast<double>(t) * d, 0, d);
  const float sinD = TableSin(d);
  const float k = TableSin(f) / sinD;
  // Slerp from the identity written out: the identity has only a w part, so its weight appears
  // only there.
  return {TableSin(d - f) / sinD + k * q.w, k * q.x, k * q.y, k * q.z};
}

CorvaneQuat CCorvaneMath::QuatFromArc(const CorvaneVec3& u, const CorvaneVec3& v) {
  const double ux = u.x, uy = u.y, uz = u.z;
  const double vx = v.x, vy = v.y, vz = v.z;
  const double r = std::sqrt((ux * ux + uy * uy + uz * uz) * (vx * vx + vy * vy + vz * vz));
  if (!(r >= 1e-6)) return {};
  const double cosine = (ux * vx + uy * vy + uz * vz) / r;
  if (!(cosine <= 0.999999 && cosine >= -0.999999)) return {};
  // h is the squared cosine of half the arc and 1 - h its squared sine. For u = +x and v = +y, h
  // is 0.5 and the cross product is +z, giving (0.707, 0, 0, 0.707).
  const double h = std::clamp((cosine + 1.0) * 0.5, 0.0, 1.0);
  double cx = uy * vz - uz * vy;
  double cy = uz * vx - ux * vz;
  double cz = ux * vy - uy * vx;
  const double cl = std::sqrt(cx * cx + cy * cy + cz * cz);
  const double s = std::sqrt(1.0 - h) / cl;
  return {static_cast<float>(std::sqrt(h)), static_cast<float>(cx * s), static_cast<float>(cy * s),
          static_cast<float>(cz * s)};
}

int CCorvaneMath::QuatHalfAngle(const CorvaneQuat& q) {
  if (q.w >= 1.0f) return 0;
  if (q.w <= -1.0f) return kHalfTurn;
  // Works on |w| and mirrors the result for negative w: -0.5 gives 480 first, then 1440 - 480 =
  // 960.
  const int c = RoundAngle(std::acos(std::fabs(static_cast<double>(q.w))) * kUnitsPerRadian);
  return q.w >= 0.0f ? c : kHalfTurn - c;
}

int CCorvaneMath::QuatToAxisAngle(const CorvaneQuat& q, CorvaneVec3& axis) {
  const int half = QuatHalfAngle(q);
  if (half != 0 && half != kHalfTurn) {
    // (x, y, z) / sqrt(1 - w^2) is parallel to (x, y, z): normalising it is enough.
    axis = {q.x, q.y, q.z};
    Normalize(axis);
  }
  return half;
}

int CCorvaneMath::QuatToAxisAngles(const CorvaneQuat& q, float& heading, float& elevation, int& angle) {
  CorvaneVec3 axis;
  angle = 2 * QuatToAxisAngle(q, axis);
  if (angle == kTurn) angle = 0;
  // Must return before axis is used: QuatToAxisAngle leaves it unwritten for the half angles 0 and
  // 1440, which both arrive here as angle 0.
  if (angle == 0) return 1;
  return DirectionToAngles(axis, heading, elevation);
}

CorvaneQuat CCorvaneMath::QuatFromEuler(float ax, float ay, float az) {
  // Also false for NaN, so only finite, small values reach the casts to int below.
  const auto inRange = [](float a) { return std::fabs(a) < static_cast<float>(kTurn); };
  if (!inRange(ax) || !inRange(ay) || !inRange(az)) return {};
  const int a = WrapAngle(static_cast<int>(ax));
  const int b = WrapAngle(static_cast<int>(ay));
  const int c = WrapAngle(static_cast<int>(az));
  const float sa = TableSin(a), ca = TableCos(a);
  const float sy = TableSin(b), cy = TableCos(b);
  const float sz = TableSin(c), cz = TableCos(c);
  // This is Rz(az) Ry(-ay) Rx(ax): the x turn is applied first, the z turn last, and a positive ay
  // carries +x toward +z.
  const CorvaneRotation3 m{{cz * cy, -(sy * cz * sa) - sz * ca, sa * sz - sy * cz * ca,  //
                            cy * sz, cz * ca - sa * sy * sz, -(sy * sz * ca) - sa * cz,  //
                            sy, sa * cy, cy * ca}};
  return RotationToQuat(m);
}

CorvaneQuat CCorvaneMath::QuatFromAxisAngles(float heading, float elevation, float angle) {
  const CorvaneVec3 axis = AnglesToDirection(heading, elevation);
  // Halving in whole units drops an odd one: 721 gives 360, a turn of 720. The angle is not
  // wrapped first, so 2880 gives 1440 and w = -1: the identity rotation with the opposite sign,
  // which QuatSlerp does tell apart.
  const int half = RoundAngle(angle) >> 1;
  const float s = TableSin(half);
  return {TableCos(half), s * axis.x, s * axis.y, s * axis.z};
}

CorvaneVec3 CCorvaneMath::RotateByQuat(const CorvaneQuat& q, const CorvaneVec3& v) {
  const float w = q.w, x = q.x, y = q.y, z = q.z;
  // (-g, l, m, n) is the product q v, with v taken as a quaternion whose w is 0; the return
  // multiplies it by the conjugate of q. A q that is not of unit length also scales v by its
  // squared length.
  const float g = x * v.x + y * v.y + z * v.z;
  const float l = w * v.x - z * v.y + y * v.z;
  const float m = z * v.x + w * v.y - x * v.z;
  const float n = w * v.z - y * v.x + x * v.y;
  return {x * g + w * l - z * m + y * n,  //
          z * l + y * g + w * m - x * n,  //
          z * g - y * l + x * m + w * n};
}

CorvaneVec3 CCorvaneMath::InverseRotateByQuat(const CorvaneQuat& q, const CorvaneVec3& v) {
  return RotateByQuat(Conjugate(q), v);
}

CorvanePose CCorvaneMath::ComposePose(const CorvanePose& a, const CorvanePose& b) {
  return {QuatMultiply(a.q, b.q), Add(a.t, RotateByQuat(a.q, b.t))};
}

// Undoes ComposePose: for unit quaternions, ComposePose(a, RelativePose(a, b)) gives b again, up
// to rounding.
CorvanePose CCorvaneMath::RelativePose(const CorvanePose& a, const CorvanePose& b) {
  return {QuatConjMultiply(a.q, b.q), InverseRotateByQuat(a.q, Subtract(b.t, a.t))};
}

CorvaneVec3 CCorvaneMath::PoseInverseTransformPoint(const CorvanePose& a, const CorvaneVec3& p) {
  return InverseRotateByQuat(a.q, Subtract(p, a.t));
}

CorvanePose CCorvaneMath::PlanarSwingPose(float px, float py, float angle) {
  const int s = WrapAngleF(angle);
  const int half = s >> 1;
  const float c = TableCos(s);
  const float sn = TableSin(s);
  return {{TableCos(half), 0.0f, 0.0f, TableSin(half)}, {(c - 1.0f) * px - sn * py, sn * px + (c - 1.0f) * py, 0.0f}};
}
