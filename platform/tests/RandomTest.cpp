#include "platform/random/Random.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomTest, FirstValuesOfSeedOneMatchTheRuntimeFormula) {
  // Worked by hand from x = x*214013 + 2531011, result (x >> 16) & 0x7fff, starting at x = 1.
  platform::RandomStream stream(1);
  EXPECT_EQ(stream.Next(), 41);
  EXPECT_EQ(stream.Next(), 18467);
  EXPECT_EQ(stream.Next(), 6334);
  EXPECT_EQ(stream.Next(), 26500);
}

TEST(RandomTest, GlobalStreamFollowsTheFormulaFromEachSeed) {
  // Reseeding restarts the sequence: the second seed's values must not carry on from the first.
  for (const uint32_t seed : {1u, 1234u, 1u}) {
    platform::SeedRandom(seed);
    platform::RandomStream expected(seed);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(platform::NextRandom(), expected.Next()) << "seed " << seed;
  }
  platform::SeedRandom(1);
  EXPECT_EQ(platform::NextRandom(), 41);
  EXPECT_EQ(platform::NextRandom(), 18467);
}

TEST(RandomTest, ValuesStayWithinRange) {
  platform::RandomStream stream(0xdeadbeef);
  for (int i = 0; i < 100000; ++i) {
    const int v = stream.Next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, platform::kRandomMax);
  }
}

}  // namespace
