/*
 * Checks a repeating three-dimensional noise field built from a seeded value table and a fixed
 * permutation. SeedNoise fills the shared table that Noise3D and the grid function read, so each
 * test of the field seeds first and does not rely on what an earlier test left. LatticeValue
 * recomputes the field at whole-number points independently, and the other tests check repetition,
 * bounds, the zero plane and input that is not finite.
 */
#include "framework/math/ValueNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "platform/random/Random.h"

namespace {

using framework::kNoisePermutation;
using framework::Noise3D;
using framework::NoiseGridOnZeroPlane;
using framework::NoiseTable;
using framework::SeedNoise;

// The lattice value at integer point (i, j, k), taken modulo 256 the mathematical way.
float LatticeValue(int i, int j, int k) {
  // The % operator keeps the sign of its left side, so -1 % 256 is -1. Adding 256 and reducing
  // again gives 255, a valid index.
  const auto mod256 = [](int v) { return ((v % 256) + 256) % 256; };
  // The lookups are chained in the order k, j, i, each result shifting the next index. Another
  // order would give a different field.
  const int pk = kNoisePermutation[mod256(k)];
  const int pj = kNoisePermutation[mod256(pk + j)];
  return NoiseTable()[kNoisePermutation[mod256(pj + i)]];
}

TEST(ValueNoiseTest, SeedFiftyFillsTheTableFromItsOwnStream) {
  SeedNoise(50);
  // The first draw after seed 50 is 201 (50 × 214013 + 2531011 = 13231661; bits 16-30).
  EXPECT_NEAR(NoiseTable()[0], 0.98773f, 1e-5f);
  platform::RandomStream stream(50);
  for (int i = 0; i < framework::kNoiseTableSize; ++i) {
    // A draw of 0 gives 1 and the largest draw, 32767, gives about -1, so the table covers the
    // range from -1 to 1. The comparison is exact, so the order of the operations matters.
    EXPECT_EQ(NoiseTable()[i], 1.0f - static_cast<float>(stream.Next()) * 6.1037019e-05f) << i;
  }
}

TEST(ValueNoiseTest, SeedingLeavesTheProjectStreamAlone) {
  platform::SeedRandom(1);
  SeedNoise(50);
  // 41 is the stream's first value after seed 1, so SeedNoise in between took no draw from it.
  EXPECT_EQ(platform::NextRandom(), 41);
}

TEST(ValueNoiseTest, EqualSeedsGiveEqualFields) {
  SeedNoise(7);
  const float first = Noise3D(12.3f, -4.5f, 6.7f);
  SeedNoise(50);
  const float other = Noise3D(12.3f, -4.5f, 6.7f);
  SeedNoise(7);
  EXPECT_EQ(Noise3D(12.3f, -4.5f, 6.7f), first);
  EXPECT_NE(other, first);
}

TEST(ValueNoiseTest, PermutationIsFixedAtBothEnds) {
  const std::set<int> values(kNoisePermutation.begin(), kNoisePermutation.end());
  // As many distinct values as the table has entries means that none is repeated.
  EXPECT_EQ(values.size(), 256u);
  const int start[] = {225, 155, 210, 108, 175, 199, 221, 144, 203, 116};
  const int end[] = {100, 245, 0, 216, 186, 60, 83, 105, 97, 204, 52};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(kNoisePermutation[i], start[i]) << i;
  for (int i = 0; i < 11; ++i) EXPECT_EQ(kNoisePermutation[245 + i], end[i]) << i;
}

TEST(ValueNoiseTest, LatticePointsGiveTheirLatticeValueAlsoBelowZero) {
  SeedNoise(50);
  // The ranges reach past 256 on both sides of zero. Equality is exact because at a whole-number
  // point the neighbours must not contribute at all.
  for (int i = -300; i <= 300; i += 7) {
    for (int j = -260; j <= 260; j += 13) {
      for (int k : {-513, -256, -1, 0, 1, 255, 256, 700}) {
        ASSERT_EQ(Noise3D(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)), LatticeValue(i, j, k))
            << i << "," << j << "," << k;
      }
    }
  }
}

TEST(ValueNoiseTest, FieldRepeatsEvery256UnitsAcrossZero) {
  SeedNoise(50);
  // Each coordinate differs by a whole multiple of 256: -0.75 + 256 = 255.25 and -3.25 + 256 =
  // 252.75. These fractions are exact in a float, so the results can be compared for equality.
  EXPECT_EQ(Noise3D(-0.75f, 2.5f, -3.25f), Noise3D(255.25f, 2.5f, 252.75f));
  EXPECT_EQ(Noise3D(-200.5f, -0.5f, 1.5f), Noise3D(55.5f, 255.5f, 257.5f));
}

TEST(ValueNoiseTest, HundredThousandPointsStayWithinMinusOneAndOne) {
  SeedNoise(50);
  platform::RandomStream stream(12345);
  const auto coordinate = [&stream](float scale) {
    // Maps a draw to the range from -scale/2 to scale/2.
    return (static_cast<float>(stream.Next()) / platform::kRandomMax - 0.5f) * scale;
  };
  // The larger scales go far beyond the range of an int, and there floats no longer have a
  // fractional part, so the lattice index cannot come from a plain conversion to int.
  const float scales[] = {4.0f, 600.0f, 2e5f, 1e10f, 1e30f};
  float low = 0.0f;
  float high = 0.0f;
  for (int n = 0; n < 100000; ++n) {
    const float scale = scales[n % 5];
    // The order in which the three arguments draw from the stream is up to the compiler, so the
    // points may differ between builds. The bounds must hold for any of them.
    const float v = Noise3D(coordinate(scale), coordinate(scale), coordinate(scale));
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // Without these two checks, a field that is zero everywhere would pass the test.
  EXPECT_LT(low, -0.5f);
  EXPECT_GT(high, 0.5f);
}

TEST(ValueNoiseTest, TheZeroPlaneGridIsTheFieldAtZExactlyZero) {
  SeedNoise(50);
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float stepX;
    float stepY;
    int columns;
    std::size_t values;
  };
  // Steps of the sea's field, negative, past the 256-unit repeat, not finite; a last row cut short
  // is left alone.
  for (const Case& c : {Case{0.05f, 0.05f, 40, 40 * 30}, Case{-1.3f, 0.7f, 17, 17 * 9 + 5}, Case{3.9f, 11.1f, 70, 70 * 70},
                        Case{inf, 0.5f, 4, 8}, Case{0.5f, NAN, 4, 8}}) {
    // 7 lies outside the noise range, so any element still holding it was not written.
    std::vector<float> grid(c.values, 7.0f);
    NoiseGridOnZeroPlane(c.stepX, c.stepY, c.columns, grid);
    const auto width = static_cast<std::size_t>(c.columns);
    for (std::size_t i = 0; i < c.values; ++i) {
      // With an infinite step, column 0 gives 0 * inf, which is NaN, and the other columns give
      // infinity. Noise3D returns 0 for both, so the equality check still works.
      const float x = static_cast<float>(i % width) * c.stepX;
      const float y = static_cast<float>(i / width) * c.stepY;
      // Only whole rows are filled. With 17 columns and 158 values, 158 / 17 * 17 = 153, so the
      // last 5 elements must keep their 7.
      const float expected = i < c.values / width * width ? Noise3D(x, y, 0.0f) : 7.0f;
      ASSERT_EQ(grid[i], expected) << c.stepX << " " << c.stepY << " at " << i;
    }
  }
}

TEST(ValueNoiseTest, CoordinatesThatAreNotFiniteGiveZero) {
  SeedNoise(50);
  const float inf = std::numeric_limits<float>::infinity();
  // One coordinate that is not finite, on any axis, is enough to make the whole result 0.
  EXPECT_EQ(Noise3D(inf, 0, 0), 0.0f);
  EXPECT_EQ(Noise3D(0, -inf, 0), 0.0f);
  EXPECT_EQ(Noise3D(0, 0, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

}  // namespace
