// Plane geometry: vector angle, crossings, distances, ray against rectangle.
#include "framework/math/PlaneGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "framework/math/CAngle.h"
#include "framework/math/PlaneVectors.h"

namespace framework {
namespace {

// Length of the ray that RayToRectangle2D casts, in metres.
constexpr float kRayLength = 10000.0f;

// Answers plane questions about angles, crossings and distances, built up from side-of-line signs
// and projections. The segment test guards the line intersection, the ray query casts a long
// segment against four edges with that test, and the segment distance combines point distances.
// kFarDistance serves as the "no result" distance and as the slope of a vertical line. Zero counts
// as neither side, so segments that merely touch do not cross.
bool OppositeSides(float sideA, float sideB) {
  return (sideA < 0.0f && sideB > 0.0f) || (sideA > 0.0f && sideB < 0.0f);
}

// Slope of the line through a and b, kFarDistance for a vertical one.
float Slope(const CVect2& a, const CVect2& b) { return b.x == a.x ? kFarDistance : (b.y - a.y) / (b.x - a.x); }

// Inclusive comparison of the two bounding boxes, a cheap rejection before the side tests.
bool BoxesTouch(const CVect2& a, const CVect2& b, const CVect2& c, const CVect2& d) {
  return std::max(a.x, b.x) >= std::min(c.x, d.x) && std::max(a.y, b.y) >= std::min(c.y, d.y) &&
         std::max(c.x, d.x) >= std::min(a.x, b.x) && std::max(c.y, d.y) >= std::min(a.y, b.y);
}

// Which side of the line through `from` and `to` the point lies on (the sign is what counts).
float SideOfLine(const CVect2& from, const CVect2& to, const CVect2& point) {
  return Cross2D(Difference2D(to, from), Difference2D(point, from));
}

float SquaredDistance(const CVect2& a, const CVect2& b) { return Difference2D(a, b).SquaredLength(); }

}  // namespace

// The angle grows from +x towards -y: (0, -1) gives π/2 and (0, 1) gives 3π/2. A zero vector gives
// 0, the same as +x.
float VectorAngle2D(const CVect2& v) {
  CVect2 unit = v;
  if (!unit.Normalize(1.0f)) {
    return 0.0f;
  }
  // Rounding can leave a unit component just beyond 1, where acos would return NaN.
  const float angle = std::acos(std::clamp(unit.x, -1.0f, 1.0f));
  if (unit.y <= 0.0f) {
    return angle;
  }
  float mirrored = -angle;
  return CAngle::Normalize(mirrored) ? mirrored : 0.0f;
}

// Solves y = m1·x + c1 and y = m2·x + c2. For (0,0)-(2,2) and (0,2)-(2,0): m1 = 1, c1 = 0, m2 =
// -1, c2 = 2, inv = -0.5, giving (1, 1).
CVect2 IntersectLines2D(const CVect2& a, const CVect2& b, const CVect2& c, const CVect2& d) {
  const float m1 = Slope(a, b);
  const float m2 = Slope(c, d);
  const float c1 = a.y - m1 * a.x;
  const float c2 = c.y - m2 * c.x;
  const float det = m2 - m1;
  // Equal slopes would divide by zero, so kFarDistance replaces the reciprocal.
  const float inv = det == 0.0f ? kFarDistance : 1.0f / det;
  return {(c1 - c2) * inv, (c1 * m2 - c2 * m1) * inv};
}

bool IntersectSegments2D(const CVect2& a, const CVect2& b, const CVect2& c, const CVect2& d, CVect2& crossing) {
  if (!BoxesTouch(a, b, c, d) || !OppositeSides(SideOfLine(c, d, a), SideOfLine(c, d, b)) ||
      !OppositeSides(SideOfLine(a, b, c), SideOfLine(a, b, d))) {
    return false;
  }
  crossing = IntersectLines2D(a, b, c, d);
  return true;
}

float PointSegmentDistance2D(const CVect2& p, const CVect2& a, const CVect2& b) {
  CVect2 u = Difference2D(b, a);
  if (!u.Normalize(1.0f)) {
    return kFarDistance;
  }
  const CVect2 fromA = Difference2D(p, a);
  // The projections from both ends differ in sign only when the foot of the perpendicular lies
  // strictly between a and b. With a (0,0), b (4,0), p (1,3) they are -3 and 1, and the distance
  // is 3; p (5,3) gives 1 and 5, hence kFarDistance.
  if (!OppositeSides(Dot2D(Difference2D(p, b), u), Dot2D(fromA, u))) {
    return kFarDistance;
  }
  return std::fabs(Cross2D(u, fromA));
}

// For segments that do not cross, the shortest gap starts at an end point, so four end-to-end and
// four perpendicular distances are enough. Squares are compared to need one root.
float SegmentDistance2D(const CVect2& a, const CVect2& b, const CVect2& c, const CVect2& d) {
  const std::array<float, 4> perpendiculars = {PointSegmentDistance2D(d, b, a), PointSegmentDistance2D(c, b, a),
                                               PointSegmentDistance2D(a, d, c), PointSegmentDistance2D(b, d, c)};
  float best = std::min({SquaredDistance(d, b), SquaredDistance(d, a), SquaredDistance(c, b), SquaredDistance(c, a)});
  for (const float distance : perpendiculars) {
    best = std::min(best, distance * distance);
  }
  return std::sqrt(best);
}

float RayToRectangle2D(const CVect2& p, const CVect2& dir, const CVect2& r1, const CVect2& r2, CVect2& cornerA,
                       CVect2& cornerB) {
  struct Edge {
    CVect2 from;
    CVect2 to;
    // The corner pair handed to the caller has its own order, which for the first edge is the
    // reverse of from and to.
    CVect2 reportedA;
    CVect2 reportedB;
  };
  const CVect2 cornerP(r2.x, r1.y);
  const CVect2 cornerQ(r1.x, r2.y);
  const std::array<Edge, 4> edges = {
      {{r1, cornerP, cornerP, r1}, {r1, cornerQ, r1, cornerQ}, {cornerQ, r2, cornerQ, r2}, {r2, cornerP, r2, cornerP}}};
  // The reach scales with the length of dir; it is 10000 metres for a unit vector.
  const CVect2 rayEnd = Sum2D(p, Scale2D(dir, kRayLength));
  // Holds a squared distance, so with no hit the function returns the square root of kFarDistance,
  // along with the first edge's corners.
  float best = kFarDistance;
  const Edge* bestEdge = &edges[0];
  for (const Edge& edge : edges) {
    CVect2 crossing;
    if (IntersectSegments2D(p, rayEnd, edge.from, edge.to, crossing) && SquaredDistance(crossing, p) < best) {
      best = SquaredDistance(crossing, p);
      bestEdge = &edge;
    }
  }
  cornerA = bestEdge->reportedA;
  cornerB = bestEdge->reportedB;
  return std::sqrt(best);
}

}  // namespace framework
