// PilotGeometry: the computer pilot's units and the small plane helpers its files share: knots,
// degrees, angle wraps and folds, plane points of world vectors and boats.
#pragma once

#include <cmath>

#include "framework/math/CAngle.h"
#include "framework/math/CVect2.h"
#include "framework/math/CVect3.h"
#include "framework/math/PlaneGeometry.h"
#include "framework/math/PlaneVectors.h"

namespace race::detail {

inline constexpr float kPi = 3.1415927f;
inline constexpr float kHalfPi = kPi / 2.0f;
// Metres per second in a knot; radians in a degree and degrees in a radian.
inline constexpr float kKnot = 0.514f;
inline constexpr float kDegree = 0.017453292522222223f;
inline constexpr double kDegreesPerRadian = 57.29577950560105;
// Under this speed (knots) a boat has too little way on to turn through the wind: a waiting boat
// bears away to gather way, a tack or a penalty turn waits.
inline constexpr float kWayOnSpeed = 4.0f;

// The angle wrapped into [0, 2pi); a value that is not finite gives 0.
inline float Wrapped(float angle) { return framework::CAngle::Normalize(angle) ? angle : 0.0f; }

// The angle wrapped, then folded to [0, pi]: how far it is from 0 either way.
inline float FoldedToPi(float angle) {
  const float a = Wrapped(angle);
  return a > kPi ? framework::kTwoPi - a : a;
}

// The angle wrapped, then moved into (-pi, pi].
inline float Signed(float angle) {
  const float a = Wrapped(angle);
  return a > kPi ? a - framework::kTwoPi : a;
}

inline framework::CVect2 Plane(const framework::CVect3& v) { return {v.x, v.z}; }

inline float Distance2D(const framework::CVect2& a, const framework::CVect2& b) {
  const framework::CVect2 d = framework::Difference2D(a, b);
  return std::sqrt(d.SquaredLength());
}

// a + s.d
inline framework::CVect2 Along(const framework::CVect2& a, float s, const framework::CVect2& d) {
  return framework::Sum2D(a, framework::Scale2D(d, s));
}

inline bool IsFinite(const framework::CVect2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace race::detail
