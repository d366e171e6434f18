/*
 * Pins the range helpers to the exact values of the project's random stream. Each test seeds that
 * process-wide stream first, because the expected numbers depend on how many draws came before.
 * Together they check the cost of one draw per call, both ends of a range, and spans that wrap
 * around.
 */
#include "framework/math/RandomRange.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/random/Random.h"

namespace {

using framework::RandomFloat;
using framework::RandomInt;

// The first seed whose first draw is `wanted`.
uint32_t SeedGiving(int wanted) {
  // There is no upper limit, so `wanted` must be a value that some seed gives first.
  for (uint32_t seed = 0;; ++seed) {
    if (platform::RandomStream(seed).Next() == wanted) return seed;
  }
}

TEST(RandomRangeTest, EachDrawTakesOneValueOfTheProjectStream) {
  // After seed 1 the stream gives 41, 18467, 6334.
  platform::SeedRandom(1);
  EXPECT_EQ(RandomInt(10, 20), 10u + 41u % 11u);
  EXPECT_FLOAT_EQ(RandomFloat(0.0f, 1.0f), 18467.0f * 3.0518509e-05f);
  // A one-value range still uses up a draw, here 6334, which is why the next value is the fourth,
  // 26500.
  EXPECT_EQ(RandomInt(5, 5), 5u);
  EXPECT_EQ(platform::NextRandom(), 26500);
}

TEST(RandomRangeTest, RangeOfOneValueAlwaysGivesIt) {
  platform::SeedRandom(7);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(RandomInt(5, 5), 5u);
}

TEST(RandomRangeTest, SignedRangePassedAsUnsignedSpansBothEnds) {
  platform::SeedRandom(3);
  bool sawLow = false;
  bool sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    // Unsigned arithmetic gives the span 3 - (-3) + 1 = 7, and the cast back restores the negative
    // values.
    const int v = static_cast<int>(RandomInt(static_cast<unsigned>(-3), 3u));
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
    sawLow |= v == -3;
    sawHigh |= v == 3;
  }
  EXPECT_TRUE(sawLow);
  EXPECT_TRUE(sawHigh);
}

TEST(RandomRangeTest, SpanThatWrapsToZeroDoesNotDivide) {
  platform::SeedRandom(1);
  // The span 0xFFFFFFFF - 0 + 1 wraps to 0, so the raw draw is added to the low end without a
  // modulo. The reversed range 6 to 5 wraps the same way.
  EXPECT_EQ(RandomInt(0u, 0xFFFFFFFFu), 41u);
  EXPECT_EQ(RandomInt(6u, 5u), 6u + 18467u);
}

TEST(RandomRangeTest, RandomFloatReachesBothEndsExactly) {
  platform::SeedRandom(SeedGiving(0));
  EXPECT_EQ(RandomFloat(2.0f, 4.0f), 2.0f);
  platform::SeedRandom(SeedGiving(platform::kRandomMax));
  EXPECT_EQ(RandomFloat(2.0f, 4.0f), 4.0f);
}

}  // namespace
