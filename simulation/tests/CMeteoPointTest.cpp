// Weather points: the weight of a point near and far, its sector, polylines across north, the
// marker scale that shows the strength, moves and turns that keep the points below in place, and
// the setters' refusals.
#include <gtest/gtest.h>

#include <limits>

#include "simulation/tests/WeatherTestSupport.h"

namespace weather_test {
namespace {

// The zone reaches from 0 to 1000 both ways, so the spots the tests ask it about lie inside and
// its own wind, speed 5 towards 0, stands behind every point.
class MeteoPointTest : public WeatherFixture {
 protected:
  void SetUp() override {
    WeatherFixture::SetUp();
    zone = PlaceZone(Root(), CMeteoElt::kModeReplacing, 5.0f, 0.0f, 0.0f, 0.0f, 1000.0f);
  }
  // The coordinates are world ones whatever the parent is. A parent that is itself a point makes a
  // polyline. The default direction, half a turn, is that of a frame with angle 0, since direction
  // is pi minus the frame's angle.
  CMeteoPoint* PlacePoint(CRepere* parent, float x, float z, float direction = kPi) {
    CMeteoPoint* point = Place(new CMeteoPoint(), parent, x, z);
    point->SetDirection(direction);
    return point;
  }
  // Sums for one query, starting at zero. The sine and cosine parts already hold weight times
  // speed, so dividing them by the weight gives back the wind's components.
  struct Sum {
    float weight = 0.0f, sinPart = 0.0f, cosPart = 0.0f;
  };
  static Sum At(CMeteoPoint* point, float x, float z) {
    Sum sum;
    point->AddContribution(x, z, &sum.weight, &sum.sinPart, &sum.cosPart);
    return sum;
  }

  static void ExpectScale(CMeteoPoint* point, float xz) {
    CVect3 scale;
    point->GetScale(&scale);
    EXPECT_FLOAT_EQ(scale.x, xz);
    EXPECT_FLOAT_EQ(scale.y, 1.0f);
    EXPECT_FLOAT_EQ(scale.z, xz);
  }

  CMeteoElt* zone = nullptr;
};

TEST_F(MeteoPointTest, PointOfCoreHundredWeighsAMillionAtFiveMetresAndAThreeHundredthAtTwenty) {
  CMeteoPoint* point = PlacePoint(FrameOf(zone), 100.0f, 100.0f, Degrees(90));
  ASSERT_EQ(point->GetCoreSize(), 100.0f);
  ASSERT_EQ(point->GetStrength(), 10.0f);

  // The core size is compared with the squared distance. At 5 m, 25 is below 100 and the weight is
  // held at a million; at 20 m it is 1 / (400 - 100).
  const Sum near = At(point, 105.0f, 100.0f);
  EXPECT_FLOAT_EQ(near.weight, 1000000.0f);
  EXPECT_NEAR(near.sinPart / near.weight, 10.0f, 1e-4f);
  EXPECT_NEAR(near.cosPart / near.weight, 0.0f, 1e-4f);
  const Sum far = At(point, 100.0f, 120.0f);
  EXPECT_NEAR(far.weight, 1.0f / 300.0f, 1e-7f);

  // In the zone the point's wind wins at 5 m.
  float direction = 0.0f;
  float speed = 0.0f;
  ASSERT_EQ(zone->GetWindAt(105.0f, 100.0f, &direction, &speed), 1);
  EXPECT_NEAR(direction, Degrees(90), 1e-4f);
  EXPECT_NEAR(speed, 10.0f, 1e-3f);
}

TEST_F(MeteoPointTest, OutsideItsSectorAPointGivesNoWindAndTheZoneWindRules) {
  CMeteoPoint* point = PlacePoint(FrameOf(zone), 500.0f, 500.0f, Degrees(90));
  point->SetSectorOn(true);
  point->SetSectorStart(0.0f);
  point->SetSectorEnd(1.57f);
  // Bearing atan2(x − px, pz − z): east of the point and "north" (smaller z) are inside.
  const Sum inside = At(point, 500.0f + 20.0f, 500.0f - 20.0f);
  // The bearing here is atan2(20, 20), about 0.785, within 0 to 1.57. The squared distance is 800,
  // so the weight is about 1 / 700. The other spot's bearing is about -2.36, outside the sector,
  // and it gets a tiny weight instead of zero.
  EXPECT_GT(inside.weight, 0.001f);
  const Sum outside = At(point, 500.0f - 20.0f, 500.0f + 20.0f);
  EXPECT_FLOAT_EQ(outside.weight, 0.0000001f);
  EXPECT_EQ(outside.sinPart, 0.0f);
  EXPECT_EQ(outside.cosPart, 0.0f);

  float direction = 0.0f;
  float speed = 0.0f;
  zone->GetWindAt(480.0f, 520.0f, &direction, &speed);
  EXPECT_NEAR(speed, 5.0f, 1e-3f);  // the zone's own wind
  EXPECT_NEAR(AngleDifference(direction, 0.0f), 0.0f, 1e-3f);
}

TEST_F(MeteoPointTest, PolylineAcrossNorthPassesThroughZeroAndItsLastPointAddsNothingAlone) {
  CMeteoPoint* p0 = PlacePoint(FrameOf(zone), 100.0f, 500.0f, Degrees(350));
  CMeteoPoint* p1 = PlacePoint(FrameOf(p0), 300.0f, 500.0f, Degrees(10));
  CMeteoPoint* p2 = PlacePoint(FrameOf(p1), 500.0f, 500.0f, Degrees(30));

  const Sum middle = At(p0, 200.0f, 500.0f);  // half way between p0 and p1, on the line
  // Averaging the bare numbers 350 and 10 would give 180, the opposite wind. The blend has to
  // follow the short way round through 0.
  EXPECT_NEAR(AngleDifference(std::atan2(middle.sinPart, middle.cosPart), 0.0f), 0.0f, 1e-3f);
  const Sum second = At(p0, 400.0f, 505.0f);  // beside the segment p1-p2
  EXPECT_NEAR(std::atan2(second.sinPart, second.cosPart), Degrees(20), 1e-3f);

  // The -1 values show any write at all. The end of a polyline must stay silent by itself, because
  // the point before it already covers the segment they share.
  Sum alone{-1.0f, -1.0f, -1.0f};
  p2->AddContribution(500.0f, 500.0f, &alone.weight, &alone.sinPart, &alone.cosPart);
  EXPECT_EQ(alone.weight, -1.0f);
  EXPECT_EQ(alone.sinPart, -1.0f);
}

// A segment of no length has no direction to project on, and dividing by its length would give
// NaN, which would then spread through the zone's sums.
TEST_F(MeteoPointTest, PointsOnTheSamePlaceMakeNoNaN) {
  CMeteoPoint* p0 = PlacePoint(FrameOf(zone), 100.0f, 100.0f, Degrees(90));
  PlacePoint(FrameOf(p0), 100.0f, 100.0f, Degrees(180));
  const Sum sum = At(p0, 150.0f, 100.0f);
  EXPECT_TRUE(std::isfinite(sum.weight) && std::isfinite(sum.sinPart) && std::isfinite(sum.cosPart));
}

// The scale is 5 + strength / 4, and setting it runs backwards: 20 shows as 10, and 9 gives (9 -
// 5) * 4 = 16. Scales below 5 are raised to 5, which is strength 0, so the marker never vanishes.
TEST_F(MeteoPointTest, MarkerScaleShowsTheStrengthAndSetsIt) {
  CMeteoPoint* point = PlacePoint(FrameOf(zone), 10.0f, 10.0f);
  point->SetStrength(20.0f);
  ExpectScale(point, 10.0f);
  EXPECT_FLOAT_EQ(point->GetStrength(), 20.0f);

  const CVect3 scale(9.0f, 1.0f, 9.0f);
  FrameOf(point)->SetScale(&scale, true);
  EXPECT_FLOAT_EQ(point->GetStrength(), 16.0f);
  const CVect3 tiny(2.0f, 3.0f, 4.0f);
  FrameOf(point)->SetScale(&tiny, true);
  ExpectScale(point, 5.0f);
  EXPECT_FLOAT_EQ(point->GetStrength(), 0.0f);
}

TEST_F(MeteoPointTest, MovingAndTurningAPointKeepsThePointsBelowInPlace) {
  CMeteoPoint* p0 = PlacePoint(FrameOf(zone), 100.0f, 100.0f);
  CMeteoPoint* p1 = PlacePoint(FrameOf(p0), 150.0f, 130.0f);
  // The lower point hangs on this frame and would normally move along. Its offset has to be
  // rewritten from (50, 30) to (110, 70) for its world place to stay.
  FrameOf(p0)->SetPosition(CVect3(40.0f, 0.0f, 60.0f), framework::kWorldFrame, true);
  const CVect3 kept = Position(p1);
  EXPECT_NEAR(kept.x, 150.0f, 1e-3f);
  EXPECT_NEAR(kept.z, 130.0f, 1e-3f);

  p0->SetDirection(Degrees(60));
  EXPECT_NEAR(p0->GetDirection(), Degrees(60), 1e-5f);
  const CVect3 turned = Position(p1);
  EXPECT_NEAR(turned.x, 150.0f, 1e-2f);
  EXPECT_NEAR(turned.z, 130.0f, 1e-2f);
  // A requested tilt is refused: the point only turns about the vertical.
  FrameOf(p0)->SetAngles(0.3f, 0.5f, 0.2f, -1, true);
  CVect3 angles;
  FrameOf(p0)->GetAngles(&angles, -1);
  EXPECT_EQ(angles.x, 0.0f);
  EXPECT_EQ(angles.z, 0.0f);
  EXPECT_NEAR(p0->GetDirection(), kPi - 0.5f, 1e-5f);
}

TEST_F(MeteoPointTest, SettersRefuseValuesThatWouldSpoilTheWeights) {
  CMeteoPoint* point = PlacePoint(FrameOf(zone), 10.0f, 10.0f);
  const float inf = std::numeric_limits<float>::infinity();
  point->SetFalloff(0.0f);
  point->SetFalloff(inf);
  point->SetFalloff(-2.0f);
  EXPECT_EQ(point->GetFalloff(), 1.0f);
  point->SetStrength(-3.0f);
  point->SetStrength(inf);
  EXPECT_EQ(point->GetStrength(), 10.0f);
  point->SetDirection(inf);
  EXPECT_NEAR(point->GetDirection(), kPi, 1e-6f);
  // Taking off one turn at a time would never end here: near 1e30 neighbouring floats lie much
  // further apart than a turn, so the subtraction changes nothing.
  point->SetDirection(1e30f);  // returns, wrapped
  EXPECT_GE(point->GetDirection(), 0.0f);
  EXPECT_LT(point->GetDirection(), kTwoPi);
  point->SetCoreSize(-49.0f);
  EXPECT_EQ(point->GetCoreSize(), 49.0f);
  point->SetSectorStart(5.0f);
  point->SetSectorEnd(1.0f);
  // An end before the start gets a full turn added, 1 to about 7.28, so the sector runs on across
  // north. The raw value keeps what was set.
  EXPECT_FLOAT_EQ(point->GetSectorEnd(), 1.0f + kTwoPi);
  EXPECT_EQ(point->GetSectorEndRaw(), 1.0f);
  point->SetSectorEnd(-1e30f);
  EXPECT_GE(point->GetSectorEnd(), point->GetSectorStart());
}

}  // namespace
}  // namespace weather_test
