// Tests of Corvane's tables, angle units and conversions.
#include "engine3d/corvane/CCorvaneMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "engine3d/tests/CorvaneTurns.h"

namespace {

// Checks the lookup tables and the integer angle system behind them, in which a full turn is 2880
// units, and the conversions built on both. Table entries are compared with the C library or a
// closed form, and conversions with hand-worked values or by a round trip. Lookups through an
// instance also leave their results in that instance, while the tables are shared and stay built
// when instances go. Inputs that are out of range, infinite or NaN must still give a table index
// within bounds.
constexpr double kRadiansPerUnit = std::numbers::pi / 1440.0;
using corvane_turns::kNaN;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Gives each test an instance of its own, so last results never carry over from one test to
// another. The instance also counts towards InstanceCount.
class CorvaneMathTest : public ::testing::Test {
 protected:
  CCorvaneMath math;  // records the results of its lookups in lastSin / lastCos
};

TEST_F(CorvaneMathTest, SineAndCosineMatchTheCLibraryAtEveryUnit) {
  // Entries are floats of the exact sine, so any angle agrees within float resolution.
  for (int a = -4000; a <= 4000; ++a) {
    EXPECT_NEAR(math.Sin(a), std::sin(a * kRadiansPerUnit), 1e-6) << a;
    EXPECT_NEAR(math.Cos(a), std::cos(a * kRadiansPerUnit), 1e-6) << a;
  }
}

TEST_F(CorvaneMathTest, TableLayoutRepeatsTheFirstHalfTurn) {
  const float* sine = CCorvaneMath::SineTable();
  for (int i = 0; i < CCorvaneMath::kHalfTurn; ++i) EXPECT_EQ(sine[2880 + i], sine[i]) << i;
  // Inner loops take the cosine of a wrapped angle as entry a + 720.
  for (int a = 0; a < 2880; a += 7) EXPECT_EQ(sine[a + 720], CCorvaneMath::TableCos(a)) << a;
}

TEST_F(CorvaneMathTest, LookupsNamedEntriesAndLastResults) {
  const float* sine = CCorvaneMath::SineTable();
  // The reference is the table entry rather than 0, because exact equality is wanted and a float
  // sine of pi need not be exactly zero.
  EXPECT_EQ(math.Sin(1440), sine[1440]);
  EXPECT_EQ(math.Sin(-1440), sine[1440]);
  EXPECT_EQ(math.Sin(4320), sine[1440]);  // normalises to -1440
  EXPECT_EQ(math.Cos(0), 1.0f);
  EXPECT_EQ(math.Cos(1440), sine[2160]);
  EXPECT_FLOAT_EQ(math.Cos(1440), -1.0f);
  // The cosine of -720 must equal entry 1440, the one that the cosine of +720 uses (720 + 720),
  // and the same value must remain in lastCos.
  EXPECT_EQ(math.Cos(-720), sine[1440]);
  EXPECT_EQ(math.lastCos, sine[1440]);
  // SinCos returns the reduced angle, 3600 - 2880 = 720, and delivers the sine and cosine through
  // lastSin and lastCos.
  EXPECT_EQ(math.SinCos(3600), 720);
  EXPECT_FLOAT_EQ(math.lastSin, 1.0f);
  EXPECT_NEAR(math.lastCos, 0.0f, 1e-6);
}

TEST_F(CorvaneMathTest, AngleNormalisationAndWrapAt2880) {
  struct Case {
    int in, normalised, wrapped;
  };
  // NormalizeAngle yields -1440 up to but not including 1440, and WrapAngle yields 0 up to but not
  // including 2880. A half turn shows the difference: 1440 becomes -1440 in the first and stays
  // 1440 in the second.
  const Case cases[] = {{0, 0, 0},           {1439, 1439, 1439}, {1440, -1440, 1440},  {-1440, -1440, 1440},
                        {-1441, 1439, 1439}, {-1, -1, 2879},     {2880, 0, 0},         {2881, 1, 1},
                        {-2880, 0, 0},       {5760 + 5, 5, 5},   {-5760 - 5, -5, 2875}};
  for (const Case& c : cases) {
    EXPECT_EQ(CCorvaneMath::NormalizeAngle(c.in), c.normalised) << c.in;
    EXPECT_EQ(CCorvaneMath::WrapAngle(c.in), c.wrapped) << c.in;
  }
  // The extremes of int do not overflow.
  const int big = std::numeric_limits<int>::max();
  // The smallest int has no positive counterpart, so code that negates it before reducing it would
  // overflow.
  const int small = std::numeric_limits<int>::min();
  EXPECT_EQ(CCorvaneMath::WrapAngle(big), static_cast<int>((static_cast<int64_t>(big)) % 2880));
  // INT_MIN = -745654 turns - 128 units.
  EXPECT_EQ(CCorvaneMath::WrapAngle(small), 2880 - 128);
  EXPECT_EQ(CCorvaneMath::NormalizeAngle(small), -128);
}

TEST_F(CorvaneMathTest, WrapAngleFRoundsTiesToEvenAndRejectsNonFinite) {
  EXPECT_EQ(CCorvaneMath::WrapAngleF(2.5f), 2);
  EXPECT_EQ(CCorvaneMath::WrapAngleF(3.5f), 4);
  EXPECT_EQ(CCorvaneMath::WrapAngleF(-0.5f), 0);
  EXPECT_EQ(CCorvaneMath::WrapAngleF(-1.2f), 2879);
  // Rounds to 2880 first, which then has to wrap to 0, since 2880 is not a valid result.
  EXPECT_EQ(CCorvaneMath::WrapAngleF(2880.4f), 0);
  EXPECT_EQ(CCorvaneMath::WrapAngleF(kNaN), 0);
  EXPECT_EQ(CCorvaneMath::WrapAngleF(kInf), 0);
  EXPECT_EQ(CCorvaneMath::WrapAngleF(-kInf), 0);
  // Floats this large are spaced far more than a full turn apart, so no particular angle is
  // meaningful and the range alone is checked.
  const int huge = CCorvaneMath::WrapAngleF(1e30f);
  EXPECT_GE(huge, 0);
  EXPECT_LT(huge, 2880);
}

TEST_F(CorvaneMathTest, GuardedIndexConversionsStayInRange) {
  EXPECT_EQ(CCorvaneMath::TruncIndex(kNaN, 0, 64), 0);
  EXPECT_EQ(CCorvaneMath::TruncIndex(kInf, 0, 64), 64);
  EXPECT_EQ(CCorvaneMath::TruncIndex(-kInf, 0, 64), 0);
  EXPECT_EQ(CCorvaneMath::TruncIndex(63.99, 0, 64), 63);
  EXPECT_EQ(CCorvaneMath::TruncIndex(-0.5, 0, 64), 0);
  EXPECT_EQ(CCorvaneMath::TruncIndex(1e300, 0, 64), 64);
  EXPECT_EQ(CCorvaneMath::RoundAngle(kNaN), 0);
  // Values too large for an int are clamped to 2^30, because converting them directly would be
  // undefined behaviour.
  EXPECT_EQ(CCorvaneMath::RoundAngle(1e300), 1 << 30);
  EXPECT_EQ(CCorvaneMath::RoundAngle(-1e300), -(1 << 30));
  EXPECT_EQ(CCorvaneMath::TruncAngle(-2.9), -2);
  EXPECT_EQ(CCorvaneMath::TruncAngle(kNaN), 0);
  // Row and column are clamped separately: -5 and 1000 become row 0 and column 64. Rows hold 65
  // entries, so the next line's row 64, column 0 is entry 64 * 65.
  EXPECT_EQ(CCorvaneMath::Falloff(-5, 1000), CCorvaneMath::FalloffTable()[64]);
  EXPECT_EQ(CCorvaneMath::RatioPower(100, -1), CCorvaneMath::RatioPowerTable()[64 * 65]);
}

TEST_F(CorvaneMathTest, ArcsineTableAgainstTheCLibrary) {
  const int32_t* table = CCorvaneMath::ArcsineTable();
  EXPECT_EQ(table[0], 0);
  // The exact value is about 0.64 of a unit.
  EXPECT_EQ(table[1], 0);  // truncation: asin(1/719) is below one unit
  EXPECT_EQ(table[719], 720);
  for (int i = 0; i < CCorvaneMath::kArcsineTableSize; ++i) {
    const double exact = std::asin(i / 719.0) / kRadiansPerUnit;
    // Entries are truncated, so they may lie up to one unit below the exact angle but not above
    // it. The 1e-9 absorbs rounding where the exact angle is a whole number, as at entry 719.
    EXPECT_LE(table[i], exact + 1e-9) << i;
    EXPECT_GT(table[i], exact - 1.0) << i;  // within the table's one-unit resolution
    if (i > 0) {
      EXPECT_GE(table[i], table[i - 1]) << i;
    }
  }
}

TEST_F(CorvaneMathTest, FalloffRunsFromOneAtTheCentreToZeroAtTheEdgeInEveryRow) {
  for (int r = 0; r < 65; ++r) {
    EXPECT_EQ(CCorvaneMath::Falloff(r, 0), 1.0f) << r;
    EXPECT_EQ(CCorvaneMath::Falloff(r, 64), 0.0f) << r;
    EXPECT_NEAR(CCorvaneMath::Falloff(r, 32), 0.5f, 1e-6) << r;  // u = 1/2 for every exponent
    for (int c = 0; c < 65; ++c) {
      const float f = CCorvaneMath::Falloff(r, c);
      const float p = CCorvaneMath::RatioPower(r, c);
      // The closed form takes the logarithm of zero at column 0 and divides by zero at column 64,
      // so finite entries there depend on the limits. The assertion stops the test before the
      // comparisons below meet a NaN.
      ASSERT_TRUE(std::isfinite(f) && std::isfinite(p)) << r << "," << c;
      EXPECT_GE(f, 0.0f) << r << "," << c;
      EXPECT_LE(f, 1.0f) << r << "," << c;
      EXPECT_GE(p, 0.0f) << r << "," << c;
      if (c > 0) {
        // Falling or staying level from column to column is required; steep rows are flat near
        // both ends.
        EXPECT_LE(f, CCorvaneMath::Falloff(r, c - 1)) << r << "," << c;
      }
    }
  }
}

// Read literally, the Taylor sum would also be used for inner columns of high rows, where the
// exponent reaches about -66 and the sum diverges: row 64, column 1 would come out near 0 instead
// of near 1. The limits apply to every column.
TEST_F(CorvaneMathTest, FalloffInnerColumnsOfSteepRowsUseTheLimits) {
  EXPECT_EQ(CCorvaneMath::Falloff(64, 1), 1.0f);
  EXPECT_EQ(CCorvaneMath::RatioPower(64, 1), 0.0f);
  EXPECT_EQ(CCorvaneMath::Falloff(64, 63), 0.0f);
  // The unlimited power would be 63^16, about 6.2e28, so this entry shows the upper limit. The
  // edge column, where the ratio is infinite, must hold the same value, as the next line checks.
  EXPECT_NEAR(CCorvaneMath::RatioPower(64, 63), 4.318e13f, 1e11f);
  EXPECT_EQ(CCorvaneMath::RatioPower(10, 64), CCorvaneMath::RatioPower(64, 63));
}

TEST_F(CorvaneMathTest, FalloffMatchesTheClosedFormWhereTheSeriesIsUsed) {
  for (int r = 0; r < 65; ++r) {
    // The exponent grows from 1 in row 0 to 16 in row 64.
    const double e = 1.0 + 0.234375 * r;
    for (int c = 1; c < 64; ++c) {
      const double y = e * std::log(c / (64.0 - c));
      // Leaves out entries where the limits may have replaced the formula. In row 64 this keeps
      // columns 24 to 40: column 40 gives 16 * ln(40 / 24) = 8.2, and column 41 gives 9.2.
      if (std::fabs(y) > 9.0) continue;
      const double u = c / 64.0;
      EXPECT_NEAR(CCorvaneMath::Falloff(r, c), 1.0 / (1.0 + std::pow(u / (1.0 - u), e)), 1e-5) << r << "," << c;
      // The relative part of the tolerance is needed because the power reaches about 8100 at y =
      // 9.
      EXPECT_NEAR(CCorvaneMath::RatioPower(r, c), std::exp(y), 1e-5 + std::exp(y) * 1e-5) << r << "," << c;
    }
  }
  // Row 0 is the linear ramp 1 - u.
  for (int c = 0; c <= 64; ++c) EXPECT_NEAR(CCorvaneMath::Falloff(0, c), 1.0 - c / 64.0, 1e-5) << c;
}

TEST_F(CorvaneMathTest, InstanceCountFollowsConstruction) {
  // The fixture already holds one instance, so the test compares with a starting count instead of
  // zero.
  const int before = CCorvaneMath::InstanceCount();
  {
    CCorvaneMath other;
    EXPECT_EQ(CCorvaneMath::InstanceCount(), before + 1);
  }
  EXPECT_EQ(CCorvaneMath::InstanceCount(), before);
  EXPECT_EQ(CCorvaneMath::SineTable()[720], 1.0f);  // the tables stay
}

// Runs in a process of its own (gtest starts the test binary again for it), where nothing has
// constructed a CCorvaneMath yet: a lookup made before any instance exists, as static initialisers
// of other units may make it, must already read the built tables.
TEST(CorvaneMathDeathTest, LookupsBeforeTheFirstInstanceReadBuiltTables) {
  // The child process runs this test again up to the statement below, so the test uses no fixture:
  // a CCorvaneMath member would be constructed first and spoil the fresh state.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code tells the failures apart: 2 means an instance already existed, 1 means a table
  // entry was wrong, and 0 is success.
  EXPECT_EXIT(
      {
        const bool fresh = CCorvaneMath::InstanceCount() == 0;
        const bool built = CCorvaneMath::TableSin(720) == 1.0f && CCorvaneMath::TableCos(0) == 1.0f &&
                           CCorvaneMath::SineTable()[720] == 1.0f && CCorvaneMath::ArcsineTable()[719] == 720 &&
                           CCorvaneMath::Falloff(0, 0) == 1.0f && CCorvaneMath::Falloff(0, 32) == 0.5f &&
                           CCorvaneMath::RatioPower(0, 32) == 1.0f && CCorvaneMath::FalloffTable()[0] == 1.0f &&
                           CCorvaneMath::RatioPowerTable()[32] == 1.0f;
        std::exit(!fresh ? 2 : built ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(CorvaneMathTest, AnglesToDirectionAxes) {
  // Heading 0 points along z and grows towards x, and elevation lifts towards y. The fractional
  // heading 359.6 must round to 360, an eighth turn; truncating to 359 would miss by about 0.0015,
  // far over the tolerance.
  struct Case {
    float heading, elevation;
    CorvaneVec3 expected;
  };
  const Case cases[] = {
      {0, 0, {0, 0, 1}},
      {720, 0, {1, 0, 0}},
      {1440, 0, {0, 0, -1}},
      {-720, 0, {-1, 0, 0}},
      {0, 720, {0, 1, 0}},
      {0, -720, {0, -1, 0}},
      {359.6f, 0, {std::sin(0.25f * std::numbers::pi_v<float>), 0, std::cos(0.25f * std::numbers::pi_v<float>)}}};
  for (const Case& c : cases) {
    const CorvaneVec3 d = CCorvaneMath::AnglesToDirection(c.heading, c.elevation);
    EXPECT_NEAR(d.x, c.expected.x, 1e-6) << c.heading << "," << c.elevation;
    EXPECT_NEAR(d.y, c.expected.y, 1e-6) << c.heading << "," << c.elevation;
    EXPECT_NEAR(d.z, c.expected.z, 1e-6) << c.heading << "," << c.elevation;
  }
  const CorvaneVec3 bad = CCorvaneMath::AnglesToDirection(kNaN, kInf);
  // Both angles fall back to 0, which is the direction along z.
  EXPECT_FLOAT_EQ(bad.z, 1.0f);
}

TEST_F(CorvaneMathTest, DirectionToAnglesInvertsAnglesToDirection) {
  for (int h = -1400; h <= 1440; h += 97) {
    // Elevation stays short of 720 either way, because a vertical direction has no heading to
    // recover.
    for (int e = -700; e <= 700; e += 111) {
      const CorvaneVec3 d = CCorvaneMath::AnglesToDirection(static_cast<float>(h), static_cast<float>(e));
      float heading = 0, elevation = 0;
      // Scaling by 3 shows that the input need not have unit length.
      ASSERT_EQ(CCorvaneMath::DirectionToAngles({d.x * 3, d.y * 3, d.z * 3}, heading, elevation), 0);
      EXPECT_NEAR(heading, h, 1.0f) << h << "," << e;
      EXPECT_NEAR(elevation, e, 1.0f) << h << "," << e;
    }
  }
  float heading = 0, elevation = 0;
  EXPECT_EQ(CCorvaneMath::DirectionToAngles({-1, 0, -1e-9f}, heading, elevation), 0);
  EXPECT_EQ(heading, -720.0f);
  EXPECT_EQ(CCorvaneMath::DirectionToAngles({0, 0, -1}, heading, elevation), 0);
  EXPECT_EQ(heading, 1440.0f);
  EXPECT_EQ(CCorvaneMath::DirectionToAngles({-1e-7f, 0, -1}, heading, elevation), 0);
  // Headings are reported above -1440 and up to 1440, so the half turn falls at the opposite end
  // from NormalizeAngle, which returns -1440.
  EXPECT_EQ(heading, 1440.0f);  // -1440 is reported as 1440
}

TEST_F(CorvaneMathTest, DirectionToAnglesVerticalAndDegenerate) {
  float heading = 123.0f, elevation = 0.0f;
  EXPECT_EQ(CCorvaneMath::DirectionToAngles({0, 1, 0}, heading, elevation), 2);
  EXPECT_EQ(elevation, 720.0f);
  EXPECT_EQ(heading, 123.0f);  // left unchanged
  EXPECT_EQ(CCorvaneMath::DirectionToAngles({0, -5, 0}, heading, elevation), 2);
  EXPECT_EQ(elevation, -720.0f);
  // A zero vector also returns 0, the result of an ordinary direction, but with both angles set to
  // 0. Callers cannot tell it apart by the return value.
  EXPECT_EQ(CCorvaneMath::DirectionToAngles({0, 0, 0}, heading, elevation), 0);
  EXPECT_EQ(heading, 0.0f);
  EXPECT_EQ(elevation, 0.0f);
  EXPECT_EQ(CCorvaneMath::DirectionToAngles({kNaN, 1, 0}, heading, elevation), 0);
}

TEST_F(CorvaneMathTest, PolarRoundTripAndQuadrants) {
  struct Case {
    float x, y;
    float length;
    int angle;
  };
  const Case cases[] = {{0, 0, 0, 0},   {1, 0, 1, 0},     {0, 1, 1, 720},    {-1, 0, 1, 1440}, {0, -1, 1, 2160},
                        {3, 4, 5, 425}, {-3, 4, 5, 1015}, {-3, -4, 5, 1865}, {3, -4, 5, 2455}};
  // The slanted cases mirror one truncated angle. For (3, 4) the exact angle is 425.04, kept as
  // 425; the other quadrants expect 1440 - 425 = 1015, 1440 + 425 = 1865 and 2880 - 425 = 2455.
  for (const Case& c : cases) {
    float length = -1;
    int angle = -1;
    CCorvaneMath::PolarFromXY(c.x, c.y, length, angle);
    EXPECT_FLOAT_EQ(length, c.length) << c.x << "," << c.y;
    EXPECT_EQ(angle, c.angle) << c.x << "," << c.y;
    float x = 0, y = 0;
    CCorvaneMath::PolarToXY(length, angle, x, y);
    EXPECT_NEAR(x, c.x, 0.011f) << c.x << "," << c.y;  // one truncated unit at radius 5
    EXPECT_NEAR(y, c.y, 0.011f) << c.x << "," << c.y;
  }
  float length = 0;
  int angle = -1;
  CCorvaneMath::PolarFromXY(kNaN, 1, length, angle);
  EXPECT_EQ(angle, 0);
}

TEST_F(CorvaneMathTest, SplineSampleEndsAndInnerMidpoints) {
  const float v[] = {0.0f, 4.0f, 8.0f, 2.0f, 6.0f};
  // Five values make three segments, two fewer than the count, and the curve passes through the
  // first and last value but not, in general, the inner ones.
  EXPECT_FLOAT_EQ(CCorvaneMath::SplineSample(0.0f, 5, v), 0.0f);
  EXPECT_FLOAT_EQ(CCorvaneMath::SplineSample(1.0f, 5, v), 6.0f);
  // c = 3t: the knots between segments are the midpoints of the inner legs.
  EXPECT_NEAR(CCorvaneMath::SplineSample(1.0f / 3, 5, v), 6.0f, 1e-5);  // (4 + 8) / 2
  EXPECT_NEAR(CCorvaneMath::SplineSample(2.0f / 3, 5, v), 5.0f, 1e-5);  // (8 + 2) / 2
  // The first segment: S = P0, D = P1 - P0, E = (P2 - P1) / 2 at f = 1/2.
  EXPECT_FLOAT_EQ(CCorvaneMath::SplineSample(1.0f / 6, 5, v), 0.0f + 0.5f * (8.0f + 0.5f * (2.0f - 4.0f)));
  const float three[] = {1.0f, 3.0f, 2.0f};
  EXPECT_FLOAT_EQ(CCorvaneMath::SplineSample(1.0f, 3, three), 2.0f);
  // With three values the single segment is also the last, so E is the whole second leg, -1, not
  // half of it. The result is 1 + 0.5 * 2.5 = 2.25, and at t = 1 the same formula ends on 2.
  EXPECT_FLOAT_EQ(CCorvaneMath::SplineSample(0.5f, 3, three), 1.0f + 0.5f * (4.0f + 0.5f * (-1.0f - 2.0f)));
}

TEST_F(CorvaneMathTest, SplineSampleShortAndHostileInputsStayInBounds) {
  const float two[] = {2.0f, 4.0f};
  // Two values are joined by a straight line, 2 + 0.25 * 2; one value is constant, and a count of
  // zero must return 0 without reading the pointer.
  EXPECT_FLOAT_EQ(CCorvaneMath::SplineSample(0.25f, 2, two), 2.5f);
  const float one[] = {7.0f};
  EXPECT_FLOAT_EQ(CCorvaneMath::SplineSample(0.6f, 1, one), 7.0f);
  EXPECT_EQ(CCorvaneMath::SplineSample(0.6f, 0, nullptr), 0.0f);
  const float v[] = {0.0f, 1.0f, 2.0f, 3.0f};
  // Out-of-range and NaN parameters must not index outside v (ASan checks the reads).
  EXPECT_TRUE(std::isfinite(CCorvaneMath::SplineSample(7.0f, 4, v)));
  EXPECT_TRUE(std::isfinite(CCorvaneMath::SplineSample(-7.0f, 4, v)));
  // NaN must not pick a segment out of bounds, but it does pass through the arithmetic into the
  // result, so callers have to expect it.
  EXPECT_TRUE(std::isnan(CCorvaneMath::SplineSample(kNaN, 4, v)));
}

}  // namespace
