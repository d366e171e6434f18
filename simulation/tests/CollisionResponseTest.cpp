// The collision pass and response: pairs with a boat only, wrecks above the wreck speed (with and
// without the racing rules, and their keep-clear exception), two boats pushed apart and slowed,
// a boat sliding past a small mark, a boat stopped by a large fixed obstacle, and pairs skipped
// for a missing behaviour.
#include "simulation/collision/CollisionResponse.h"

#include <gtest/gtest.h>

#include <cmath>

#include "simulation/boat/CBateau.h"
#include "simulation/collision/CCollisionDataCache.h"
#include "simulation/tests/CollisionTestSupport.h"

namespace {

using namespace collision_test;

constexpr float kSecondMs = 1000.0f;
const CVect3 kBoatHalf{1.0f, 1.0f, 2.5f};

class CollisionResponseTest : public CollisionFixture {
 protected:
  void SetUp() override {
    CollisionFixture::SetUp();
    simulation::Install<simulation::RulesLink>(&rules);
  }
  void TearDown() override {
    simulation::Install<simulation::RulesLink>(nullptr);
    CollisionFixture::TearDown();
    CBateau::ClearBoats();
  }

  // A boat with its hull box and collision behaviour (kind 1), and a rules state when asked.
  CBateau* Boat(const CVect3& position, bool withState = true) {
    auto* boat = Place<CBateau>(position);
    AddBox(*FrameOf(boat), CVect3(), kBoatHalf);
    boats.push_back(Collide(boat, CBhvCollision::kBoat));
    if (withState) rules.AddBoatCache(boat);
    return boat;
  }
  // Moves the object to `to` over one second and lets its behaviours measure that.
  static void Move(CObjQRN* object, const CVect3& to) {
    framework::TheGameClock().FrameTime = static_cast<std::int32_t>(kSecondMs);
    FrameOf(object)->SetPosition(to, framework::kWorldFrame, false);
    object->ProcessBehaviours();
  }
  // The pass with a frame of no duration: pushes without the closing-motion share.
  bool Pass() {
    framework::TheGameClock().FrameTime = 0;
    return manager->Update();
  }
  static float ClosingSpeed(const CBhvCollision* a, const CBhvCollision* b) {
    const CVect3 d = b->GetVelocity() * 0.514f - a->GetVelocity() * 0.514f;
    return std::sqrt(d.LengthSquared());
  }

  RulesDouble rules;
  std::vector<CBhvCollision*> boats;
};

TEST_F(CollisionResponseTest, ClosingJustAboveTheWreckSpeedWrecksTheFirstBoatAndPushesNothing) {
  CBateau* a = Boat(CVect3());
  CBateau* b = Boat(CVect3(0, 0, 14.0f));
  Move(b, CVect3(0, 0, 3.99f));  // 10.01 m/s towards a
  ASSERT_GT(ClosingSpeed(boats[0], boats[1]), 10.0f);
  ASSERT_TRUE(Pass());
  EXPECT_TRUE(a->IsCapsized());
  EXPECT_FALSE(b->IsCapsized());
  EXPECT_EQ(rules.exitReasons[rules.FindBoatCache(a)], 1);
  EXPECT_EQ(rules.out.count(rules.FindBoatCache(a)), 1u);
  EXPECT_EQ(boats[0]->GetKind(), CBhvCollision::kObstacle) << "a capsized boat is an obstacle";
  EXPECT_EQ(PositionOf(a).z, 0.0f);
  EXPECT_EQ(PositionOf(b).z, 3.99f);
  // Both record the contact.
  EXPECT_EQ(manager->FindDataCache(a)->GetContacts().GetCount(), 1);
  EXPECT_EQ(manager->FindDataCache(b)->GetContacts()[0], boats[0]);
}

TEST_F(CollisionResponseTest, ABoatTheOtherMustKeepClearOfIsNotWreckedAndNothingIsPushed) {
  CBateau* a = Boat(CVect3());
  CBateau* b = Boat(CVect3(0, 0, 14.0f));
  rules.keepClear.insert({rules.FindBoatCache(a), rules.FindBoatCache(b)});
  Move(b, CVect3(0, 0, 3.99f));
  ASSERT_TRUE(Pass());
  EXPECT_FALSE(a->IsCapsized());
  EXPECT_FALSE(b->IsCapsized());
  EXPECT_EQ(PositionOf(a).z, 0.0f);
}

TEST_F(CollisionResponseTest, WithoutRulesStatesTwoBoatsAreNotWrecked) {
  CBateau* a = Boat(CVect3(), false);
  CBateau* b = Boat(CVect3(0, 0, 14.0f), false);
  Move(b, CVect3(0, 0, 3.99f));
  ASSERT_TRUE(Pass());
  EXPECT_FALSE(a->IsCapsized());
  EXPECT_FALSE(b->IsCapsized());
}

TEST_F(CollisionResponseTest, AtTheWreckSpeedBothArePushedApartAndTheOneDrivingInSlows) {
  CBateau* a = Boat(CVect3());
  CBateau* b = Boat(CVect3(0, 0, 14.0f));
  Move(b, CVect3(0, 0, 4.0f));
  a->ProcessBehaviours();
  const float closing = ClosingSpeed(boats[0], boats[1]);
  for (CBhvCollision* boat : boats) boat->SetWreckSpeed(closing);
  b->SetSpeed(19.0f);
  a->SetSpeed(3.0f);
  ASSERT_TRUE(Pass());
  EXPECT_FALSE(a->IsCapsized());
  EXPECT_FALSE(b->IsCapsized());
  EXPECT_NEAR(PositionOf(a).z, -0.8f, 1e-5f);
  EXPECT_NEAR(PositionOf(b).z, 4.8f, 1e-5f);
  const float measured = std::sqrt(boats[1]->GetVelocity().LengthSquared());
  EXPECT_NEAR(b->GetSpeed(), 0.2f * measured, 1e-4f) << "20 % of its measured speed in knots";
  EXPECT_EQ(a->GetSpeed(), 3.0f) << "a was not moving towards b";
}

TEST_F(CollisionResponseTest, ABoatSlidesSidewaysPastASmallMarkKeepingItsSpeed) {
  CBateau* boat = Boat(CVect3(0, 0, -1.0f));
  CObjQRN* mark = Place(CVect3(1.0f, 0, 2.0f));
  AddBox(*FrameOf(mark), CVect3(), CVect3(0.5f, 0.5f, 0.5f));
  Collide(mark, CBhvCollision::kMark);
  Move(boat, CVect3());  // heading +z
  boat->SetSpeed(5.0f);
  ASSERT_TRUE(Pass());
  EXPECT_NEAR(PositionOf(boat).x, -0.025f, 1e-6f) << "5 % of the mark's half extent, away from it";
  EXPECT_NEAR(PositionOf(boat).z, 0.0f, 1e-6f);
  EXPECT_EQ(boat->GetSpeed(), 5.0f);
  EXPECT_FALSE(boat->IsCapsized());
}

struct ObstacleCase {
  const char* name;
  CVect3 from;          // the boat moves from here to the origin in one second
  float expectedSpeed;  // of its speed of 2 knots
};

class LargeObstacleTest : public CollisionResponseTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(LargeObstacleTest, ABoatIsPushedOffALargeFixedObstacleAndSlowedOrStopped) {
  const ObstacleCase c = GetParam();
  CBateau* boat = Boat(c.from);
  CObjQRN* rock = Place(CVect3(0, 0, -5.0f));
  AddBox(*FrameOf(rock), CVect3(), CVect3(4.0f, 4.0f, 4.0f));
  Collide(rock, CBhvCollision::kObstacle);
  Move(boat, CVect3());
  boat->SetSpeed(2.0f);
  ASSERT_TRUE(Pass());
  EXPECT_NEAR(boat->GetSpeed(), c.expectedSpeed, 1e-6f);
  EXPECT_NEAR(PositionOf(boat).z, 0.8f, 1e-5f) << "pushed 0.8 m off the rock";
  EXPECT_FALSE(boat->IsCapsized());
}

// Driving into it the boat keeps 20 %; passing along it the boat takes the smaller of the rock's
// speed (0) and 1.2 times its own.
INSTANTIATE_TEST_SUITE_P(Headings, LargeObstacleTest,
                         ::testing::Values(ObstacleCase{"Into", {0, 0, 1.0f}, 0.4f},
                                           ObstacleCase{"Along", {-1.0f, 0, 0}, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollisionResponseTest, ABoatHittingAnObstacleTooFastIsWreckedEvenWithoutRules) {
  simulation::Install<simulation::RulesLink>(nullptr);
  CBateau* boat = Boat(CVect3(0, 0, -20.0f), false);
  CObjQRN* rock = Place(CVect3(0, 0, 4.0f));
  AddBox(*FrameOf(rock), CVect3(), CVect3(2.0f, 2.0f, 2.0f));
  Collide(rock, CBhvCollision::kObstacle);
  Move(boat, CVect3());
  boat->SetSpeed(30.0f);  // knots along its movement: above the rock's 10
  ASSERT_TRUE(Pass());
  EXPECT_TRUE(boat->IsCapsized());
}

TEST_F(CollisionResponseTest, PairsWithoutABoatOrWithoutACollisionBehaviourAreSkipped) {
  CObjQRN* first = Place(CVect3());
  CObjQRN* second = Place(CVect3());
  for (CObjQRN* mark : {first, second}) {
    AddBox(*FrameOf(mark), CVect3(), CVect3(1, 1, 1));
    Collide(mark, CBhvCollision::kMark);
  }
  auto* bare = Place<CBateau>(CVect3());
  AddBox(*FrameOf(bare), CVect3(), kBoatHalf);
  manager->Register(bare);
  ASSERT_TRUE(Pass());
  EXPECT_EQ(manager->FindDataCache(first)->GetContacts().GetCount(), 0);
  EXPECT_EQ(manager->FindDataCache(bare)->GetContacts().GetCount(), 0);

  manager->SetStarted(false);
  EXPECT_FALSE(manager->Update());
}

}  // namespace
