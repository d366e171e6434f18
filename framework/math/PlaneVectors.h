// PlaneVectors: plane vector arithmetic on CVect2: the one-line formulas the AI and the racing rules build on.
// A plane point holds a world x and z; the plane direction of angle a is (cos a, −sin a).
#pragma once

#include <cmath>

#include "framework/math/CVect2.h"

namespace framework {

inline CVect2 Difference2D(const CVect2& a, const CVect2& b) { return {a.x - b.x, a.y - b.y}; }

inline CVect2 Sum2D(const CVect2& a, const CVect2& b) { return {a.x + b.x, a.y + b.y}; }

inline CVect2 Negate2D(const CVect2& a) { return {-a.x, -a.y}; }

inline CVect2 Scale2D(const CVect2& a, float s) { return {s * a.x, s * a.y}; }
inline CVect2 Scale2D(float s, const CVect2& a) { return Scale2D(a, s); }

inline float Dot2D(const CVect2& a, const CVect2& b) { return a.x * b.x + a.y * b.y; }

// Negative when b is turned from a towards larger plane angles by less than half a turn.
inline float Cross2D(const CVect2& a, const CVect2& b) { return a.x * b.y - a.y * b.x; }

// The unit vector (cos a, −sin a) of plane angle `a` in radians.
inline CVect2 DirectionFromAngle2D(float a) { return {std::cos(a), -std::sin(a)}; }

}  // namespace framework
