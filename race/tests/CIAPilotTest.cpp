// Tests of the computer pilot's frame step: its failures, the state before the start, the leg it
// follows, the helm, the waypoints and its sailing angles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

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

}  // namespace
