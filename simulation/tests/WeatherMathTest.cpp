// The weather's free helpers: the seeded draws of the drift seed, the angle blend along the
// shorter arc, and the wraps of huge and infinite angles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/random/Random.h"
#include "simulation/tests/WeatherTestSupport.h"

namespace weather_test {
namespace {

TEST(WeatherMathTest, SeededDrawsFollowTheDriftSeedAndLeaveTheProjectStreamAlone) {
  platform::SeedRandom(7);
  const int projectFirst = platform::NextRandom();
  platform::SeedRandom(7);

  simulation::SetDriftSeed(1234);
  const float a = simulation::SeededRandomRange(10.0f, 20.0f);
  const float b = simulation::SeededRandomRange(10.0f, 20.0f);
  simulation::SetDriftSeed(1234);
  EXPECT_EQ(simulation::SeededRandomRange(10.0f, 20.0f), a);
  EXPECT_EQ(simulation::SeededRandomRange(10.0f, 20.0f), b);
  EXPECT_NE(a, b);

  // The first draw from seed 1234 is the generator's first value from that seed, which becomes
  // the next seed.
  platform::RandomStream stream(1234);
  const int r = stream.Next();
  EXPECT_FLOAT_EQ(a, 10.0f + static_cast<float>(r) * 3.0518509e-05f * 10.0f);
  simulation::SetDriftSeed(1234);
  (void)simulation::SeededRandomRange(0.0f, 1.0f);
  EXPECT_EQ(simulation::GetDriftSeed(), static_cast<std::uint32_t>(r));

  EXPECT_EQ(platform::NextRandom(), projectFirst);
}

TEST(WeatherMathTest, AngleLerpTakesTheShorterArc) {
  struct Case {
    float a, b, t, expected;
  };
  const Case cases[] = {
      {Degrees(10), Degrees(30), 0.5f, Degrees(20)},
      {Degrees(350), Degrees(10), 0.5f, Degrees(360)},  // through 0, not 180; not wrapped
      {Degrees(10), Degrees(350), 0.5f, Degrees(0)},
      {Degrees(350), Degrees(10), 0.0f, Degrees(350)},
      {Degrees(350), Degrees(10), 1.0f, Degrees(370)},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(simulation::AngleLerp(c.a, c.b, c.t), c.expected, 1e-5f) << c.a << " " << c.b << " " << c.t;
  }
}

TEST(WeatherMathTest, WrapsReturnForHugeAndRefuseInfiniteAngles) {
  float huge = 1e30f;
  ASSERT_TRUE(simulation::WrapAngle(huge));
  EXPECT_GE(huge, 0.0f);
  EXPECT_LT(huge, kTwoPi);
  float inf = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(simulation::WrapAngle(inf));

  float end = -1e30f;
  ASSERT_TRUE(simulation::RaiseToAtLeast(end, 1.0f));
  EXPECT_GE(end, 1.0f);
  EXPECT_LT(end, 1.0f + kTwoPi);
  float low = 0.5f;
  ASSERT_TRUE(simulation::RaiseToAtLeast(low, 7.0f));
  EXPECT_NEAR(low, 0.5f + kTwoPi * 2, 1e-5f);
  EXPECT_GE(low, 7.0f);
  float kept = 3.0f;
  ASSERT_TRUE(simulation::RaiseToAtLeast(kept, 1.0f));
  EXPECT_EQ(kept, 3.0f);
  float bad = 1.0f;
  EXPECT_FALSE(simulation::RaiseToAtLeast(bad, std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(bad, 1.0f);
}

}  // namespace
}  // namespace weather_test
