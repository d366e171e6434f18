/*
 * Checks the plane geometry helpers against results worked out by hand: vector arithmetic, angles,
 * line and segment crossings, distances, and a ray cast at a rectangle. Most tests run a table of
 * cases, with a trace that names the failing row. The rows concentrate on the borders of each
 * helper, such as touching ends, zero-length segments, parallel lines and misses. Several helpers
 * report "no result" through a large distance instead of a flag, so those values are part of what
 * is checked.
 */
#include "framework/math/PlaneGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/math/PlaneVectors.h"
#include "tests/support/FloatPi.h"

namespace {

using framework::CVect2;
using framework::kFarDistance;

using test_support::kPi;

// Compares each coordinate on its own within the tolerance. Callers whose results carry more
// rounding, such as segment crossings, pass a wider one.
void ExpectVect(const CVect2& actual, const CVect2& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(PlaneGeometryTest, VectorOperationsTable) {
  const CVect2 a(3, -4);
  const CVect2 b(1, 2);
  ExpectVect(framework::Difference2D(a, b), {2, -6});
  ExpectVect(framework::Sum2D(a, b), {4, -2});
  ExpectVect(framework::Negate2D(a), {-3, 4});
  ExpectVect(framework::Scale2D(a, 2), {6, -8});
  ExpectVect(framework::Scale2D(2, a), {6, -8});
  // Dot is 3*1 + (-4)*2 = -5, and cross is 3*2 - (-4)*1 = 10. Swapping the arguments would flip
  // the sign of the cross product.
  EXPECT_FLOAT_EQ(framework::Dot2D(a, b), -5);
  EXPECT_FLOAT_EQ(framework::Cross2D(a, b), 10);
  // Angles turn towards negative y: a quarter turn gives (0, -1), not (0, 1). VectorAngle2D
  // follows the same convention.
  ExpectVect(framework::DirectionFromAngle2D(kPi / 2), {0, -1});
  ExpectVect(framework::DirectionFromAngle2D(kPi), {-1, 0});

  CVect2 v = a;
  ExpectVect(v *= 2, {6, -8});
  ExpectVect(v /= 4, {1.5f, -2});
  v = a;
  // The argument is the wanted length. (3, -4) has length 5, so normalizing to 10 doubles it to
  // (6, -8).
  EXPECT_TRUE(v.Normalize(10));
  ExpectVect(v, {6, -8});
  CVect2 zero;
  // A zero vector has no direction, so Normalize returns false and leaves it at zero instead of
  // dividing by its length.
  EXPECT_FALSE(zero.Normalize(1));
  ExpectVect(zero, {0, 0});
}

TEST(PlaneGeometryTest, VectorAngleTable) {
  struct Case {
    CVect2 v;
    float angle;
  };
  // Results run from 0 up to a full turn, never negative: (3, 3) points towards positive y and
  // gives 7π/4, not -π/4. A zero vector and one with a NaN coordinate both give 0.
  const Case cases[] = {
      {{1, 0}, 0}, {{0, -1}, kPi / 2}, {{-1, 0}, kPi},        {{0, 1}, 3 * kPi / 2},
      {{0, 0}, 0}, {{2, -2}, kPi / 4}, {{3, 3}, 7 * kPi / 4}, {{std::numeric_limits<float>::quiet_NaN(), 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v.x << "," << c.v.y);
    EXPECT_NEAR(framework::VectorAngle2D(c.v), c.angle, 1e-6f);
  }
}

TEST(PlaneGeometryTest, VectorAngleInvertsDirectionFromAngle) {
  // The range stays strictly between 0 and 2π, because near either end rounding could turn an
  // angle close to 0 into one close to 2π. The factor 7 shows that the vector's length does not
  // affect its angle.
  for (float a = 0.05f; a < 6.28f; a += 0.1f) {
    const CVect2 v = framework::Scale2D(framework::DirectionFromAngle2D(a), 7);
    const float back = framework::VectorAngle2D(v);
    EXPECT_NEAR(back, a, 1e-5f);
    EXPECT_GE(back, 0.0f);
  }
}

TEST(PlaneGeometryTest, ParallelLinesMeetFarAwayInsteadOfFailing) {
  // y = x and y = x + 1: the intercepts differ by 1, so the point lies about 10^10 out.
  const CVect2 far = framework::IntersectLines2D({0, 0}, {1, 1}, {0, 1}, {1, 2});
  // Callers get a usable, very distant point for parallel lines, not an error, so they have to
  // compare against the distance if they need to tell the cases apart.
  EXPECT_FLOAT_EQ(far.x, -kFarDistance);
  EXPECT_FLOAT_EQ(far.y, -kFarDistance);
}

TEST(PlaneGeometryTest, SegmentCrossingTable) {
  struct Case {
    const char* name;
    CVect2 a, b, c, d;
    bool crosses;
    CVect2 point;
  };
  // Only a crossing strictly inside both segments counts. A shared end, an end resting on the
  // other segment and a collinear overlap all give false.
  const Case cases[] = {
      {"middles cross", {0, 0}, {4, 4}, {0, 4}, {4, 0}, true, {2, 2}},
      {"vertical crosses horizontal", {1, -3}, {1, 5}, {-2, 2}, {6, 2}, true, {1, 2}},
      {"shared end point", {0, 0}, {2, 2}, {2, 2}, {4, 0}, false, {}},
      {"end touches the other's middle", {0, 0}, {4, 0}, {2, 0}, {2, 3}, false, {}},
      {"collinear overlap", {0, 0}, {4, 0}, {2, 0}, {6, 0}, false, {}},
      {"parallel", {0, 0}, {4, 0}, {0, 1}, {4, 1}, false, {}},
      {"apart", {0, 0}, {1, 1}, {3, 0}, {5, 2}, false, {}},
      {"lines cross beyond one segment", {0, 0}, {1, 1}, {0, 4}, {4, 0}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The marker value shows that the output point is left unwritten when there is no crossing, so
    // callers may read it only after a true result.
    CVect2 crossing(-99, -99);
    EXPECT_EQ(framework::IntersectSegments2D(c.a, c.b, c.c, c.d, crossing), c.crosses);
    ExpectVect(crossing, c.crosses ? c.point : CVect2(-99, -99), 1e-3f);
  }
}

TEST(PlaneGeometryTest, PointSegmentDistanceTable) {
  struct Case {
    const char* name;
    CVect2 p, a, b;
    float distance;
  };
  // A distance exists only when the perpendicular foot lies strictly between the ends. (5, 1)
  // projects to x = 5, past the end at 4, and (4, 1) projects onto the end itself, so both give
  // kFarDistance.
  const Case cases[] = {
      {"foot inside", {2, 3}, {0, 0}, {4, 0}, 3},
      {"foot inside, other side", {1, -2}, {4, 0}, {0, 0}, 2},
      {"foot beyond the end", {5, 1}, {0, 0}, {4, 0}, kFarDistance},
      {"foot on an end", {4, 1}, {0, 0}, {4, 0}, kFarDistance},
      {"zero-length segment", {1, 1}, {2, 2}, {2, 2}, kFarDistance},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(framework::PointSegmentDistance2D(c.p, c.a, c.b), c.distance);
  }
}

TEST(PlaneGeometryTest, SegmentDistanceTable) {
  struct Case {
    const char* name;
    CVect2 a, b, c, d;
    float distance;
  };
  // Unlike PointSegmentDistance2D, this falls back to the nearest end point: (13, 4) lies 3 across
  // and 4 up from (10, 0), so the distance is 5. Either segment may shrink to a single point.
  const Case cases[] = {
      {"point beside the middle", {0, 0}, {10, 0}, {4, 3}, {4, 3}, 3},
      {"point beyond an end", {0, 0}, {10, 0}, {13, 4}, {13, 4}, 5},
      {"point behind the start", {0, 0}, {10, 0}, {-1, -1}, {-1, -1}, std::sqrt(2.0f)},
      {"both segments are points", {0, 0}, {0, 0}, {3, 4}, {3, 4}, 5},
      {"A = B against a segment", {2, 2}, {2, 2}, {0, 0}, {4, 0}, 2},
      {"parallel segments", {0, 0}, {10, 0}, {2, 2}, {8, 2}, 2},
      {"end to end", {0, 0}, {1, 0}, {4, 4}, {9, 9}, 5},
      // Crossing is not detected: the nearest end point or perpendicular is reported.
      {"crossing segments", {-1, 0}, {1, 0}, {0, -1}, {0, 2}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(framework::SegmentDistance2D(c.a, c.b, c.c, c.d), c.distance, 1e-5f);
  }
}

TEST(PlaneGeometryTest, RayToRectangleTable) {
  const CVect2 r1(0, 0);
  const CVect2 r2(10, 20);
  const CVect2 p(10, 0);
  const CVect2 q(0, 20);
  struct Case {
    const char* name;
    CVect2 from, dir;
    float distance;
    CVect2 cornerA, cornerB;
  };
  // The corners returned are the ends of the side that was hit; right of the start that is x = 10,
  // with r2 and p. A miss gives 100000 with p and r1, the same pair as a hit on the y = 0 side, so
  // only the distance tells them apart.
  const Case cases[] = {
      {"inside, towards +x", {5, 5}, {1, 0}, 5, r2, p},
      {"inside, towards +y", {5, 5}, {0, 1}, 15, q, r2},
      {"inside, towards -y", {5, 5}, {0, -1}, 5, p, r1},
      {"inside, towards -x", {4, 5}, {-1, 0}, 4, r1, q},
      {"outside, through both sides", {-5, 10}, {1, 0}, 5, r1, q},
      {"outside, pointing away", {20, 10}, {1, 0}, 100000, p, r1},
      {"outside, beyond the ray's reach", {-20000, 10}, {1, 0}, 100000, p, r1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVect2 a;
    CVect2 b;
    EXPECT_NEAR(framework::RayToRectangle2D(c.from, c.dir, r1, r2, a, b), c.distance, 1e-3f);
    ExpectVect(a, c.cornerA);
    ExpectVect(b, c.cornerB);
  }
}

}  // namespace
