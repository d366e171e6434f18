// Catmull-Rom point, length by recursive thirds and the inverse search.
#include "motion/nodes/detail/CatmullRom.h"

#include <cmath>

namespace motion::detail {

namespace {

// Evaluates a spline segment and measures it by cutting pieces into parameter thirds until their
// chords add up to the whole chord. The inverse search measures a piece first, passes over it if
// the distance lies beyond, and otherwise descends into its thirds in order. Both recursions take
// their thirds from Split, so they share one flatness test and one depth limit.
float Distance(const CVect3& a, const CVect3& b) { return std::sqrt((a - b).LengthSquared()); }

}  // namespace

CVect3 CatmullRom::Point(float u) const {
  const float u2 = u * u;
  const float u3 = u2 * u;
  return m_pm * ((-u3 + 2.0f * u2 - u) / 2.0f) + m_p0 * ((3.0f * u3 - 5.0f * u2 + 2.0f) / 2.0f) +
         m_p1 * ((-3.0f * u3 + 4.0f * u2 + u) / 2.0f) + m_p2 * ((u3 - u2) / 2.0f);
}

CatmullRom::Thirds CatmullRom::Split(float a, float b, CVect3 pa, CVect3 pb, int depth) const {
  Thirds s;
  s.e = (b - a) * (1.0f / 3.0f);
  s.q1 = Point(a + s.e);
  s.q2 = Point(b - s.e);
  s.c1 = Distance(s.q1, pa);
  s.c2 = Distance(s.q2, s.q1);
  s.c3 = Distance(pb, s.q2);
  s.chord = Distance(pb, pa);
  const float sum = s.c1 + s.c2 + s.c3;
  // Non-finite sums count as flat at once; a NaN fails the comparison, and the recursion would
  // otherwise triple its calls at each level down to the limit.
  s.flat = std::fabs(s.chord - sum) <= kFlatness || depth >= kMaxDepth || !std::isfinite(sum + s.chord);
  return s;
}

float CatmullRom::Length(float a, float b, CVect3 pa, CVect3 pb, int depth) const {
  const Thirds s = Split(a, b, pa, pb, depth);
  if (s.flat) return (s.c1 + s.c2 + s.c3 + s.chord) / 2.0f;
  return Length(a, a + s.e, pa, s.q1, depth + 1) + Length(a + s.e, b - s.e, s.q1, s.q2, depth + 1) +
         Length(b - s.e, b, s.q2, pb, depth + 1);
}

// With found false, value is the length of the piece instead of a parameter; the caller adds it to
// base before trying the next third.
CatmullRom::Found CatmullRom::Locate(float distance, float a, float b, float base, CVect3 pa, CVect3 pb,
                                     int depth) const {
  const float length = Length(a, b, pa, pb, depth);
  if (std::fabs(base + length - distance) <= kFlatness) return {b, true};
  // Written as a negation so that a NaN length also ends here as not found.
  if (!(distance < base + length)) return {length, false};
  const Thirds s = Split(a, b, pa, pb, depth);
  const bool even = std::fabs(s.c1 - s.c2) <= kFlatness && std::fabs(s.c2 - s.c3) <= kFlatness;
  if (s.flat && (even || depth >= kMaxDepth || !std::isfinite(length))) {
    // A piece of no length (coincident points) is found at its start.
    return {length > 0.0f ? a + (distance - base) / length * (b - a) : a, true};
  }
  const Found r1 = Locate(distance, a, a + s.e, base, pa, s.q1, depth + 1);
  if (r1.found) return r1;
  const Found r2 = Locate(distance, a + s.e, b - s.e, base + r1.value, s.q1, s.q2, depth + 1);
  if (r2.found) return r2;
  const Found r3 = Locate(distance, b - s.e, b, base + r1.value + r2.value, s.q2, pb, depth + 1);
  if (r3.found) return r3;
  // The thirds measured a hair shorter than the whole: the distance is at the piece's end.
  return {b, true};
}

float CatmullRom::Locate(float distance) const {
  const Found r = Locate(distance, 0.0f, 1.0f, 0.0f, m_p0, m_p1, 0);
  return r.found ? r.value : 1.0f;
}

}  // namespace motion::detail
