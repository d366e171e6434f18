// Speed polars: the angle walk with its Catmull-Rom bracket, the wind-speed walk with its linear
// bracket, the general curve mirrored into key-frame keys, the chunks of points, curves and
// polars, and the boat's best-VMG table.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/io/StreamResultCodes.h"
#include "motion/CMNFloat.h"
#include "motion/CMNKey.h"
#include "simulation/boat/CBateau.h"
#include "simulation/polars/CCourbe.h"
#include "simulation/polars/CCourbeVPP.h"
#include "simulation/polars/CVPP.h"
#include "simulation/tests/SimulationTestSupport.h"
#include "tests/support/ChunkBuilder.h"

namespace simulation_test {
namespace {

using behaviour_test::ReadChunksInto;
using behaviour_test::WrittenChunks;

// The Catmull-Rom value at t of the control values p0..p3.
float CatmullRom(float p0, float p1, float p2, float p3, float t) {
  // The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the slopes. At t =
  // 0.5 the weights come to -1/16, 9/16, 9/16, -1/16, so 4, 6, 7.5, 7 give 110.5 / 16 = 6.90625.
  return p1 + t * (0.5f * p2 - 0.5f * p0) + t * t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) +
         t * t * t * (1.5f * p1 - 0.5f * p0 - 1.5f * p2 + 0.5f * p3);
}

// Reads four bytes, lowest first, with no bounds check: the caller must know that at + 3 is inside
// the vector.
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16) |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

NodRef<CCourbeVPP> Curve(float wind, std::initializer_list<std::pair<float, float>> points) {
  NodRef<CCourbeVPP> curve = NodRef<CCourbeVPP>::Adopt(new CCourbeVPP());
  // A new curve already holds the point (0, 0, 0), which would otherwise take part in the angle
  // walk as an extra neighbour.
  curve->ClearPoints();
  curve->SetWindSpeed(wind);
  // The pairs read angle first, as a polar is usually written, while AddPoint takes the speed
  // first; swapping them here would still compile.
  for (const auto& [angle, speed] : points) curve->AddPoint(speed, angle);
  return curve;
}

TEST(PolarCurveTest, BracketedAnglesAreCatmullRomOnTheNeighbouringSpeeds) {
  const NodRef<CCourbeVPP> curve = Curve(10, {{0.5f, 4.0f}, {1.0f, 6.0f}, {1.5f, 7.5f}, {2.0f, 7.0f}});
  // 1.25 lies halfway between 1.0 and 1.5, hence t = 0.5, and all four points serve as control
  // values.
  EXPECT_FLOAT_EQ(curve->EvaluateAt(1.25f), CatmullRom(4.0f, 6.0f, 7.5f, 7.0f, 0.5f));
  EXPECT_FLOAT_EQ(curve->EvaluateAt(0.75f), CatmullRom(4.0f, 4.0f, 6.0f, 7.5f, 0.5f))
      << "the first point stands in for its missing neighbour";
  EXPECT_FLOAT_EQ(curve->EvaluateAt(0.5f), 4.0f) << "an exact angle gives its point's speed";
  EXPECT_FLOAT_EQ(curve->EvaluateAt(3.0f), 7.0f) << "beyond the last point: the last speed";
  // Angles below the list are not clamped to the first point: 0.1 gives 7, not 4. The walk over
  // wind speeds differs, since a wind below the first curve gets that first curve.
  EXPECT_FLOAT_EQ(curve->EvaluateAt(0.1f), 7.0f) << "below every point: the last point of the list";
}

TEST(PolarCurveTest, ACurveWithoutPointsHasNothingToEvaluate) {
  const NodRef<CCourbeVPP> curve = Curve(10, {});
  // -1 tells a curve without points from one whose speed is really 0, such as the new curve below.
  EXPECT_EQ(curve->EvaluateAt(1.0f), -1.0f);
  const NodRef<CCourbeVPP> fresh = NodRef<CCourbeVPP>::Adopt(new CCourbeVPP());
  EXPECT_EQ(fresh->EvaluateAt(2.0f), 0.0f) << "a new curve holds the point (0, 0, 0)";
}

TEST(PolarTest, WindBetweenTwoCurvesIsLinearBetweenThem) {
  NodRef<CVPP> polar = NodRef<CVPP>::Adopt(new CVPP());
  polar->ClearCurves();
  // With a single point per curve, asked at its own angle, the angle walk adds nothing and the
  // results show the wind walk alone.
  polar->AddCurve(Curve(8, {{1.0f, 5.0f}}).Get());
  polar->AddCurve(Curve(12, {{1.0f, 9.0f}}).Get());
  EXPECT_FLOAT_EQ(polar->Evaluate(1.0f, 9.0f), 6.0f) << "a quarter of the way from 5 to 9";
  EXPECT_FLOAT_EQ(polar->Evaluate(1.0f, 12.0f), 9.0f);
  EXPECT_FLOAT_EQ(polar->Evaluate(1.0f, 4.0f), 5.0f) << "below the first curve: the first";
  EXPECT_FLOAT_EQ(polar->Evaluate(1.0f, 30.0f), 9.0f) << "above the last curve: the last";
}

TEST(PolarTest, OneCurveAnswersForEveryWind) {
  NodRef<CVPP> polar = NodRef<CVPP>::Adopt(new CVPP());
  polar->ClearCurves();
  polar->AddCurve(Curve(10, {{1.0f, 6.5f}}).Get());
  for (const float wind : {5.0f, 10.0f, 20.0f}) EXPECT_FLOAT_EQ(polar->Evaluate(1.0f, wind), 6.5f) << wind;
}

TEST(PolarTest, CurvesOutOfOrderAreWalkedAsStored) {
  NodRef<CVPP> polar = NodRef<CVPP>::Adopt(new CVPP());
  polar->ClearCurves();
  polar->AddCurve(Curve(12, {{1.0f, 9.0f}}).Get());
  polar->AddCurve(Curve(8, {{1.0f, 5.0f}}).Get());
  // The first stored curve, at 12, is already above the wind of 9, so its speed is the answer.
  // Sorted curves would give 6, as in the test of linear winds, so the order of AddCurve calls
  // matters.
  EXPECT_FLOAT_EQ(polar->Evaluate(1.0f, 9.0f), 9.0f) << "the curve above stops the walk before a bracket";
}

TEST(PolarTest, ANewPolarAnswersZeroAndAnEmptyOneMinusOne) {
  NodRef<CVPP> polar = NodRef<CVPP>::Adopt(new CVPP());
  EXPECT_EQ(polar->Evaluate(2.0f, 10.0f), 0.0f);
  polar->ClearCurves();
  EXPECT_EQ(polar->Evaluate(2.0f, 10.0f), -1.0f);
}

TEST(PolarTest, ConfigurationReachesEveryCurve) {
  NodRef<CVPP> polar = NodRef<CVPP>::Adopt(new CVPP());
  polar->AddCurve(Curve(8, {{1.0f, 5.0f}}).Get());
  // The configuration is set after the curve is added, so this checks that it is passed on to
  // curves the polar already holds.
  polar->SetConfig(2);
  for (int i = 0; i < polar->GetCurveCount(); ++i) EXPECT_EQ(polar->GetCurve(i)->GetConfig(), 2);
}

TEST(PolarChunkTest, APolarRoundTripsThroughItsChunk) {
  NodRef<CVPP> written = NodRef<CVPP>::Adopt(new CVPP());
  written->ClearCurves();
  written->AddCurve(Curve(8, {{0.5f, 4.0f}, {1.5f, 7.0f}}).Get());
  written->AddCurve(Curve(12, {{0.5f, 5.0f}, {1.5f, 8.5f}}).Get());
  written->SetConfig(2);
  // Starting from a non-zero value makes the check for 0 prove that the writer stored its result.
  std::uint32_t result = 1;
  const std::vector<std::uint8_t> bytes = WrittenChunks(*written, &result);
  ASSERT_EQ(result, 0u);
  ASSERT_GE(bytes.size(), 20u);
  // The checked layout is a tag at 0, a second tag at 10, a 16-bit curve count at 20 and the first
  // curve's class id at 22, numbers lowest byte first.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "VPPM");
  EXPECT_EQ(std::string(bytes.begin() + 10, bytes.begin() + 14), "DVPP");
  EXPECT_EQ(bytes[20] | bytes[21] << 8, 2) << "curve count";
  EXPECT_EQ(U32At(bytes, 22), 0x800003f5u) << "curve class id";

  NodRef<CVPP> read = NodRef<CVPP>::Adopt(new CVPP());
  ASSERT_EQ(ReadChunksInto(*read, bytes), 0u);
  EXPECT_EQ(read->GetConfig(), 2);
  ASSERT_EQ(read->GetCurveCount(), 2);
  EXPECT_EQ(read->GetCurve(1)->GetConfig(), 2);
  // Angle 1.0 falls between the points and wind 9 between the curves, so equal answers depend on
  // the restored points, wind speeds and both interpolations.
  EXPECT_FLOAT_EQ(read->Evaluate(1.0f, 9.0f), written->Evaluate(1.0f, 9.0f));
}

TEST(PolarChunkTest, AWrongTagOrACutChunkIsRefused) {
  NodRef<CVPP> written = NodRef<CVPP>::Adopt(new CVPP());
  std::uint32_t result = 1;
  std::vector<std::uint8_t> bytes = WrittenChunks(*written, &result);
  ASSERT_EQ(result, 0u);
  NodRef<CVPP> read = NodRef<CVPP>::Adopt(new CVPP());
  // The cut copy is taken before the tag is spoiled, so each read meets one defect and its error
  // code can be told apart.
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 3);
  EXPECT_EQ(ReadChunksInto(*read, cut), framework::kErrChunkRead);
  bytes[0] = 'X';
  EXPECT_EQ(ReadChunksInto(*read, bytes), framework::kErrWrongTag);
}

TEST(CourbeTest, PointsAreMirroredAsKeysOfTheNode) {
  NodRef<CCourbe> curve = NodRef<CCourbe>::Adopt(new CCourbe());
  curve->AddPoint(2.0f, 7.0f, 0.0f);
  curve->AddPoint(1.0f, 3.0f, 0.0f);
  // This lies 0.000001 from the key at 2.0, so its value 8 takes the place of 7 there. The point
  // list does not merge and keeps both.
  curve->AddPoint(2.000001f, 8.0f, 0.0f);
  EXPECT_EQ(curve->GetPointCount(), 4) << "(0, 0, 0), then the three points";
  CMNKeyList* keys = curve->GetKeyList();
  ASSERT_EQ(keys->GetCount(), 3) << "a key within 0.00001 of another replaces it";
  // The keys are ordered by time, not by insertion: 0, 1, 2, although the point at 2 was added
  // before the one at 1.
  EXPECT_FLOAT_EQ(keys->GetKey(1)->GetTime(), 1.0f);
  EXPECT_FLOAT_EQ(static_cast<CMNFloat*>(keys->GetKey(2)->GetValue())->Get(), 8.0f);
  EXPECT_EQ(curve->GetNode().GetInterpolation(), CMNodeKF::kCubic);
}

TEST(CourbeTest, ItsChunkReplacesThePointsAndTheKeys) {
  NodRef<CCourbe> written = NodRef<CCourbe>::Adopt(new CCourbe());
  written->ClearPoints();
  written->AddPoint(1.0f, 2.0f, 0.5f);
  written->AddPoint(3.0f, 4.0f, 0.0f);
  written->SetKeyValue(6.5f);
  std::uint32_t result = 1;
  const std::vector<std::uint8_t> bytes = WrittenChunks(*written, &result);
  ASSERT_EQ(result, 0u);
  NodRef<CCourbe> read = NodRef<CCourbe>::Adopt(new CCourbe());
  ASSERT_EQ(ReadChunksInto(*read, bytes), 0u);
  EXPECT_FLOAT_EQ(read->GetKeyValue(), 6.5f);
  // The reading curve started with its own (0, 0, 0); appending instead of replacing would give 3
  // points.
  ASSERT_EQ(read->GetPointCount(), 2);
  EXPECT_FLOAT_EQ(read->GetPoint(0)->GetZ(), 0.5f);
  EXPECT_EQ(read->GetKeyList()->GetCount(), 2);
}

TEST(PointValueTest, ItsBoxReachesFiveUnitsEachWay) {
  const NodRef<CPointValue> point = NodRef<CPointValue>::Adopt(new CPointValue(1, 2, 3));
  CVect3 min;
  CVect3 max;
  point->GetBoundingBox(&min, &max);
  EXPECT_FLOAT_EQ(min.x, -4.0f);
  EXPECT_FLOAT_EQ(max.z, 8.0f);
}

// VMG = cos(a) x speed: with speed = sin(a)^k the best upwind angle is atan(sqrt(k)).
class VmgTableTest : public SimulationFixture {
 protected:
  // A boat whose configuration-1 polar peaks upwind at 45 degrees up to 28 knots and at 60
  // degrees from 29 knots, and whose configuration-2 polar peaks downwind at 135 degrees.
  CBateau* Boat() {
    CBateau* boat = BoatOnFrame();
    // The slope of cos(a) sin(a)^k is zero where tan(a)^2 = k, so k = 1 peaks at 45 degrees and k
    // = 3 at 60. The factor 10 scales the speed without moving the peak.
    const auto upwind = [](float a, float w) { return 10.0f * std::pow(std::sin(a), w >= 29.0f ? 3.0f : 1.0f); };
    std::vector<float> angles;
    for (int degree = 0; degree <= 180; degree += 5) angles.push_back(static_cast<float>(degree) * kPi / 180.0f);
    // Curves at exactly 28 and 29 keep those two table entries free of any blend between the two
    // shapes, and both peaks fall on the 5 degree steps.
    boat->AddPolar(MakePolar(1, {28.0f, 29.0f}, angles, upwind).Get());
    // Downwind the gain is -cos(a) sin(a), largest at 135 degrees. The single curve answers for
    // every wind, so any entry can be checked.
    boat->AddPolar(MakePolar(2, {10.0f}, angles, [](float a, float) { return 10.0f * std::sin(a); }).Get());
    // The polars must be added first, since the table is worked out from them here.
    boat->BuildVmgTable();
    return boat;
  }
};

TEST_F(VmgTableTest, EachWindSpeedGetsItsBestAngles) {
  CBateau* boat = Boat();
  // The tolerance of 0.03 radians is about 1.7 degrees, less than the 5 degree step, so a
  // neighbouring angle would fail.
  EXPECT_NEAR(boat->GetVmgEntry(28).upwind, 45.0f * kPi / 180.0f, 0.03f);
  EXPECT_NEAR(boat->GetVmgEntry(29).upwind, 60.0f * kPi / 180.0f, 0.03f);
  EXPECT_NEAR(boat->GetVmgEntry(5).downwind, 135.0f * kPi / 180.0f, 0.03f);
}

TEST_F(VmgTableTest, WindsFromThirtyUpUseTheLastEntryMirroredOnSideOne) {
  CBateau* boat = Boat();
  // The arguments are wind, side, then 0 for upwind or 1 for downwind. Wind 45 uses entry 29,
  // about 60 degrees, which side 1 turns into about 300.
  EXPECT_FLOAT_EQ(boat->GetBestVmgAngle(45.0f, 1, 0), 6.2831855f - boat->GetVmgEntry(29).upwind);
  EXPECT_FLOAT_EQ(boat->GetBestVmgAngle(28.9f, 0, 0), boat->GetVmgEntry(28).upwind) << "truncated";
  // A negative wind is held at entry 0 instead of indexing before the table.
  EXPECT_FLOAT_EQ(boat->GetBestVmgAngle(-3.0f, 0, 1), boat->GetVmgEntry(0).downwind);
  // A third argument other than 0 or 1 gives plain 0, with no mirroring to a full turn even on
  // side 1.
  EXPECT_EQ(boat->GetBestVmgAngle(12.0f, 1, 2), 0.0f);
}

TEST_F(VmgTableTest, AMissingConfigurationKeepsItsHalfAtZero) {
  CBateau* boat = BoatOnFrame();
  // Only configuration 1 is given, so the upwind half is filled and nothing supplies the downwind
  // half.
  boat->AddPolar(MakePolar(1, {10.0f}, {0.0f, 1.0f, 2.0f}, [](float a, float) { return std::sin(a); }).Get());
  boat->BuildVmgTable();
  EXPECT_GT(boat->GetVmgEntry(10).upwind, 0.0f);
  EXPECT_EQ(boat->GetVmgEntry(10).downwind, 0.0f);
}

}  // namespace
}  // namespace simulation_test
