// The collision pass and response: pairs with a boat only, wrecks above the wreck speed (with and
// without the racing rules, and their keep-clear exception), two boats pushed apart and slowed
// whatever the wreck decision, so that two boats sailing head-on never pass through each other and
// two overlapping boats at rest come apart without a push being taken for speed, a boat sliding
// past a small mark, a boat stopped by a large fixed obstacle, and pairs skipped for a missing
// behaviour.
#include "simulation/collision/CollisionResponse.h"

#include <gtest/gtest.h>

#include <cmath>

#include "simulation/boat/CBateau.h"
#include "simulation/collision/CCollisionDataCache.h"
#include "simulation/tests/CollisionTestSupport.h"
#include "simulation/tests/SimulationTestSupport.h"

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

TEST_F(CollisionResponseTest, ClosingJustAboveTheWreckSpeedWrecksTheFirstBoatAndStillPushesBothApart) {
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
  EXPECT_NEAR(PositionOf(a).z, -0.8f, 1e-5f);
  EXPECT_NEAR(PositionOf(b).z, 4.79f, 1e-5f);
  // Both record the contact.
  EXPECT_EQ(manager->FindDataCache(a)->GetContacts().GetCount(), 1);
  EXPECT_EQ(manager->FindDataCache(b)->GetContacts()[0], boats[0]);
}

TEST_F(CollisionResponseTest, ABoatTheOtherMustKeepClearOfIsNotWreckedYetBothArePushedApart) {
  CBateau* a = Boat(CVect3());
  CBateau* b = Boat(CVect3(0, 0, 14.0f));
  rules.keepClear.insert({rules.FindBoatCache(a), rules.FindBoatCache(b)});
  Move(b, CVect3(0, 0, 3.99f));
  ASSERT_TRUE(Pass());
  EXPECT_FALSE(a->IsCapsized());
  EXPECT_FALSE(b->IsCapsized());
  EXPECT_NEAR(PositionOf(a).z, -0.8f, 1e-5f);
  EXPECT_NEAR(PositionOf(b).z, 4.79f, 1e-5f);
}

TEST_F(CollisionResponseTest, WithoutRulesStatesTwoBoatsAreNotWreckedYetBothArePushedApart) {
  CBateau* a = Boat(CVect3(), false);
  CBateau* b = Boat(CVect3(0, 0, 14.0f), false);
  Move(b, CVect3(0, 0, 3.99f));
  ASSERT_TRUE(Pass());
  EXPECT_FALSE(a->IsCapsized());
  EXPECT_FALSE(b->IsCapsized());
  EXPECT_NEAR(PositionOf(a).z, -0.8f, 1e-5f);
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

// 20 m boats, 4 m in the beam.
const CVect3 kLongHullHalf{2.0f, 1.5f, 10.0f};

// Who must keep clear of whom: the racing rules' states of the two boats, and the boat (0 or 1)
// that gives way, -1 when none does.
struct HeadOnCase {
  const char* name;
  bool states;
  int giveWay;
};

class HeadOnTest : public CollisionResponseTest, public ::testing::WithParamInterface<HeadOnCase> {
 protected:
  // A 20 m boat on a frame at `position` heading `heading`, sailing 12 knots (6 m/s as the step
  // moves it) on a polar of 12 knots everywhere, without leeway.
  CBateau* Sailing(const CVect3& position, float heading, bool withState) {
    CBateau* boat = Place<CBateau>(position);
    AddBox(*FrameOf(boat), CVect3(), kLongHullHalf);
    boats.push_back(Collide(boat, CBhvCollision::kBoat));
    if (withState) rules.AddBoatCache(boat);
    FrameOf(boat)->SetAngles(0.0f, heading, 0.0f, -1, true);
    boat->SetHeading(heading);
    const auto everywhere = [](float, float) { return kKnots; };
    boat->AddPolar(simulation_test::MakePolar(1, {12.0f}, {0.0f, 3.1415927f, 6.2831855f}, everywhere).Get());
    boat->SetLeewayScale(0.0f);
    boat->SetSpeed(kKnots);
    return boat;
  }
  // One engine frame: each boat's step in a beam wind, the behaviour pass, the collision pass.
  void Frame(const std::vector<CBateau*>& sailing) {
    framework::TheGameClock().GameTime += kFrameMs;
    for (CBateau* boat : sailing) boat->StepPhysics(kWindDirection, kKnots);
    for (CBateau* boat : sailing) boat->ProcessBehaviours();
    ASSERT_TRUE(manager->Update());
  }

  static constexpr float kKnots = 12.0f;
  static constexpr std::int32_t kFrameMs = 20;
  // Across both courses: each sails on a beam reach.
  static constexpr float kWindDirection = 1.5707964f;
};

TEST_P(HeadOnTest, TwoBoatsSailingHeadOnAtSixMetresASecondEachNeverPassThroughEachOther) {
  const HeadOnCase c = GetParam();
  const std::vector<CBateau*> sailing{Sailing(CVect3(), 0.0f, c.states),
                                      Sailing(CVect3(0, 0, 40.0f), 3.1415927f, c.states)};
  if (c.giveWay >= 0) {
    // The stand-on boat's state lists the give-way boat among those that must keep clear of it.
    rules.keepClear.insert({rules.FindBoatCache(sailing[static_cast<std::size_t>(1 - c.giveWay)]),
                            rules.FindBoatCache(sailing[static_cast<std::size_t>(c.giveWay)])});
  }
  framework::TheGameClock().FrameTime = kFrameMs;
  int contactFrames = 0;
  float closest = 1e9f;
  // Ten seconds: without a push they would be 80 m past each other.
  for (int frame = 0; frame < 500; ++frame) {
    Frame(sailing);
    if (HasFatalFailure()) return;
    contactFrames += manager->FindDataCache(sailing[0])->GetContacts().GetCount() > 0 ? 1 : 0;
    // The second boat stays ahead of the first along the first's course, never half a hull into it.
    const float gap = PositionOf(sailing[1]).z - PositionOf(sailing[0]).z;
    closest = std::min(closest, gap);
    ASSERT_GT(gap, 10.0f) << "frame " << frame;
  }
  EXPECT_GT(contactFrames, 0) << "they met";
  EXPECT_LT(closest, 21.0f) << "bow to bow";
  for (int i = 0; i < 2; ++i) {
    const bool wrecked = sailing[static_cast<std::size_t>(i)]->IsCapsized();
    // A closing speed above the second's wreck speed puts the first boat alone to the test.
    EXPECT_EQ(wrecked, i == 0 && c.giveWay == 0) << "boat " << i;
  }
}

// Closing at 12 m/s, above both wreck speeds: without rules states nobody is wrecked; the first
// boat is not wrecked when the second must keep clear of it, and is when it must keep clear of the
// second.
INSTANTIATE_TEST_SUITE_P(Rules, HeadOnTest,
                         ::testing::Values(HeadOnCase{"WithoutRulesStates", false, -1},
                                           HeadOnCase{"SecondGivesWay", true, 1}, HeadOnCase{"FirstGivesWay", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollisionResponseTest, TwoOverlappingBoatsAtRestArePushedApartAndNeitherIsWrecked) {
  // Side by side, 3 m into each other's beam: one push of 1.6 m leaves them still touching.
  CBateau* a = Place<CBateau>(CVect3());
  CBateau* b = Place<CBateau>(CVect3(1.0f, 0, 0));
  for (CBateau* boat : {a, b}) {
    AddBox(*FrameOf(boat), CVect3(), kLongHullHalf);
    boats.push_back(Collide(boat, CBhvCollision::kBoat));
    rules.AddBoatCache(boat);
  }
  framework::TheGameClock().FrameTime = 20;
  int contactFrames = 0;
  for (int frame = 0; frame < 10; ++frame) {
    framework::TheGameClock().GameTime += 20;
    a->ProcessBehaviours();
    b->ProcessBehaviours();
    for (const CBhvCollision* measured : boats) {
      EXPECT_EQ(measured->GetVelocity().LengthSquared(), 0.0f) << "frame " << frame << ": a push is no motion";
    }
    ASSERT_TRUE(manager->Update());
    contactFrames += manager->FindDataCache(a)->GetContacts().GetCount() > 0 ? 1 : 0;
  }
  EXPECT_EQ(contactFrames, 2) << "two frames of pushes";
  EXPECT_GT(PositionOf(b).x - PositionOf(a).x, 4.0f) << "clear of each other";
  EXPECT_FALSE(a->IsCapsized());
  EXPECT_FALSE(b->IsCapsized());
  EXPECT_TRUE(rules.exitReasons.empty());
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
