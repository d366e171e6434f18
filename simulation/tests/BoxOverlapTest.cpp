// The oriented-box test of the collision pass: boxes placed by their frames, touching faces,
// boxes apart along one axis only, and a pair that only an edge-cross axis separates.
#include "simulation/collision/BoxOverlap.h"

#include <gtest/gtest.h>

#include <numbers>

#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/NodRef.h"
#include "simulation/tests/CollisionTestSupport.h"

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

// A box hierarchy: a frame carrying a box primitive of half extents half at the world position.
CGMRepere* BoxFrame(std::vector<NodRef<CGMRepere>>& roots, const CVect3& at, const CVect3& half) {
  roots.push_back(NodRef<CGMRepere>::Adopt(new CGMRepere()));
  roots.back()->SetPosition(at, framework::kWorldFrame, false);
  return collision_test::AddBox(*roots.back(), CVect3(), half);
}

TEST(BoxOverlapTest, TheHierarchyWalkAnswersWithThePartsOfEachLevel) {
  std::vector<NodRef<CGMRepere>> roots;
  CRepere* partA = nullptr;
  CRepere* partB = nullptr;
  // A: a large box with two child boxes, the second of which touches B; B: one box alone.
  CGMRepere* a = BoxFrame(roots, CVect3(), CVect3(10, 10, 10));
  collision_test::AddBox(*a, CVect3(-8, 0, 0), CVect3(1, 1, 1));
  CGMRepere* near = collision_test::AddBox(*a, CVect3(8, 0, 0), CVect3(1, 1, 1));
  CGMRepere* b = BoxFrame(roots, CVect3(10, 0, 0), CVect3(1.5f, 1, 1));
  ASSERT_TRUE(simulation::TestHierarchyOverlap(a, b, &partA, &partB));
  EXPECT_EQ(partA, near);
  EXPECT_EQ(partB, b);

  // A childless box against B with a child that has children: the deepest touching pair.
  CGMRepere* single = BoxFrame(roots, CVect3(0, 30, 0), CVect3(2, 2, 2));
  CGMRepere* tree = BoxFrame(roots, CVect3(0, 30, 0), CVect3(10, 10, 10));
  CGMRepere* middle = collision_test::AddBox(*tree, CVect3(), CVect3(5, 5, 5));
  collision_test::AddBox(*middle, CVect3(4, 0, 0), CVect3(1, 1, 1));
  CGMRepere* leaf = collision_test::AddBox(*middle, CVect3(1, 0, 0), CVect3(1, 1, 1));
  ASSERT_TRUE(simulation::TestHierarchyOverlap(single, tree, &partA, &partB));
  EXPECT_EQ(partA, single);
  EXPECT_EQ(partB, leaf);

  // Both with children: the children of this level, however deep the touch.
  CGMRepere* other = BoxFrame(roots, CVect3(0, 30, 0), CVect3(10, 10, 10));
  CGMRepere* otherChild = collision_test::AddBox(*other, CVect3(1, 0, 0), CVect3(2, 2, 2));
  collision_test::AddBox(*otherChild, CVect3(1, 0, 0), CVect3(1, 1, 1));
  ASSERT_TRUE(simulation::TestHierarchyOverlap(tree, other, &partA, &partB));
  EXPECT_EQ(partA, middle);
  EXPECT_EQ(partB, otherChild);

  // Apart: nothing.
  CGMRepere* far = BoxFrame(roots, CVect3(100, 0, 0), CVect3(1, 1, 1));
  EXPECT_FALSE(simulation::TestHierarchyOverlap(a, far, &partA, &partB));
  EXPECT_EQ(partA, nullptr);
  EXPECT_EQ(partB, nullptr);
}

}  // namespace
