// CorvaneVec3Ops: the few component-wise operations on CorvaneVec3 that the deformation stage and
// the primitive builder share.
#pragma once

#include <cmath>

#include "engine3d/corvane/CorvaneVec3.h"

namespace corvane_vec {

inline CorvaneVec3 Add(const CorvaneVec3& a, const CorvaneVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline CorvaneVec3 Sub(const CorvaneVec3& a, const CorvaneVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline CorvaneVec3 Scale(const CorvaneVec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline void AddTo(CorvaneVec3& a, const CorvaneVec3& b) {
  a.x += b.x;
  a.y += b.y;
  a.z += b.z;
}
inline float Dot(const CorvaneVec3& a, const CorvaneVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Length(const CorvaneVec3& a) { return std::sqrt(Dot(a, a)); }

}  // namespace corvane_vec
