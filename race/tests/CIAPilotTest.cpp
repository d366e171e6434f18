// Tests of the computer pilot's frame step: its failures, the state before the start, the leg it
// follows, the helm, the waypoints and its sailing angles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "race/rules/CISAFPenalty.h"
#include "race/tests/PilotFixture.h"
#include "simulation/behaviours/IAexception.h"

namespace {

using namespace pilot_test;

class CIAPilotTest : public PilotFixture {
 protected:
  // The message of what the call throws; "" when it throws nothing of the family.
  static std::string Thrown(const std::function<void()>& call) {
    try {
      call();
    } catch (const IAexception& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(CIAPilotTest, WithoutACourseEveryFrameFailsTheHelmStaysAndTheBehaviourAnswersFalse) {
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -50.0f), 0.5f, 6.0f);
  boat->SetRudder(7, false);
  auto* ai = static_cast<CBhvIA*>(boat->FindBehaviour(CBhvIA::ClassRecord()->classId));
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(Thrown([&] { PilotOf(boat).Update(); }), "Parcours non valide ou inexistant");
    EXPECT_EQ(ai->Process(), 0);
    EXPECT_EQ(boat->GetRudder(), 7);
  }
  EXPECT_EQ(PilotOf(boat).GetFrameCount(), 0);
  EXPECT_EQ(Thrown([&] { PilotOf(boat).Start(); }), "Pas de parcours actif");
  EXPECT_FALSE(ai->Start());
}

TEST_F(CIAPilotTest, ACourseWithoutAStartLineIsRefusedAtOnce) {
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -50.0f), 0.5f, 6.0f);
  test_support::CourseOnFrame marksOnly;
  marksOnly.AddMark(CVect3(0.0f, 0.0f, 300.0f), 1);
  marksOnly.AddLineEnd(CVect3(50.0f, 0.0f, 0.0f), 0, false, true);
  marksOnly.AddLineEnd(CVect3(-50.0f, 0.0f, 0.0f), 1, false, true);
  ASSERT_EQ(CParcours::GetCurrent(), &marksOnly.Course());
  try {
    PilotOf(boat).Start();
    FAIL() << "no exception";
  } catch (const IAbadparcours& e) {
    EXPECT_STREQ(e.what(), "Parcours non valide");
  }
  auto* ai = static_cast<CBhvIA*>(boat->FindBehaviour(CBhvIA::ClassRecord()->classId));
  EXPECT_FALSE(ai->Start());
  EXPECT_EQ(Thrown([&] { PilotOf(boat).Update(); }), "Parcours non valide ou inexistant");
}

TEST_F(CIAPilotTest, WithoutTheRefereesDataTheFrameFails) {
  MakeCourse();
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -50.0f), 0.5f, 6.0f);
  Frame();
  rules->RemoveBoatCache(boat);
  EXPECT_EQ(Thrown([&] { PilotOf(boat).Update(); }), "ISAF data null");
  simulation::Install<simulation::RulesLink>(nullptr);
  rules.Reset();
  EXPECT_EQ(Thrown([&] { PilotOf(boat).Update(); }), "Cannot get ISAF manager");
}

TEST_F(CIAPilotTest, ABoatTheRefereeHasNotJudgedYetHasNoTack) {
  MakeCourse();
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -50.0f), 0.5f, 6.0f);
  try {
    PilotOf(boat).Update();
    FAIL() << "no exception";
  } catch (const IAnoISAF& e) {
    EXPECT_STREQ(e.what(), "ISAF not initialized");
  }
  Frame();
  EXPECT_EQ(PilotOf(boat).Update(), 1);
}

TEST_F(CIAPilotTest, BeforeTheStartThePilotGoesWhenItWouldOtherwiseBeLate) {
  MakeCourse(2, 60000);
  struct Case {
    float speed;
    float elapsed;
    int state;
  };
  // 50 m behind the line: at 10 knots that is under 10 s; standing still takes forever.
  const Case cases[] = {
      {10.0f, 0.0f, CIAPilot::kWaiting}, {10.0f, 55000.0f, CIAPilot::kGoing}, {0.0f, 0.0f, CIAPilot::kGoing}};
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -50.0f), 0.5f, 0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    boat->SetSpeed(c.speed);
    Frame();
    session->SetElapsedRaceTime(c.elapsed);
    PilotOf(boat).Perceive();
    EXPECT_EQ(PilotOf(boat).GetState(), c.state);
    EXPECT_GT(PilotOf(boat).GetSpeed(), 0.0f);
  }
}

TEST_F(CIAPilotTest, WhenTheRefereesNextMarkChangesTheOldNextPointBecomesTheLegsStart) {
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
  StartRace(boat);
  CIAPilot& pilot = PilotOf(boat);
  pilot.Update();
  EXPECT_EQ(pilot.GetNextPoint().y, 500.0f) << "mark 1";
  EXPECT_EQ(pilot.GetPreviousPoint().y, 0.0f) << "the line's middle";
  EXPECT_EQ(pilot.GetState(), CIAPilot::kUpwind);
  Cache(boat).SetNextMark(2);
  pilot.Update();
  EXPECT_EQ(pilot.GetPreviousPoint().y, 500.0f);
  EXPECT_EQ(pilot.GetLastReached().y, 500.0f);
  EXPECT_EQ(pilot.GetNextPoint().y, -200.0f);
  EXPECT_EQ(pilot.GetState(), CIAPilot::kDownwind);
}

TEST_F(CIAPilotTest, OnADownwindLegTheSpinnakerIsSetOnlyWithTheWindAbaftTheBeam) {
  // The spinnaker's manoeuvres run in steps of a frame for as long as a hoist or a lowering takes.
  const auto runManoeuvre = [](CBateau* boat) {
    for (int i = 0; i < 600; ++i) boat->UpdateSpinnakerManoeuvre(0.02f);
  };
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
  StartRace(boat);
  Cache(boat).SetNextMark(2);
  CIAPilot& pilot = PilotOf(boat);
  // Headings from the wind: 0 head to wind.
  Place(boat, CVect3(0.0f, 0.0f, 300.0f), 70.0f * kDegree);
  pilot.Update();
  ASSERT_EQ(pilot.GetState(), CIAPilot::kDownwind);
  runManoeuvre(boat);
  EXPECT_EQ(boat->GetSpinnakerState(), CBateau::kSpiNone) << "a close reach: not set";
  Place(boat, CVect3(0.0f, 0.0f, 300.0f), 150.0f * kDegree);
  pilot.Update();
  runManoeuvre(boat);
  EXPECT_EQ(boat->GetSpinnakerState(), CBateau::kSpiHoisted) << "a broad reach: set";
  // Sailing up to a point on the way (round an obstacle, or to a finish line from its far side).
  Place(boat, CVect3(0.0f, 0.0f, 300.0f), 70.0f * kDegree);
  pilot.Update();
  runManoeuvre(boat);
  EXPECT_NE(boat->GetSpinnakerState(), CBateau::kSpiHoisted) << "the wind forward of the beam: lowered";
}

TEST_F(CIAPilotTest, TheHelmFollowsTheOffsetInWholeDegreesUpToSixtyAndReversesAstern) {
  MakeCourse();
  struct Case {
    float offsetDegrees;
    float speed;
    int rudder;
  };
  const Case cases[] = {{90.0f, 5.0f, 60},   {-10.0f, 5.0f, -10}, {350.0f, 5.0f, -10}, {10.0f, 5.0f, 10},
                        {200.0f, 5.0f, -60}, {90.0f, -5.0f, -60}, {-10.0f, -5.0f, 10}};
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -50.0f), 0.5f, 5.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offsetDegrees);
    boat->SetSpeed(c.speed);
    CIAPilot& pilot = Perceived(boat);
    pilot.SetHelm(c.offsetDegrees * kDegree);
    EXPECT_EQ(boat->GetRudder(), c.rudder);
  }
}

TEST_F(CIAPilotTest, AWaypointIsReachedWithinAQuarterLengthOrWithinTwoOncePassed) {
  MakeCourse();
  struct Case {
    float ahead;  // lengths along the heading from the boat
    bool reached;
  };
  const Case cases[] = {{0.2f, true}, {-0.2f, true}, {-1.5f, true}, {1.5f, false}, {-2.5f, false}};
  const float heading = 0.5f;
  const CVect3 forward(std::sin(heading), 0.0f, std::cos(heading));
  const CVect3 at(30.0f, 0.0f, -100.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ahead);
    const CVect3 first = at - forward * (5.0f * kLength);
    CBateau* boat = AddPilotBoat(first, heading, 6.0f);
    CIAPilot& pilot = PilotOf(boat);
    Frame();
    pilot.Update();
    ASSERT_EQ(pilot.GetLastReached().y, first.z) << "where the boat was first";
    Place(boat, at, heading);
    Perceived(boat);
    pilot.ClearWaypoints();
    const CVect3 w = at + forward * (c.ahead * kLength);
    pilot.AddWaypoint(PlanePoint(w));
    pilot.CheckWaypointReached();
    EXPECT_EQ(pilot.GetWaypoints().empty(), c.reached);
    if (c.reached) EXPECT_EQ(pilot.GetLastReached().y, w.z);
    DeleteBoat(boat);
  }
}

TEST_F(CIAPilotTest, ThePilotSailsItsAngleMarginAndADegreeWiderThanTheBestVmg) {
  MakeCourse();
  struct Case {
    int angleMargin;
    float wider;  // degrees
  };
  const Case cases[] = {{0, 1.0f}, {10, 11.0f}, {3, 4.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angleMargin);
    CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -50.0f), 0.5f, 6.0f, c.angleMargin);
    CIAPilot& pilot = Perceived(boat);
    const float best = boat->GetBestVmgAngle(kWindSpeed, 0, 0);
    ASSERT_GT(best, 30.0f * kDegree);
    ASSERT_LT(best, 60.0f * kDegree);
    EXPECT_NEAR(pilot.GetSailingAngle(0), best + c.wider * kDegree, 1e-5f);
    EXPECT_NEAR(pilot.GetSailingAngle(1), 2.0f * kPi - best - c.wider * kDegree, 1e-5f);
    // Side 0 sails with the wind over its starboard bow (plane angles turn the other way).
    const CVect2 vmg = pilot.Get_VMG_vect(0);
    const CVect2 expected = framework::DirectionFromAngle2D(kWindBearing - best - c.wider * kDegree);
    EXPECT_NEAR(vmg.x, expected.x, 1e-5f);
    EXPECT_NEAR(vmg.y, expected.y, 1e-5f);
    DeleteBoat(boat);
  }
}

TEST_F(CIAPilotTest, TheHelmNeverAimsIntoTheWindAndTacksOnlyWithWayOn) {
  MakeCourse();
  struct Case {
    const char* what;
    float heading;  // the boat's, degrees (starboard positive)
    float speed;
    float wanted;  // the heading asked for, degrees
    float sailed;  // the heading the helm aims at, degrees
  };
  // The test boats sail close-hauled 46 degrees off the wind (their best VMG angle and one).
  const Case cases[] = {
      {"closer to the wind than close-hauled: close-hauled", 50.0f, 6.0f, 20.0f, 46.0f},
      {"a tack without way on waits on its tack", 50.0f, 3.0f, -50.0f, 46.0f},
      {"a tack with way on is begun", 50.0f, 6.0f, -50.0f, -50.0f},
      {"a tack into the wind's eye ends close-hauled on the other tack", 50.0f, 6.0f, -20.0f, -46.0f},
      {"stopped head to wind: falls off on its bow's side at half helm", 10.0f, 0.5f, -50.0f, 40.0f},
      {"free: as asked", 50.0f, 3.0f, 120.0f, 120.0f},
      {"a hair closer than close-hauled, bearing away: as asked", 45.5f, 6.0f, 120.0f, 120.0f},
      {"a hair closer than close-hauled, tacking with way on: tacks at once", 45.5f, 6.0f, -100.0f, -46.0f},
      {"a hair closer than close-hauled, tacking without way on: first falls off just past close-hauled", 45.5f, 3.0f,
       -100.0f, 48.0f},
      {"stopped closer than close-hauled, bearing away: falls off at half helm", 30.0f, 0.5f, 90.0f, 60.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -100.0f), c.heading * kDegree, c.speed);
    CIAPilot& pilot = Perceived(boat);
    const float offset = race::detail::Wrapped((c.wanted - c.heading) * kDegree);
    const float sailed = race::detail::Signed(pilot.SailableOffset(offset) + c.heading * kDegree);
    EXPECT_NEAR(sailed, c.sailed * kDegree, 1e-3f);
    DeleteBoat(boat);
  }
}

TEST_F(CIAPilotTest, RacingATackNotYetThroughTheWindIsGivenUpWhenTheRouteAsksForACourseOnItsOwnSide) {
  struct Case {
    const char* what;
    bool racing;
    float wanted;  // the heading asked for once the bow has come up to 20 degrees, degrees
    float sailed;  // the heading the helm then aims at, degrees
  };
  // Begun at 50 degrees on starboard for -50: the bow comes up to 20, still on starboard. The test
  // boats sail close-hauled 46 degrees off the wind.
  const Case cases[] = {
      {"a free course on starboard: given up, as asked", true, 100.0f, 100.0f},
      {"just free of close-hauled on starboard: given up, as asked", true, 50.0f, 50.0f},
      {"a course into the wind on starboard: carried through", true, 30.0f, -46.0f},
      {"a course on port: carried through", true, -60.0f, -46.0f},
      {"before the start, a free course on starboard: carried through", false, 100.0f, -46.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -100.0f), 50.0f * kDegree, 6.0f);
    if (c.racing) {
      StartRace(boat);
    } else {
      MakeCourse();
    }
    const CVect3 at(0.0f, 0.0f, c.racing ? 250.0f : -100.0f);
    Place(boat, at, 50.0f * kDegree);
    boat->SetSpeed(6.0f);
    CIAPilot& pilot = Perceived(boat);
    ASSERT_EQ(pilot.IsBeforeItsStart(), !c.racing);
    const float begun =
        race::detail::Signed(pilot.SailableOffset(race::detail::Wrapped(-100.0f * kDegree)) + 50.0f * kDegree);
    ASSERT_NEAR(begun, -50.0f * kDegree, 1e-3f);
    Place(boat, at, 20.0f * kDegree);
    boat->SetSpeed(5.0f);
    pilot.Perceive();
    const float offset = race::detail::Wrapped((c.wanted - 20.0f) * kDegree);
    const float sailed = race::detail::Signed(pilot.SailableOffset(offset) + 20.0f * kDegree);
    EXPECT_NEAR(sailed, c.sailed * kDegree, 1e-3f);
    DeleteBoat(boat);
  }
}

TEST_F(CIAPilotTest, APenaltyTurnKeepsItsHelmHardOverThroughTheWind) {
  struct Case {
    const char* what;
    float heading;  // degrees, starboard positive, somewhere in the turn
    float speed;
    float sailed;  // the heading the helm aims at, degrees
  };
  const Case cases[] = {
      {"head to wind with way on: on through it", -10.0f, 6.0f, 50.0f},
      {"coming up to the wind with way on: on", -80.0f, 6.0f, -20.0f},
      {"coming up to the wind without way on: on, the rudder still turns it", -80.0f, 3.0f, -20.0f},
      {"stopped head to wind: on through it, the rudder still turns it", -10.0f, 1.0f, 50.0f},
      {"away from the wind: hard over", 100.0f, 3.0f, 160.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
    StartRace(boat);
    // Begun on starboard under way: the turn goes away from the wind first, +60 degrees.
    Place(boat, CVect3(0.0f, 0.0f, 250.0f), 100.0f * kDegree);
    Cache(boat).AddPendingPenalty(CISAFPenalty::kOneTurn);
    CIAPilot& pilot = Perceived(boat);
    pilot.Think();
    ASSERT_TRUE(pilot.IsPenaltyTurn());
    ASSERT_EQ(pilot.GetPenaltyTurnSide(), 1);
    Place(boat, CVect3(0.0f, 0.0f, 250.0f), c.heading * kDegree);
    boat->SetSpeed(c.speed);
    pilot.Perceive();
    const float offset = pilot.GetRouteOffset();
    const float sailed = race::detail::Signed(pilot.SailableOffset(offset) + c.heading * kDegree);
    EXPECT_NEAR(sailed, c.sailed * kDegree, 1e-3f);
    DeleteBoat(boat);
  }
}

TEST_F(CIAPilotTest, AMarkIsRoundedThroughToItsFarSideWithoutComingBackToTheApproachPoint) {
  // Mark 1 150 m up: a short leg, rounded at once at half the offset, 11 m for a boat alone.
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
  StartRace(boat, 2, 150.0f);
  Place(boat, CVect3(10.0f, 0.0f, 120.0f), 0.5f);
  CIAPilot& pilot = Perceived(boat);
  pilot.Think();
  ASSERT_TRUE(pilot.IsRounding());
  const float half = (kBeam * 4.0f + 10.0f) / 2.0f;
  const std::vector<CVect2> rounding{{-2.0f * half, 150.0f + half}, {0.0f, 150.0f + half}, {half, 150.0f}};
  const auto& route = pilot.GetWaypoints();
  ASSERT_EQ(route.size(), rounding.size()) << "approach point beside the mark, exit beyond it, the far side";
  for (std::size_t i = 0; i < route.size(); ++i) {
    EXPECT_NEAR(route[i].x, rounding[i].x, 1e-3f) << i;
    EXPECT_NEAR(route[i].y, rounding[i].y, 1e-3f) << i;
  }
  // At the approach point: on to the exit, not back.
  Place(boat, CVect3(half, 0.0f, 149.0f), 0.0f);
  Perceived(boat);
  pilot.Think();
  ASSERT_EQ(route.size(), 2u);
  EXPECT_NEAR(route.back().y, 150.0f + half, 1e-3f);
  // Once the referee has it rounded, the next leg is planned.
  Cache(boat).SetNextMark(2);
  Perceived(boat);
  pilot.Think();
  EXPECT_FALSE(pilot.IsRounding());
  EXPECT_EQ(pilot.GetNextPoint().y, -200.0f);
}

TEST_F(CIAPilotTest, TheApproachPointIsPassedOnceTheBoatIsBeyondItsLevel) {
  // Mark 1 150 m up, rounded from its +x side at half the offset. The rounding is laid with the
  // boat just below the mark's level, inside the approach point: the straight way to it runs
  // across the leg. Short of the level the boat still has the approach point to reach; having
  // climbed past it, it goes on to the exit instead of turning back down to touch the point.
  const float half = (kBeam * 4.0f + 10.0f) / 2.0f;
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
  StartRace(boat, 2, 150.0f);
  Place(boat, CVect3(0.25f * half, 0.0f, 149.5f), 0.0f);
  CIAPilot& pilot = PilotOf(boat);
  Frame();
  pilot.Update();
  ASSERT_TRUE(pilot.IsRounding());
  const auto& route = pilot.GetWaypoints();
  ASSERT_EQ(route.size(), 3u) << "the approach point, the exit and the far side";
  Place(boat, CVect3(0.55f * half, 0.0f, 148.0f), 0.0f);
  Perceived(boat);
  pilot.Think();
  EXPECT_EQ(route.size(), 3u) << "below the level, more than a quarter length from the point";
  Place(boat, CVect3(0.55f * half, 0.0f, 152.0f), 0.0f);
  Perceived(boat);
  pilot.Think();
  ASSERT_EQ(route.size(), 2u) << "beyond the level, within two lengths of the point";
  EXPECT_NEAR(route.back().y, 150.0f + half, 1e-3f);
}

TEST_F(CIAPilotTest, FromBesideTheMarkOnItsOtherSideTheRouteFirstPassesBelowTheMark) {
  // Mark 1 150 m up, rounded from its +x side: the boat comes from its -x side, heading across.
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
  StartRace(boat, 2, 150.0f);
  Place(boat, CVect3(-20.0f, 0.0f, 140.0f), 1.5f);
  CIAPilot& pilot = Perceived(boat);
  pilot.Think();
  ASSERT_TRUE(pilot.IsRounding());
  const float half = (kBeam * 4.0f + 10.0f) / 2.0f;
  const auto& route = pilot.GetWaypoints();
  ASSERT_EQ(route.size(), 4u) << "below the mark, then the approach point, the exit and the far side";
  EXPECT_NEAR(route[3].x, 0.0f, 1e-3f);
  EXPECT_NEAR(route[3].y, 150.0f - 2.0f * half, 1e-3f);
  EXPECT_NEAR(route[2].x, half, 1e-3f);
  EXPECT_NEAR(route[2].y, 150.0f, 1e-3f);
}

TEST_F(CIAPilotTest, ARoundingLaidAfterAnEscapeKeepsItsPointBelowTheMark) {
  // The boat last reached an escape's point below and beside the mark, on its rounded side; from
  // beside the mark on its other side, the route first passes below the mark. That point lies
  // behind the escape's point as seen from there, within two lengths: measured from it, it was
  // passed at once and the boat cut over the mark's top the wrong way.
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
  StartRace(boat, 2, 150.0f);
  const CVect3 escape(14.0f, 0.0f, 130.0f);
  Place(boat, escape, 0.0f);
  CIAPilot& pilot = PilotOf(boat);
  Frame();
  pilot.Update();
  Perceived(boat);
  pilot.ClearWaypoints();
  pilot.AddWaypoint(PlanePoint(escape));
  pilot.CheckWaypointReached();
  ASSERT_EQ(pilot.GetLastReached().x, escape.x);
  Place(boat, CVect3(-8.0f, 0.0f, 142.0f), 1.5f);
  Perceived(boat);
  pilot.Think();
  ASSERT_TRUE(pilot.IsRounding());
  ASSERT_EQ(pilot.GetWaypoints().size(), 4u) << "below the mark, then the approach point, the exit and the far side";
  Perceived(boat);
  pilot.Think();
  const float half = (kBeam * 4.0f + 10.0f) / 2.0f;
  ASSERT_EQ(pilot.GetWaypoints().size(), 4u) << "the point below the mark is still to reach";
  EXPECT_NEAR(pilot.GetWaypoints().back().y, 150.0f - 2.0f * half, 1e-3f);
}

TEST_F(CIAPilotTest, OnTheFinishLegThePilotAimsAcrossTheLineFromItsApproachSide) {
  struct Case {
    const char* what;
    CVect3 at;
    CVect2 target;
  };
  // The finish line runs from (100, 0) to (-100, 0); a finishing boat crosses it towards +z.
  const float l = kLength;
  const Case cases[] = {
      {"behind the line, between its ends: across its middle", {20.0f, 0.0f, -30.0f}, {0.0f, 2.0f * l}},
      {"behind the line, beyond an end: behind its middle first", {150.0f, 0.0f, -30.0f}, {0.0f, -2.0f * l}},
      {"over the line, between its ends: outside the nearer end", {20.0f, 0.0f, 30.0f}, {100.0f + 2.0f * l, 2.0f * l}},
      {"over the line, beyond an end: round behind it", {150.0f, 0.0f, 30.0f}, {100.0f + 2.0f * l, -4.0f * l}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
    StartRace(boat, 1);
    Perceived(boat);
    Cache(boat).SetFinishing();
    Place(boat, c.at, 0.5f);
    // The leg is set before the boat is measured again: the second frame has the new place.
    Perceived(boat);
    CIAPilot& pilot = Perceived(boat);
    EXPECT_EQ(pilot.GetMarkSide(), CIAPilot::kTargetSide);
    EXPECT_NEAR(pilot.GetNextPoint().x, c.target.x, 1e-3f);
    EXPECT_NEAR(pilot.GetNextPoint().y, c.target.y, 1e-3f);
    DeleteBoat(boat);
  }
}

}  // namespace
