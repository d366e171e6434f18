// MeshMath: the small vector steps the bone-mesh pipeline repeats: a point through a 4 x 4
// transform, the clip code of a clip-space point, and a box's eight corners in pipeline order.
#pragma once

#include <array>
#include <cstdint>

#include "framework/math/CMat4.h"
#include "framework/math/CVect3.h"
#include "framework/math/CVect4.h"

namespace mesh_math {

// Clip codes of a point (x, y, z, w) of clip space, inside when 0 <= x, y, z <= w (a coordinate
// equal to 0 or to w is inside).
inline constexpr std::uint8_t kClipXHigh = 1;
inline constexpr std::uint8_t kClipYHigh = 2;
inline constexpr std::uint8_t kClipZHigh = 4;
inline constexpr std::uint8_t kClipXLow = 8;
inline constexpr std::uint8_t kClipYLow = 16;
inline constexpr std::uint8_t kClipZLow = 32;
inline constexpr std::uint8_t kClipCodes = 63;

// M·(p, 1).
inline framework::CVect4 MulPoint(const framework::CMat4& m, const framework::CVect3& p) {
  framework::CVect4 out;
  for (int i = 0; i < 4; ++i) out[i] = m[i].x * p.x + m[i].y * p.y + m[i].z * p.z + m[i].w;
  return out;
}

// The plane (n, d) at the point p: n·p + d.
inline float PlaneDistance(const framework::CVect4& plane, const framework::CVect3& p) {
  return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
}

inline std::uint8_t ClipCode(const framework::CVect4& p) {
  std::uint8_t code = 0;
  if (p.x > p.w) code |= kClipXHigh;
  if (p.y > p.w) code |= kClipYHigh;
  if (p.z > p.w) code |= kClipZHigh;
  if (p.x < 0.0f) code |= kClipXLow;
  if (p.y < 0.0f) code |= kClipYLow;
  if (p.z < 0.0f) code |= kClipZLow;
  return code;
}

// The corners of the box (min, max) in the pipeline's order: c0 (xmin, ymax, zmin),
// c1 (xmin, ymin, zmin), c2 (xmax, ymin, zmin), c3 (xmax, ymax, zmin), then c4 .. c7 the same at
// zmax.
inline std::array<framework::CVect3, 8> BoxCorners(const framework::CVect3& lo, const framework::CVect3& hi) {
  return {framework::CVect3(lo.x, hi.y, lo.z), framework::CVect3(lo.x, lo.y, lo.z), framework::CVect3(hi.x, lo.y, lo.z),
          framework::CVect3(hi.x, hi.y, lo.z), framework::CVect3(lo.x, hi.y, hi.z), framework::CVect3(lo.x, lo.y, hi.z),
          framework::CVect3(hi.x, lo.y, hi.z), framework::CVect3(hi.x, hi.y, hi.z)};
}

// True when the box (min, max) seen through `transform` may be in view: some corner has clip
// code 0, or no one plane has all eight corners outside it.
inline bool BoxMayBeSeen(const framework::CMat4& transform, const framework::CVect3& lo, const framework::CVect3& hi) {
  std::uint8_t common = kClipCodes;
  for (const framework::CVect3& corner : BoxCorners(lo, hi)) {
    const std::uint8_t code = ClipCode(MulPoint(transform, corner));
    if (code == 0) return true;
    common &= code;
  }
  return common == 0;
}

}  // namespace mesh_math
