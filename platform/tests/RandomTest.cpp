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

TEST(RandomTest, GlobalStreamRestartsOnReseed) {
  platform::SeedRandom(1234);
  const int a = platform::NextRandom();
  const int b = platform::NextRandom();
  platform::SeedRandom(1234);
  EXPECT_EQ(platform::NextRandom(), a);
  EXPECT_EQ(platform::NextRandom(), b);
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
