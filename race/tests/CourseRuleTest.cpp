// The course rule: the start judged against the line and the signal (a start recorded once, an
// early start penalised and cleared by dipping back in a match race or round an end in a fleet
// race), marks rounded on their side lap after lap (the final lap's last mark skipped unless it
// ends the finish line), the finish held by a pending turn penalty, ranks in crossing order, and
// boats out of the race by a capsize coming back when righted.
#include <gtest/gtest.h>

#include "race/tests/RulesFixture.h"

namespace rules_test {
namespace {

// The fixture's course: line along x from -100 to 100 (course side +z), mark 1 at (0, 500), mark
// 2 at (0, -200), both left to side 1: a boat rounds mark 1 coming up its east side (+x) and
// crossing north of it to the west.
const std::vector<CVect3> kRoundMarkOne{
    {50.0f, 0.0f, 460.0f}, {50.0f, 0.0f, 560.0f}, {-50.0f, 0.0f, 560.0f}, {-50.0f, 0.0f, 460.0f}};
// From north of the line, round its western end, come in behind it and cross it northwards.
const std::vector<CVect3> kFinishFromTheWest{
    {-150.0f, 0.0f, 20.0f}, {-150.0f, 0.0f, -30.0f}, {-50.0f, 0.0f, -30.0f}, {-50.0f, 0.0f, 30.0f}};

std::vector<CVect3> Join(std::initializer_list<std::vector<CVect3>> parts) {
  std::vector<CVect3> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class CourseRuleTest : public RulesFixture {
 protected:
  // A boat behind the line heading for it, the signal given.
  CBateau* StartedBoat(float x = 50.0f) {
    auto* boat = AddBoat(CVect3(x, 0.0f, -30.0f), 0.0f);
    Run(1100);
    EXPECT_TRUE(course->Course().IsStarted());
    Sail({{boat, {CVect3(x, 0.0f, 20.0f)}, 5.0f}});
    EXPECT_TRUE(Cache(boat).IsStartedCorrectly());
    return boat;
  }
};

TEST_F(CourseRuleTest, CrossingTheLineAfterTheSignalStartsTheBoatOnce) {
  MakeCourse();
  auto* boat = AddBoat(CVect3(50.0f, 0.0f, -30.0f), 0.0f);
  Frame();
  EXPECT_EQ(Cache(boat).GetStartState(), CISAFDataCache::kBehindStartLine);
  EXPECT_NEAR(Cache(boat).GetStartLineDistance(), 25.0f, 1e-3f) << "from the bow ahead to the line";
  Run(1100);
  int records = 0;
  Sail({{boat, {CVect3(50.0f, 0.0f, 100.0f)}, 3.0f}}, [&] { records += Cache(boat).IsStartRecorded() ? 1 : 0; });
  EXPECT_EQ(records, 1);
  EXPECT_EQ(Cache(boat).GetStartState(), CISAFDataCache::kStarted);
  EXPECT_TRUE(Cache(boat).IsStartedCorrectly());
  EXPECT_EQ(Cache(boat).GetSequenceStart(), static_cast<std::uint32_t>(course->Course().GetStartSequenceTime()));
  EXPECT_EQ(Cache(boat).CountPenalties(), 0);
  EXPECT_EQ(Cache(boat).GetNextMarkNumber(), 1);
}

TEST_F(CourseRuleTest, AnEarlyStartIsPenalisedAndClearedByDippingBackInAMatchRaceOrRoundAnEndInAFleetRace) {
  for (const bool matchRace : {true, false}) {
    SCOPED_TRACE(matchRace ? "match race" : "fleet race");
    // A start delay under a minute: the final minute from the first frame on.
    MakeCourse(2, 30000);
    rules->SetMatchRace(matchRace);
    auto* boat = AddBoat(CVect3(0.0f, 0.0f, -30.0f), 0.0f);
    Sail({{boat, {CVect3(0.0f, 0.0f, 10.0f)}, 5.0f}});
    ASSERT_FALSE(course->Course().IsStarted());
    EXPECT_EQ(Cache(boat).GetStartState(), CISAFDataCache::kOverStartLine);
    CISAFPenalty* penalty = Cache(boat).FindPenalty(CISAFPenalty::kStartLine);
    ASSERT_NE(penalty, nullptr);
    EXPECT_TRUE(penalty->active);
    EXPECT_EQ(Cache(boat).CountPenalties(), 1) << "one penalty however long it stays over";
    // Back wholly behind the line between its ends.
    Sail({{boat, {CVect3(0.0f, 0.0f, -20.0f)}, 5.0f}});
    EXPECT_EQ(penalty->done, matchRace);
    EXPECT_EQ(Cache(boat).GetStartState(),
              matchRace ? CISAFDataCache::kBehindStartLine : CISAFDataCache::kOverStartLine);
    if (!matchRace) {
      // Out round the end and back in from behind.
      Sail({{boat, {CVect3(150.0f, 0.0f, 20.0f), CVect3(150.0f, 0.0f, -30.0f), CVect3(50.0f, 0.0f, -30.0f)}, 5.0f}});
      EXPECT_TRUE(penalty->done);
      EXPECT_EQ(Cache(boat).GetStartState(), CISAFDataCache::kBehindStartLine);
    }
    // After the signal the start counts.
    Run(30000);
    Sail({{boat, {CVect3(PositionOf(boat).x, 0.0f, 20.0f)}, 5.0f}});
    EXPECT_TRUE(Cache(boat).IsStartedCorrectly());
    DeleteBoat(boat);
  }
}

TEST_F(CourseRuleTest, ABoatOnTheCourseSideWithoutAStartAfterTheSignalGetsAStartLinePenalty) {
  MakeCourse();
  auto* boat = AddBoat(CVect3(200.0f, 0.0f, 30.0f), 0.0f);
  Run(1100);
  Sail({{boat, {CVect3(50.0f, 0.0f, 30.0f)}, 5.0f}});
  EXPECT_EQ(Cache(boat).GetStartState(), CISAFDataCache::kOverStartLine);
  EXPECT_NE(Cache(boat).FindPenalty(CISAFPenalty::kStartLine), nullptr);
  EXPECT_FALSE(Cache(boat).IsStartedCorrectly());
}

TEST_F(CourseRuleTest, TheFinalLapsLastMarkIsSkippedUnlessItEndsTheFinishLine) {
  struct Case {
    int laps;
    bool lastMarkEndsFinish;
    bool finishing;
  };
  for (const Case& c : {Case{1, false, true}, Case{2, false, false}, Case{1, true, false}}) {
    SCOPED_TRACE(std::to_string(c.laps) + (c.lastMarkEndsFinish ? " laps, mark 2 ends the finish line" : " laps"));
    course = std::make_unique<test_support::CourseOnFrame>();
    course->AddLineEnd(CVect3(100.0f, 0.0f, 0.0f), 0, true, !c.lastMarkEndsFinish);
    course->AddLineEnd(CVect3(-100.0f, 0.0f, 0.0f), 1);
    course->AddMark(CVect3(0.0f, 0.0f, 500.0f), 1);
    course->Add(CVect3(0.0f, 0.0f, -200.0f), [&](CEltParcours& e) {
      e.SetMark(true, 2, 1);
      e.SetFinishEnd(c.lastMarkEndsFinish, 0);
    });
    course->Course().SetLaps(c.laps);
    rules->Start();
    race.session->elapsedRaceTime = 0.0f;
    CBateau* boat = StartedBoat();
    EXPECT_EQ(Cache(boat).GetLegsDone(), 1);
    int changes = 0;
    Sail({{boat, kRoundMarkOne, 5.0f}}, [&] { changes += Cache(boat).HasMarkChanged() ? 1 : 0; });
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Cache(boat).IsFinishing(), c.finishing);
    EXPECT_EQ(Cache(boat).GetNextMarkNumber(), c.finishing ? 1 : 2);
    EXPECT_EQ(Cache(boat).GetLegsDone(), 2);
    DeleteBoat(boat);
  }
}

TEST_F(CourseRuleTest, AMarkPassedTheWrongWayIsNotRounded) {
  MakeCourse(1);
  CBateau* boat = StartedBoat();
  // Up the west side and across the top to the east: mark 1 left on the wrong side.
  Sail({{boat, {{-50.0f, 0.0f, 460.0f}, {-50.0f, 0.0f, 560.0f}, {50.0f, 0.0f, 560.0f}, {50.0f, 0.0f, 460.0f}}, 5.0f}});
  EXPECT_FALSE(Cache(boat).IsFinishing());
  EXPECT_EQ(Cache(boat).GetNextMarkNumber(), 1);
  // Back across the top undoes the wrong passage; round the mark's south side and across the top
  // the right way rounds it.
  Sail({{boat, {{50.0f, 0.0f, 560.0f}, {-50.0f, 0.0f, 560.0f}}, 5.0f}});
  EXPECT_FALSE(Cache(boat).IsFinishing());
  Sail({{boat, {{-50.0f, 0.0f, 400.0f}, {50.0f, 0.0f, 400.0f}}, 5.0f}});
  EXPECT_FALSE(Cache(boat).IsFinishing());
  Sail({{boat, {{50.0f, 0.0f, 560.0f}, {-50.0f, 0.0f, 560.0f}}, 5.0f}});
  EXPECT_TRUE(Cache(boat).IsFinishing());
}

TEST_F(CourseRuleTest, APendingTurnPenaltyHoldsTheFinishUntilTheTurnsAreDoneAndTheLineCrossedAgain) {
  MakeCourse(1);
  CBateau* boat = StartedBoat();
  Sail({{boat, kRoundMarkOne, 5.0f}});
  ASSERT_TRUE(Cache(boat).IsFinishing());
  ASSERT_TRUE(rules->AddPenalty(&Cache(boat), CISAFPenalty::kOneTurn, false));
  Sail({{boat, kFinishFromTheWest, 5.0f}});
  EXPECT_EQ(Cache(boat).GetFinishState(), CISAFDataCache::kPastFinishPenalised);
  EXPECT_EQ(Cache(boat).GetFinishingRank(), 0);
  // Back to the approach side, the turn, and across again.
  Sail({{boat, {{-50.0f, 0.0f, -30.0f}}, 5.0f}});
  EXPECT_EQ(Cache(boat).GetFinishState(), CISAFDataCache::kApproachingFinish);
  Cache(boat).GetPenalty(0)->BeginTurn();
  const float heading = boat->GetHeading();
  for (int degrees = 10; degrees <= 370; degrees += 10) {
    Turn(boat, heading + static_cast<float>(degrees) * kDegree);
    Frame();
  }
  ASSERT_EQ(Cache(boat).CountPenalties(), 0);
  Sail({{boat, {{-50.0f, 0.0f, 30.0f}}, 5.0f}});
  Frame();
  EXPECT_TRUE(Cache(boat).IsFinishComplete());
  EXPECT_EQ(Cache(boat).GetFinishingRank(), 1);
  EXPECT_FALSE(Cache(boat).IsRacing());
  EXPECT_TRUE(boat->IsFinished());
  EXPECT_EQ(rules->GetBoatAtRank(1), boat);
}

TEST_F(CourseRuleTest, BoatsRankInTheOrderTheyCrossTheFinish) {
  MakeCourse(1);
  auto* first = AddBoat(CVect3(-40.0f, 0.0f, -30.0f), 0.0f);
  auto* second = AddBoat(CVect3(-20.0f, 0.0f, -30.0f), 0.0f);
  auto* third = AddBoat(CVect3(0.0f, 0.0f, -30.0f), 0.0f);
  Run(1100);
  std::vector<Route> routes;
  float step = 6.0f;
  for (CBateau* boat : {first, second, third}) {
    const float x = PositionOf(boat).x;
    routes.push_back({boat, Join({{CVect3(x, 0.0f, 20.0f)}, kRoundMarkOne, kFinishFromTheWest}), step});
    step -= 1.0f;
  }
  Sail(routes);
  Frame();
  for (CBateau* boat : {first, second, third}) {
    EXPECT_TRUE(Cache(boat).IsFinishComplete()) << boat->GetName();
    EXPECT_TRUE(boat->IsFinished());
  }
  EXPECT_EQ(rules->GetBoatAtRank(1), first);
  EXPECT_EQ(rules->GetBoatAtRank(2), second);
  EXPECT_EQ(rules->GetBoatAtRank(3), third);
  EXPECT_EQ(rules->GetBoatAtRank(4), nullptr);
  EXPECT_LT(Cache(first).GetFinishTime(), Cache(third).GetFinishTime());
}

TEST_F(CourseRuleTest, ACapsizedBoatLeavesTheRaceAndRejoinsOnceRightedUnlessExcluded) {
  MakeCourse();
  auto* capsized = AddBoat(CVect3(50.0f, 0.0f, -30.0f), 0.0f);
  auto* wrecked = AddBoat(CVect3(-50.0f, 0.0f, -30.0f), 0.0f);
  auto* excluded = AddBoat(CVect3(0.0f, 0.0f, -60.0f), 0.0f);
  Frame();
  capsized->SetCapsized(true, true);
  // A wreck as the collision response reports it; an exclusion for penalised collisions.
  wrecked->SetCapsized(true, true);
  rules->SetExitReason(&Cache(wrecked), CISAFDataCache::kWrecked);
  rules->SetOutOfRace(&Cache(wrecked));
  excluded->SetCapsized(true, true);
  Cache(excluded).MarkOut(CISAFDataCache::kCollisions);
  Frame();
  for (CBateau* boat : {capsized, wrecked, excluded}) {
    EXPECT_TRUE(Cache(boat).IsOut()) << boat->GetName();
    EXPECT_FALSE(Cache(boat).IsRacing()) << boat->GetName();
    EXPECT_TRUE(Cache(boat).HasOutChanged()) << boat->GetName();
  }
  EXPECT_EQ(Cache(capsized).GetOutReason(), CISAFDataCache::kNotOut) << "a capsize gives no reason";
  EXPECT_EQ(Cache(capsized).GetRacePosition(), 3) << "out of the race: the number of boats";
  for (CBateau* boat : {capsized, wrecked, excluded}) boat->SetCapsized(false, true);
  Frame();
  for (CBateau* boat : {capsized, wrecked}) {
    EXPECT_TRUE(Cache(boat).IsRacing()) << boat->GetName();
    EXPECT_FALSE(Cache(boat).IsOut()) << boat->GetName();
    EXPECT_EQ(Cache(boat).GetOutReason(), CISAFDataCache::kNotOut) << boat->GetName();
  }
  EXPECT_TRUE(Cache(excluded).IsOut());
  EXPECT_EQ(Cache(excluded).GetOutReason(), CISAFDataCache::kCollisions);
}

}  // namespace
}  // namespace rules_test
