/*
 * Checks the vector arithmetic against values worked out by hand. Tables drive the normalising and
 * product tests, while the operators are applied in sequence to one vector, so there each expected
 * value builds on the step before. Computed components are mostly compared with a tolerance of a
 * few float steps, and stored or default ones exactly.
 */
#include "framework/math/CVect3.h"

#include <gtest/gtest.h>

#include "framework/math/CVect2.h"
#include "framework/math/CVect4.h"

namespace {

using framework::CVect3;

// EXPECT_FLOAT_EQ allows 4 units in the last place, which near zero is almost no slack at all.
void ExpectVect(const CVect3& actual, const CVect3& expected) {
  EXPECT_FLOAT_EQ(actual.x, expected.x);
  EXPECT_FLOAT_EQ(actual.y, expected.y);
  EXPECT_FLOAT_EQ(actual.z, expected.z);
}

TEST(CVect3Test, DefaultsAreZero) {
  ExpectVect(CVect3(), CVect3(0, 0, 0));
  const framework::CVect4 v4;
  for (const float element : {v4.x, v4.y, v4.z, v4.w}) EXPECT_EQ(element, 0.0f);
  EXPECT_EQ(framework::CVect2().SquaredLength(), 0.0f);
  EXPECT_FLOAT_EQ(framework::CVect2(3, -4).SquaredLength(), 25.0f);
}

TEST(CVect3Test, NormalizeTable) {
  struct Case {
    CVect3 in;
    float length;
    bool result;
    CVect3 out;
  };
  // The second value is the wanted length: (3, 0, 4) has length 5, so scaling to 1 gives (0.6, 0,
  // 0.8). Where the result is false, the vector must come back unchanged.
  const Case cases[] = {
      {{3, 0, 4}, 1.0f, true, {0.6f, 0, 0.8f}},      {{0, 0, 0}, 1.0f, false, {0, 0, 0}},
      {{0, -5, 0}, 2.0f, true, {0, -2, 0}},          {{1, 1, 1}, 3.0f, true, {1.7320508f, 1.7320508f, 1.7320508f}},
      {{1e-30f, 0, 0}, 1.0f, false, {1e-30f, 0, 0}},  // the squared length underflows to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    CVect3 v = c.in;
    EXPECT_EQ(v.Normalize(c.length), c.result);
    ExpectVect(v, c.out);
  }
}

TEST(CVect3Test, ProductsTable) {
  struct Case {
    CVect3 a;
    CVect3 b;
    float dot;
    CVect3 cross;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, 0, {0, 0, 1}},
      {{0, 1, 0}, {0, 0, 1}, 0, {1, 0, 0}},
      {{0, 0, 1}, {1, 0, 0}, 0, {0, 1, 0}},
      {{1, 2, 3}, {4, 5, 6}, 32, {-3, 6, -3}},
      {{2, -1, 0.5f}, {2, -1, 0.5f}, 5.25f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(DotProduct(c.a, c.b), c.dot);
    ExpectVect(CrossProduct(c.a, c.b), c.cross);
    // Swapping the operands must flip the sign of the cross product.
    ExpectVect(CrossProduct(c.b, c.a), c.cross * -1.0f);
  }
  EXPECT_FLOAT_EQ(CVect3(1, 2, 3).LengthSquared(), 14.0f);
}

TEST(CVect3Test, ArithmeticOperators) {
  const CVect3 a(1, 2, 3);
  const CVect3 b(0.5f, -1, 4);
  ExpectVect(a + b, CVect3(1.5f, 1, 7));
  ExpectVect(a - b, CVect3(0.5f, 3, -1));
  ExpectVect(a * 2.0f, CVect3(2, 4, 6));
  ExpectVect(2.0f * a, CVect3(2, 4, 6));
  CVect3 v = a;
  // The compound operators change v and return it, so the division starts from (-1, -2, -3).
  ExpectVect(v *= -1.0f, CVect3(-1, -2, -3));
  ExpectVect(v /= 4.0f, CVect3(-0.25f, -0.5f, -0.75f));
  ExpectVect(v.SetAll(7), CVect3(7, 7, 7));
  v.Set(4, 5, 6);
  EXPECT_EQ(v[0], 4.0f);
  EXPECT_EQ(v[1], 5.0f);
  EXPECT_EQ(v[2], 6.0f);
  v[1] = -9;
  EXPECT_EQ(v.y, -9.0f);
}

}  // namespace
