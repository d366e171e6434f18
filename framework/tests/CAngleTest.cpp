/*
 * Checks that CAngle holds an angle in radians from 0 up to, but not including, kTwoPi. Normalize
 * is tested alone first, against a table and against a plain loop of whole turns; Set, AddTo,
 * SubtractTo and Assign are then tested through the values they return and store. Input that is
 * not finite must be refused and leave the stored angle unchanged.
 */
#include "framework/math/CAngle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/FloatPi.h"

namespace {

using framework::CAngle;
using framework::kTwoPi;
using test_support::kPi;

constexpr float kInf = std::numeric_limits<float>::infinity();

// The wrap as a loop of whole turns, which ordinary angles must still match.
float WrapByTurns(float v) {
  while (v >= kTwoPi) v -= kTwoPi;
  while (v < 0.0f) v += kTwoPi;
  return v;
}

TEST(CAngleTest, TwoPiIsTheSinglePrecisionSumOfPiAndPi) { EXPECT_EQ(kTwoPi, 6.2831855f); }

TEST(CAngleTest, NormalizeTable) {
  const float huge = 1e30f;
  struct Case {
    float in;
    float out;
  };
  // One turn up leaves -7 at about -0.717, still negative, so its expected value adds two turns
  // and gives about 5.566.
  const Case cases[] = {
      {0.0f, 0.0f},
      {kPi, kPi},
      {kTwoPi, 0.0f},
      {-0.5f, kTwoPi - 0.5f},
      {7.0f, 7.0f - kTwoPi},
      {-7.0f, -7.0f + 2.0f * kTwoPi},
      {-1e-8f, 0.0f},  // one turn up would round to 2π itself, outside the range
      {huge, static_cast<float>(std::fmod(static_cast<double>(huge), kTwoPi))},
      {-huge, kTwoPi - static_cast<float>(std::fmod(static_cast<double>(huge), kTwoPi))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    float v = c.in;
    ASSERT_TRUE(CAngle::Normalize(v));
    EXPECT_FLOAT_EQ(v, c.out);
    EXPECT_GE(v, 0.0f);
    EXPECT_LT(v, kTwoPi);
  }
}

TEST(CAngleTest, NormalizeRefusesValuesThatAreNotFiniteAndReturns) {
  for (const float bad : {kInf, -kInf, std::numeric_limits<float>::quiet_NaN()}) {
    float v = bad;
    EXPECT_FALSE(CAngle::Normalize(v));
    // NaN never equals itself, so it needs isnan where the infinities can be compared directly.
    EXPECT_TRUE(std::isnan(bad) ? std::isnan(v) : v == bad) << v;
  }
}

TEST(CAngleTest, NormalizeMatchesWholeTurnsForOrdinaryAngles) {
  for (float v = -20.0f; v < 20.0f; v += 0.37f) {
    float wrapped = v;
    ASSERT_TRUE(CAngle::Normalize(wrapped));
    // The loop rounds after each turn (-20 takes four), so the results may differ slightly.
    EXPECT_NEAR(wrapped, WrapByTurns(v), 4e-6f) << v;
  }
}

TEST(CAngleTest, SetStoresTheWrappedValueAndRefusesInfinity) {
  CAngle angle;
  EXPECT_EQ(angle.Value(), 0.0f);
  EXPECT_TRUE(angle.Set(-kPi / 2.0f));
  EXPECT_FLOAT_EQ(angle.Value(), 3.0f * kPi / 2.0f);
  EXPECT_FALSE(angle.Set(kInf));
  EXPECT_FALSE(angle.Set(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FLOAT_EQ(angle.Value(), 3.0f * kPi / 2.0f);
  EXPECT_TRUE(angle.Set(1e30f));
  EXPECT_LT(angle.Value(), kTwoPi);
}

TEST(CAngleTest, AddToAndSubtractToWrapTheirResult) {
  CAngle angle;
  ASSERT_TRUE(angle.Set(6.0f));
  EXPECT_FLOAT_EQ(angle.AddTo(1.0f), 7.0f - kTwoPi);
  // AddTo did not store its result: this starts from 6 again, and 6 - 7 = -1 wraps to about 5.283.
  EXPECT_FLOAT_EQ(angle.SubtractTo(7.0f), -1.0f + kTwoPi);
  EXPECT_FLOAT_EQ(angle.AddTo(kInf), 6.0f);
  EXPECT_FLOAT_EQ(angle.SubtractTo(kInf), 6.0f);
  EXPECT_FLOAT_EQ(angle.Value(), 6.0f);
}

TEST(CAngleTest, AssignCopiesAndSelfAssignmentChangesNothing) {
  CAngle a;
  CAngle b;
  ASSERT_TRUE(b.Set(2.5f));
  a.Assign(b);
  EXPECT_EQ(a.Value(), 2.5f);
  a.Assign(a);
  EXPECT_EQ(a.Value(), 2.5f);
}

}  // namespace
