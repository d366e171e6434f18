// PlaneGeometry: plane geometry of the AI pilot and the racing rules: angle of a vector, line and segment
// crossings, point and segment distances, and a ray against an axis-aligned rectangle. Plane
// angles are radians in [0, 2π) with direction (cos a, −sin a).
#pragma once

#include "framework/math/CVect2.h"

namespace framework {

// Stands for "no answer" where a distance, a slope or an inverse is undefined.
inline constexpr float kFarDistance = 1e10f;

// The angle a in [0, 2π) with v = |v|·(cos a, −sin a); 0 for the zero vector and for one that
// is not finite.
float VectorAngle2D(const CVect2& v);

// Where the line through a and b meets the line through c and d, in slope-intercept form: a
// vertical line counts as slope kFarDistance, and parallel lines give a far point, never a failure.
CVect2 IntersectLines2D(const CVect2& a, const CVect2& b, const CVect2& c, const CVect2& d);

// True, with the crossing point in `crossing`, when segment ab crosses segment cd: each segment's
// ends lie strictly on opposite sides of the other's line. Touching at an end point and collinear
// segments do not cross; `crossing` is then left as it is.
[[nodiscard]] bool IntersectSegments2D(const CVect2& a, const CVect2& b, const CVect2& c, const CVect2& d,
                                       CVect2& crossing);

// Distance from p to the line ab when p's foot falls strictly inside segment ab, else
// kFarDistance (also when a = b).
float PointSegmentDistance2D(const CVect2& p, const CVect2& a, const CVect2& b);

// Smallest distance between segments ab and cd from their end points and perpendiculars; crossing
// segments are not detected (they report that smallest candidate, not 0). With c = d it is the
// distance from that point to segment ab.
float SegmentDistance2D(const CVect2& a, const CVect2& b, const CVect2& c, const CVect2& d);

// Distance along the ray from p in unit direction `dir` (10000 m long) to the first edge of the
// axis-aligned rectangle with opposite corners r1 and r2, with that edge's corners. Edges are
// tried r1–p, r1–q, q–r2, r2–p (p = (r2.x, r1.y), q = (r1.x, r2.y)); a tie keeps the earlier one.
// A miss gives 100000 and the corners (p, r1).
float RayToRectangle2D(const CVect2& p, const CVect2& dir, const CVect2& r1, const CVect2& r2, CVect2& cornerA,
                       CVect2& cornerB);

}  // namespace framework
