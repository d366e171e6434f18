// Drifting gust zones: placed at random in their box by the drift seed (as if already drifted
// for their initial age), growing over 15 s, holding, fading over the last 15 s of the period and
// jumping to a new place at a hundredth of their size; their places kept for a race restart.
#include <gtest/gtest.h>

#include "engine3d/primitives/CPrimitiveBox.h"
#include "simulation/tests/WeatherTestSupport.h"

namespace weather_test {
namespace {

constexpr std::int32_t kBoxId = 500;
constexpr float kBoxX = 1000.0f;
constexpr float kBoxHalf = 100.0f;

class WeatherDriftTest : public WeatherFixture {
 protected:
  void SetUp() override {
    WeatherFixture::SetUp();
    view = PlaceView(CMeteoView::kKindWind, 10.0f, 1.0f);
    CMeteoView::ShiftSettings shifts;
    shifts.on = false;
    view->SetShiftSettings(shifts);
    auto* box = new CPrimitiveBox();
    box->SetId(kBoxId);  // the zone finds it by id once its frame joins the scene
    Place(box, Root(), kBoxX, 0.0f);
    box->SetBox(CVect3(kBoxHalf, 10.0f, kBoxHalf), CVect3(-kBoxHalf, -10.0f, -kBoxHalf));
    zone = PlaceZone(FrameOf(view), CMeteoElt::kModeAdding, 5.0f, 1.0f, 0.0f, 0.0f);
    SetClock(1000, 1000);
  }
  bool InBox(const CVect3& p) const {
    return p.x >= kBoxX - kBoxHalf && p.x <= kBoxX + kBoxHalf && p.z >= -kBoxHalf && p.z <= kBoxHalf;
  }
  float ZoneScale() const {
    CVect3 scale;
    zone->GetScale(&scale);
    return scale.x;
  }
  // The zone's place after its first placement with that seed.
  CVect3 PlacedWith(std::uint32_t seed) {
    zone->RestorePosition();
    simulation::SetDriftSeed(seed);
    view->Step();
    return Position(zone);
  }

  CMeteoView* view = nullptr;
  CMeteoElt* zone = nullptr;
};

TEST_F(WeatherDriftTest, AZoneOfPeriodSixtyGrowsHoldsFadesAndJumps) {
  zone->SetDrift(true, kBoxId, 60.0f, 0.0f);
  simulation::SetDriftSeed(42);
  view->Step();
  ASSERT_TRUE(InBox(Position(zone))) << Position(zone).x << " " << Position(zone).z;
  EXPECT_EQ(zone->GetTimer(), 0.0f);
  EXPECT_EQ(zone->GetExtentX(), 100.0f);

  struct Sample {
    int second;
    float scale;
  };
  const Sample samples[] = {{1, 1.0f / 15.0f},   {5, 5.0f / 15.0f},   {14, 14.0f / 15.0f},
                            {15, 14.0f / 15.0f}, {30, 14.0f / 15.0f}, {45, 14.0f / 15.0f},
                            {50, 10.0f / 15.0f}, {59, 1.0f / 15.0f},  {60, 0.01f}};
  int second = 0;
  for (const Sample& s : samples) {
    while (second < s.second) {
      view->Step();
      ++second;
    }
    EXPECT_NEAR(ZoneScale(), s.scale, 1e-4f) << s.second;
    EXPECT_NEAR(zone->GetExtentX(), 100.0f * s.scale, 1e-2f) << s.second;
  }
  // It has drifted away downwind, then jumps back into its box at a hundredth of its size.
  EXPECT_FALSE(InBox(Position(zone)));
  view->Step();
  EXPECT_TRUE(InBox(Position(zone)));
  EXPECT_EQ(zone->GetTimer(), 0.0f);
  EXPECT_NEAR(ZoneScale(), 0.01f, 1e-6f);
}

TEST_F(WeatherDriftTest, EqualDriftSeedsPlaceTheZoneAlike) {
  zone->SetDrift(true, kBoxId, 60.0f, 0.0f);
  const CVect3 first = PlacedWith(42);
  const CVect3 again = PlacedWith(42);
  const CVect3 other = PlacedWith(43);
  EXPECT_EQ(first.x, again.x);
  EXPECT_EQ(first.z, again.z);
  EXPECT_TRUE(first.x != other.x || first.z != other.z);
}

TEST_F(WeatherDriftTest, AZoneIsFirstPlacedAsIfItHadDriftedItsInitialAge) {
  zone->SetDrift(true, kBoxId, 60.0f, 0.0f);
  const CVect3 young = PlacedWith(7);
  zone->SetDrift(true, kBoxId, 60.0f, 20.0f);
  const CVect3 old = PlacedWith(7);
  const float g = view->GetSpeed() * 20.0f * 0.5f;
  EXPECT_NEAR(old.x - young.x, -std::sin(view->GetDirection()) * g, 0.05f);
  EXPECT_NEAR(old.z - young.z, std::cos(view->GetDirection()) * g, 0.05f);
  EXPECT_EQ(zone->GetTimer(), 20.0f);
}

TEST_F(WeatherDriftTest, ARestartPutsTheZonesBackAndPlacesThemAgain) {
  zone->SetDrift(true, kBoxId, 60.0f, 0.0f);
  simulation::SetDriftSeed(42);
  view->Step();
  view->SaveMovingPositions();
  const CVect3 saved = Position(zone);
  for (int i = 0; i < 10; ++i) view->Step();
  ASSERT_NE(Position(zone).x, saved.x);
  view->RestoreMovingPositions();
  EXPECT_EQ(Position(zone).x, saved.x);
  EXPECT_EQ(Position(zone).z, saved.z);
  EXPECT_EQ(zone->GetTimer(), 0.0f);
  simulation::SetDriftSeed(42);
  view->Step();
  EXPECT_EQ(Position(zone).x, saved.x);
}

TEST_F(WeatherDriftTest, ABoxThatIsNoBoxPrimitiveIsNoDriftBox) {
  auto* notABox = new CMeteoPoint();
  notABox->SetId(kBoxId + 1);
  Place(notABox, Root(), 0.0f, 0.0f);
  zone->SetDrift(true, kBoxId + 1, 60.0f, 0.0f);
  view->Step();
  EXPECT_EQ(zone->GetTimer(), 0.0f);
  EXPECT_FALSE(InBox(Position(zone)));
}

}  // namespace
}  // namespace weather_test
