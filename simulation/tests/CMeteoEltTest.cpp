// Weather zones: the rectangle and the zone's own wind, scaling a zone with its points, zones
// never turning, and a drifting zone without a box.
#include <gtest/gtest.h>

#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "simulation/tests/WeatherTestSupport.h"

namespace weather_test {
namespace {

using MeteoEltTest = WeatherFixture;

// The zone covers x from 100 to 150 and z from 200 to 250. GetWindAt fills both outputs even when
// it answers 0, so a caller must test the result to know whether the spot was inside.
// GetWindDirectionAt differs: outside, it leaves its output untouched.
TEST_F(MeteoEltTest, OutsideItsRectangleAZoneAnswersItsBaseWindAndZero) {
  CMeteoElt* zone = PlaceZone(Root(), CMeteoElt::kModeReplacing, 7.0f, 2.0f, 100.0f, 200.0f, 50.0f);
  float direction = 0.0f;
  float speed = 0.0f;
  EXPECT_EQ(zone->GetWindAt(99.0f, 210.0f, &direction, &speed), 0);
  EXPECT_EQ(speed, 7.0f);
  EXPECT_EQ(direction, 2.0f);
  // Inside, without points, the zone's own wind (weighed 0.1 against a total of 0.00001); both
  // edges count.
  EXPECT_EQ(zone->GetWindAt(150.0f, 250.0f, &direction, &speed), 1);
  // The small starting total keeps the division away from zero and costs a little speed: 7 * 0.1 /
  // 0.10001 is about 6.9993. The direction does not suffer, since its sine and cosine parts shrink
  // alike.
  EXPECT_FLOAT_EQ(speed, 7.0f * 0.1f / 0.10001f);
  EXPECT_NEAR(direction, 2.0f, 1e-4f);
  float kept = -1.0f;
  EXPECT_EQ(zone->GetWindDirectionAt(151.0f, 250.0f, &kept), 0);
  EXPECT_EQ(kept, -1.0f);
}

TEST_F(MeteoEltTest, ZoneWithoutFrameAnswersAsAnEmptyZone) {
  NodRef<CMeteoElt> zone = NodRef<CMeteoElt>::Adopt(new CMeteoElt());
  float direction = 0.0f;
  float speed = 0.0f;
  EXPECT_EQ(zone->GetWindAt(0.0f, 0.0f, &direction, &speed), 0);
  EXPECT_EQ(speed, 10.0f);
  // The speed query gives the weighed mean, about 9.999, at a spot where GetWindAt has just
  // answered 0 with the plain base speed of 10.
  EXPECT_FLOAT_EQ(zone->GetWindSpeedAt(0.0f, 0.0f), 10.0f * 0.1f / 0.10001f);
  zone->Drift(5.0f, 1.0f, 1.0f);  // nothing to move
}

TEST_F(MeteoEltTest, ScalingAZoneByTwoScalesItsExtentsAndItsPoints) {
  CMeteoElt* zone = PlaceZone(Root(), CMeteoElt::kModeAdding, 5.0f, 0.0f, 100.0f, 100.0f, 100.0f);
  CMeteoPoint* point = Place(new CMeteoPoint(), FrameOf(zone), 110.0f, 120.0f);
  // Three different factors show which one counts: x rules both x and z, and y is put back to 1.
  const CVect3 twice(2.0f, 5.0f, 7.0f);
  FrameOf(zone)->SetScale(&twice, true);

  EXPECT_FLOAT_EQ(zone->GetExtentX(), 200.0f);
  EXPECT_FLOAT_EQ(zone->GetExtentZ(), 200.0f);
  CVect3 scale;
  zone->GetScale(&scale);
  EXPECT_EQ(scale.x, 2.0f);
  EXPECT_EQ(scale.y, 1.0f);
  EXPECT_EQ(scale.z, 2.0f);
  const CVect3 p = Position(point);
  // The point lay 10 and 20 from the zone's corner at (100, 100), so it ends 20 and 40 from it.
  EXPECT_NEAR(p.x, 120.0f, 1e-3f);
  EXPECT_NEAR(p.z, 140.0f, 1e-3f);
  // The core size is a squared distance, so it grows by 2 * 2, and the falloff shrinks by the same
  // factor. A spot 20 m away before and 40 m away after keeps its weight: (400 - 100) * 1 and
  // (1600 - 400) * 0.25 are both 300.
  EXPECT_FLOAT_EQ(point->GetCoreSize(), 400.0f);
  EXPECT_FLOAT_EQ(point->GetFalloff(), 0.25f);
}

TEST_F(MeteoEltTest, ZonesNeverTurn) {
  CMeteoElt* zone = PlaceZone(Root(), CMeteoElt::kModeAdding, 5.0f, 0.0f, 0.0f, 0.0f);
  FrameOf(zone)->SetAngles(0.1f, 0.7f, 0.2f, -1, true);
  CVect3 angles;
  FrameOf(zone)->GetAngles(&angles, -1);
  EXPECT_EQ(angles.x, 0.0f);
  EXPECT_EQ(angles.y, 0.0f);
  EXPECT_EQ(angles.z, 0.0f);
}

TEST_F(MeteoEltTest, DriftingZoneWithoutABoxOnlyDriftsWithTheWind) {
  CMeteoElt* zone = PlaceZone(Root(), CMeteoElt::kModeAdding, 5.0f, 0.0f, 0.0f, 0.0f);
  zone->SetDrift(true, 0, 60.0f, 0.0f);
  zone->SetDriftOffset(2.0f);
  SetClock(1000, 0);
  // The clock step is 1 s, so k is the wind's 8 plus the drift offset 2. The zone moves by -k *
  // 0.5 in x and +k * 0.25 in z. Without a box the timer stays at 0.
  zone->Drift(8.0f, 0.5f, 0.25f);  // k = 10
  const CVect3 p = Position(zone);
  EXPECT_NEAR(p.x, -5.0f, 1e-4f);
  EXPECT_NEAR(p.z, 2.5f, 1e-4f);
  EXPECT_EQ(zone->GetTimer(), 0.0f);
}

TEST_F(MeteoEltTest, ModeAndKindColourTheMarker) {
  const NodRef<CObjGFX> marker = NodRef<CObjGFX>::Adopt(new CObjGFX());
  marker->AddPart(new CBoneGFX());
  const NodRef<CMeteoElt> zone = NodRef<CMeteoElt>::Adopt(new CMeteoElt());
  const NodRef<CMeteoView> view = NodRef<CMeteoView>::Adopt(new CMeteoView());
  struct Case {
    CMeteoBase* object;
    int value;
    framework::CVect4 colour;
  };
  const Case cases[] = {
      {zone.Get(), CMeteoElt::kModeReplacing, {1, 1, 0, 0}},   {zone.Get(), CMeteoElt::kModeAdding, {0, 0, 1, 0}},
      {zone.Get(), CMeteoElt::kModeAddingOther, {1, 0, 0, 0}}, {zone.Get(), 0, {0, 1, 0, 0}},
      {view.Get(), CMeteoView::kKindWind, {1, 1, 1, 0}},       {view.Get(), CMeteoView::kKindCurrent, {0, 1, 0, 0}},
      {view.Get(), CMeteoView::kKindNone, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The marker is attached before the setter runs, so the colour read below is the one for the
    // new value. It is removed at the end of the pass because the zone and the view share this one
    // marker.
    c.object->AddGraphic(marker.Get());
    if (c.object == zone.Get()) {
      zone->SetMode(c.value);
    } else {
      view->SetKind(c.value);
    }
    const framework::CVect4& colour = marker->GetFirstPart()->GetColour();
    EXPECT_EQ(colour.x, c.colour.x) << c.value;
    EXPECT_EQ(colour.y, c.colour.y) << c.value;
    EXPECT_EQ(colour.z, c.colour.z) << c.value;
    EXPECT_EQ(colour.w, c.colour.w) << c.value;
    c.object->RemoveGraphic(marker.Get());
  }
}

}  // namespace
}  // namespace weather_test
