// The oriented-box test of the collision pass: boxes placed by their frames, touching faces,
// boxes apart along one axis only, and a pair that only an edge-cross axis separates.
#include "simulation/collision/BoxOverlap.h"

#include <gtest/gtest.h>

#include <numbers>

#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/NodRef.h"

namespace {

using framework::CVect3;
using simulation::BoxesOverlap;
using simulation::OrientedBox;
using simulation::PlaceBox;

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 4.0f;

// A unit box (corners (1, 1, 1) and (-1, -1, -1)) on a frame at position with those angles.
OrientedBox UnitBoxAt(const CVect3& position, const CVect3& angles) {
  auto frame = NodRef<CGMRepere>::Adopt(new CGMRepere());
  frame->SetAngles(angles.x, angles.y, angles.z, -1, false);
  frame->SetPosition(position, framework::kWorldFrame, false);
  return PlaceBox(CVect3(1, 1, 1), CVect3(-1, -1, -1), *frame);
}

TEST(BoxOverlapTest, BoxesTouchingOnAFaceOverlapAndAnyGapSeparatesThem) {
  const OrientedBox a = UnitBoxAt(CVect3(), CVect3());
  EXPECT_TRUE(BoxesOverlap(a, UnitBoxAt(CVect3(2, 0, 0), CVect3())));
  EXPECT_TRUE(BoxesOverlap(a, UnitBoxAt(CVect3(0, -2, 0), CVect3())));
  EXPECT_FALSE(BoxesOverlap(a, UnitBoxAt(CVect3(2.01f, 0, 0), CVect3())));
  EXPECT_TRUE(BoxesOverlap(a, UnitBoxAt(CVect3(0.5f, 0.5f, 0.5f), CVect3())));
}

TEST(BoxOverlapTest, PlacingTakesTheCentreThroughTheFrameAndIgnoresItsScale) {
  auto frame = NodRef<CGMRepere>::Adopt(new CGMRepere());
  frame->SetPosition(CVect3(10, 0, 0), framework::kWorldFrame, false);
  const OrientedBox box = PlaceBox(CVect3(4, 2, 6), CVect3(2, -2, -2), *frame);
  EXPECT_NEAR(box.centre.x, 13.0f, 1e-5f);
  EXPECT_NEAR(box.centre.z, 2.0f, 1e-5f);
  EXPECT_EQ(box.half.x, 1.0f);
  EXPECT_EQ(box.half.y, 2.0f);
  EXPECT_EQ(box.half.z, 4.0f);
}

TEST(BoxOverlapTest, ATurnedBoxReachesFurtherAlongItsDiagonal) {
  const OrientedBox a = UnitBoxAt(CVect3(), CVect3());
  // Turned by 45 degrees about y, the second box reaches sqrt(2) along x.
  EXPECT_TRUE(BoxesOverlap(a, UnitBoxAt(CVect3(2.4f, 0, 0), CVect3(0, kQuarterTurn, 0))));
  EXPECT_FALSE(BoxesOverlap(a, UnitBoxAt(CVect3(2.4f, 0, 0), CVect3())));
}

TEST(BoxOverlapTest, BoxesApartOnlyAlongAnEdgeCrossAxisDoNotOverlap) {
  const OrientedBox yawed = UnitBoxAt(CVect3(), CVect3(0, kQuarterTurn, 0));
  const OrientedBox pitched = UnitBoxAt(CVect3(0, 0, 3.0f), CVect3(kQuarterTurn, 0, 0));
  EXPECT_FALSE(BoxesOverlap(yawed, pitched));
  EXPECT_FALSE(BoxesOverlap(pitched, yawed));
  // No face axis alone tells them apart: nearer they overlap.
  EXPECT_TRUE(BoxesOverlap(yawed, UnitBoxAt(CVect3(0, 0, 2.5f), CVect3(kQuarterTurn, 0, 0))));
}

}  // namespace
