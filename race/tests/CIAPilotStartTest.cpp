// Tests of the computer pilot before the start and with its penalties: where it waits, how it
// gathers way, the loop of a start-line penalty and the route back to the line, and when it turns
// its penalty turns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "race/rules/CISAFDataCache.h"
#include "race/rules/CISAFPenalty.h"
#include "race/tests/PilotFixture.h"

namespace {

using namespace pilot_test;

class CIAPilotStartTest : public PilotFixture {
 protected:
  // The plane bearing of the point from the boat's place.
  static float BearingFrom(CBateau* boat, const CVect2& point) {
    const CVect2 at = PlanePoint(PositionOf(boat));
    return framework::VectorAngle2D(CVect2(point.x - at.x, point.y - at.y));
  }
  static float AngleBetween(float a, float b) { return race::detail::FoldedToPi(a - b); }
  // A racing boat at 6 kn with another sailing the same way 1.5 L beside it: nobody in the way,
  // but a turn there would sweep the other's course.
  CBateau* BesideAnotherBoat() {
    CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
    CBateau* near = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
    StartRace({boat, near});
    Place(boat, CVect3(0.0f, 0.0f, 250.0f), 40.0f * kDegree);
    Place(near, CVect3(-1.5f * kLength, 0.0f, 250.0f), 40.0f * kDegree);
    boat->SetSpeed(6.0f);
    near->SetSpeed(6.0f);
    return boat;
  }
  // The waiting boat put back where it lies, on the heading at the speed, and its pilot's frame: it
  // still waits, on one waypoint.
  void WaitOn(CBateau* boat, float heading, float speed) {
    Place(boat, CVect3(0.0f, 0.0f, -300.0f), heading);
    boat->SetSpeed(speed);
    Feel(boat);
    Frame();
    CIAPilot& pilot = PilotOf(boat);
    pilot.Update();
    ASSERT_EQ(pilot.GetState(), CIAPilot::kWaiting);
    ASSERT_EQ(pilot.GetWaypoints().size(), 1u);
  }
};

TEST_F(CIAPilotStartTest, EachPilotWaitsItsNumberAndThreeLengthsDownwindOfItsLineEnd) {
  MakeCourse(2, 600000);
  // Eight boats far apart, far behind the line: the first on port, the others on starboard.
  std::vector<CBateau*> boats;
  for (int i = 0; i < 8; ++i) {
    boats.push_back(AddPilotBoat(CVect3(-400.0f + 100.0f * i, 0.0f, -300.0f), i == 0 ? -0.5f : 0.5f, 6.0f));
  }
  struct Case {
    int number;
    CVect2 end;  // starboard boats wait below end 0, port ones below end 1
    float lengths;
  };
  const Case cases[] = {{1, {-100.0f, 0.0f}, 4.0f}, {2, {100.0f, 0.0f}, 5.0f}, {8, {100.0f, 0.0f}, 11.0f}};
  Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    CIAPilot& pilot = PilotOf(boats[c.number - 1]);
    ASSERT_EQ(pilot.GetAiNumber(), c.number);
    pilot.Update();
    EXPECT_EQ(pilot.GetState(), CIAPilot::kWaiting);
    ASSERT_EQ(pilot.GetWaypoints().size(), 1u);
    const CVect2 w = pilot.GetWaypoints().back();
    EXPECT_NEAR(w.x, c.end.x, 1e-3f);
    EXPECT_NEAR(w.y, c.end.y - c.lengths * kLength, 1e-3f) << "downwind: the wind blows from +z";
  }
}

TEST_F(CIAPilotStartTest, AWaitingBoatUnderFourKnotsBearsAwayThirtyDegreesFirst) {
  MakeCourse(2, 600000);
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -300.0f), 0.5f, 3.0f);
  Frame();
  CIAPilot& pilot = PilotOf(boat);
  pilot.Update();
  ASSERT_EQ(pilot.GetState(), CIAPilot::kWaiting);
  ASSERT_EQ(pilot.GetWaypoints().size(), 1u);
  EXPECT_TRUE(pilot.IsEscapeManoeuvre());
  const CVect2 w = pilot.GetWaypoints().back();
  EXPECT_NEAR(Distance(w, PlanePoint(PositionOf(boat))), 0.5f * kLength, 1e-3f);
  // On starboard bearing away turns the plane heading up, away from the wind's bearing.
  const float heading = PlaneAngle(0.5f);
  EXPECT_NEAR(AngleBetween(BearingFrom(boat, w), heading), 30.0f * kDegree, 1e-4f);
  EXPECT_GT(AngleBetween(BearingFrom(boat, w), kWindBearing), AngleBetween(heading, kWindBearing));
}

TEST_F(CIAPilotStartTest, AWaitingBoatUnderFourKnotsOffTheWindHeadsUpToABeamReachOnItsSide) {
  // Bearing away from a run only gybed the boat from one side of dead downwind to the other: it ran
  // off from the line at three knots for a minute and more.
  MakeCourse(2, 600000);
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -300.0f), 0.5f, 3.0f);
  Frame();
  CIAPilot& pilot = PilotOf(boat);
  for (const float off : {100.0f, 150.0f, 178.0f, -130.0f, -178.0f}) {
    SCOPED_TRACE(off);
    ASSERT_NO_FATAL_FAILURE(WaitOn(boat, off * kDegree, 3.0f));
    EXPECT_TRUE(pilot.IsEscapeManoeuvre());
    const float reach = race::detail::Wrapped(kWindBearing + std::copysign(90.0f, off) * kDegree);
    EXPECT_NEAR(AngleBetween(BearingFrom(boat, pilot.GetWaypoints().back()), reach), 0.0f, 1e-3f);
  }
}

TEST_F(CIAPilotStartTest, AWaitingBoatKeepsTheLineEndItFirstWaitedBehindWhenItTacks) {
  // Chosen again on each tack, the waiting point moved to the other end as soon as the boat turned
  // towards it, and the boat reached back and forth behind the line until the signal.
  MakeCourse(2, 600000);
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -300.0f), 0.5f, 6.0f);
  Frame();
  CIAPilot& pilot = PilotOf(boat);
  for (const float heading : {0.5f, -0.5f, 0.5f}) {
    SCOPED_TRACE(heading);
    ASSERT_NO_FATAL_FAILURE(WaitOn(boat, heading, 6.0f));
    EXPECT_NEAR(pilot.GetWaypoints().back().x, 100.0f, 1e-3f) << "below end 0, where a starboard boat first waits";
  }
}

TEST_F(CIAPilotStartTest, AWaitingBoatStillTurningToItsRouteKeepsClearOfABoatOnItsPresentCourse) {
  MakeCourse(2, 600000);
  // On starboard at 6 knots (3.1 m/s) east of the line with its waiting point some 65 degrees to
  // port: a boat lying across its present course is in its way within 5 s 12 m off the bow, not
  // 25 m off.
  struct Case {
    float ahead;  // metres from the bow to the other boat's near side
    bool avoided;
  };
  const Case cases[] = {{12.0f, true}, {25.0f, false}};
  const CVect3 at(300.0f, 0.0f, -300.0f);
  const CVect3 forward(std::sin(0.5f), 0.0f, std::cos(0.5f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ahead);
    CBateau* own = AddPilotBoat(at, 0.5f, 6.0f);
    CBateau* other = AddBoat(at + forward * (kLength / 2.0f + c.ahead + kBeam / 2.0f), 0.5f + kPi / 2.0f);
    Frame();
    CIAPilot& pilot = PilotOf(own);
    pilot.Update();
    ASSERT_EQ(pilot.GetState(), CIAPilot::kWaiting);
    EXPECT_EQ(pilot.GetAvoidedBoat(), c.avoided ? other : nullptr);
    EXPECT_EQ(pilot.IsEscapeManoeuvre(), c.avoided);
    DeleteBoat(other);
    DeleteBoat(own);
  }
}

TEST_F(CIAPilotStartTest, BeforeTheStartTheBoatThatMustKeepClearTurnsOneWayForTheWholeMeetingAndTheOtherHoldsItsCourse) {
  MakeCourse(2, 600000);
  // Close reaching at 6 knots towards each other, 24 m apart: the starboard boat from the west, the
  // port one from the east and 3 m upwind, their courses crossing within five seconds.
  const float starboardHeading = 1.2f;
  const float portHeading = -1.2f;
  CBateau* starboard = AddPilotBoat(CVect3(-12.0f, 0.0f, -300.0f), starboardHeading, 6.0f);
  CBateau* port = AddPilotBoat(CVect3(12.0f, 0.0f, -297.0f), portHeading, 6.0f);
  Frame();
  CIAPilot& holding = PilotOf(starboard);
  CIAPilot& keeping = PilotOf(port);
  holding.Update();
  keeping.Update();
  ASSERT_EQ(holding.GetState(), CIAPilot::kWaiting);
  ASSERT_EQ(keeping.GetState(), CIAPilot::kWaiting);
  EXPECT_EQ(holding.GetMeetingBoat(), port);
  EXPECT_EQ(holding.GetMeetingSide(), 0) << "the boat with right of way holds on";
  EXPECT_EQ(keeping.GetMeetingBoat(), starboard);
  const int side = keeping.GetMeetingSide();
  ASSERT_NE(side, 0);
  // Both sail on a little, frame by frame, the port boat swinging to its side: its decision stands
  // and the starboard boat's escape keeps its heading.
  for (int frame = 1; frame <= 25; ++frame) {
    SCOPED_TRACE(frame);
    const float turned = portHeading - static_cast<float>(side) * 0.01f * static_cast<float>(frame);
    Place(starboard, PositionOf(starboard) + CVect3(std::sin(starboardHeading), 0.0f, std::cos(starboardHeading)) * 0.06f,
          starboardHeading);
    Place(port, PositionOf(port) + CVect3(std::sin(turned), 0.0f, std::cos(turned)) * 0.06f, turned);
    Frame();
    holding.Update();
    keeping.Update();
    EXPECT_EQ(keeping.GetMeetingBoat(), starboard);
    EXPECT_EQ(keeping.GetMeetingSide(), side);
    EXPECT_EQ(holding.GetMeetingSide(), 0);
    ASSERT_EQ(holding.GetWaypoints().size(), 1u);
    EXPECT_NEAR(AngleBetween(BearingFrom(starboard, holding.GetWaypoints().back()), PlaneAngle(starboardHeading)), 0.0f,
                1e-3f);
    ASSERT_EQ(keeping.GetWaypoints().size(), 1u);
    const float escape = race::detail::Signed(BearingFrom(port, keeping.GetWaypoints().back()) - PlaneAngle(turned));
    EXPECT_GT(escape * static_cast<float>(side), 0.0f) << "turning on towards its side";
  }
}

TEST_F(CIAPilotStartTest, BeforeTheStartAMeetingLastsEightSecondsAtMostAndItsWayOutEndsWithIt) {
  // Held for up to 30 s and chained from one boat to the next, the ways out before the start took
  // boats a hundred metres downwind or over the line, and the way out outlived its meeting.
  MakeCourse(2, 600000);
  const float portHeading = -1.2f;
  CBateau* starboard = AddPilotBoat(CVect3(-12.0f, 0.0f, -300.0f), 1.2f, 6.0f);
  CBateau* port = AddPilotBoat(CVect3(12.0f, 0.0f, -297.0f), portHeading, 6.0f);
  Frame();
  CIAPilot& keeping = PilotOf(port);
  keeping.Update();
  ASSERT_EQ(keeping.GetMeetingBoat(), starboard);
  ASSERT_TRUE(keeping.IsEscapeManoeuvre());
  // The starboard boat now 2.5 L abeam of the port one, converging 10 degrees at the same speed:
  // still closing, but in nobody's way.
  const float beam = portHeading + kPi / 2.0f;
  Place(starboard, PositionOf(port) + CVect3(std::sin(beam), 0.0f, std::cos(beam)) * (2.5f * kLength),
        portHeading - 10.0f * kDegree);
  starboard->SetSpeed(6.0f);
  Feel(starboard);
  struct Case {
    float elapsed;
    bool meeting;
  };
  for (const Case& c : {Case{4000.0f, true}, Case{9000.0f, false}}) {
    SCOPED_TRACE(c.elapsed);
    session->SetElapsedRaceTime(c.elapsed);
    Frame();
    keeping.Update();
    EXPECT_EQ(keeping.GetMeetingBoat() != nullptr, c.meeting);
    EXPECT_EQ(keeping.IsEscapeManoeuvre(), c.meeting);
  }
}

TEST_F(CIAPilotStartTest, NotYetStartedABoatOutsideTheEndsSailsAlongTheLineRatherThanUpOverItsExtension) {
  // The referee penalises a bow over the line's extension as over the line. The line runs from
  // (100, 0) to (-100, 0), its course side +z; the route asks for the course the boat is on. The
  // boat bears away along the line the way it was heading, unless it is three lengths (30 m) or
  // more beyond the end: there it turns back inwards.
  struct Case {
    const char* what;
    bool racing;
    float x, z;     // the boat's place, metres
    float heading;  // degrees from +z towards +x
    float sailed;   // the plane angle the helm aims at, degrees
  };
  const float asked = 1000.0f;  // no change: the heading the boat is on
  const Case cases[] = {
      {"just beyond end 0, heading up and out: along the line outwards", false, 115.0f, -10.0f, 45.0f, 0.0f},
      {"well beyond end 0, heading up and out: back along the line inwards", false, 160.0f, -10.0f, 45.0f, 180.0f},
      {"just beyond end 0, heading up and in: along the line inwards", false, 115.0f, -10.0f, -45.0f, 180.0f},
      {"just beyond end 0, heading in for the line between the ends", false, 104.0f, -12.0f, -45.0f, asked},
      {"just beyond end 1, heading up and out: along the line outwards", false, -115.0f, -10.0f, -45.0f, 180.0f},
      {"beyond end 0, three lengths below", false, 115.0f, -30.0f, 45.0f, asked},
      {"between the ends", false, 50.0f, -10.0f, 45.0f, asked},
      {"beyond end 0, heading down away from the line", false, 115.0f, -10.0f, 135.0f, asked},
      {"started", true, 115.0f, -10.0f, 45.0f, asked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.racing) MakeCourse(2, 600000);
    CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -100.0f), 0.0f, 6.0f);
    if (c.racing) StartRace(boat);
    Place(boat, CVect3(c.x, 0.0f, c.z), c.heading * kDegree);
    boat->SetSpeed(6.0f);
    CIAPilot& pilot = Perceived(boat);
    ASSERT_EQ(Cache(boat).IsStartedCorrectly(), c.racing);
    const float plane = PlaneAngle(c.heading * kDegree);
    const float sailed = race::detail::Wrapped(plane + pilot.KeptBelowTheLine(0.0f));
    EXPECT_NEAR(AngleBetween(sailed, c.sailed == asked ? plane : c.sailed * kDegree), 0.0f, 1e-3f);
    DeleteBoat(boat);
  }
}

TEST_F(CIAPilotStartTest, ABoatOverTheLineMidwayBetweenTheEndsLoopsRoundEndOneInAFleetRace) {
  MakeCourse(2, 600000);
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, 20.0f), 0.5f, 6.0f);
  Frame();
  ASSERT_NE(Cache(boat).AddActivePenalty(CISAFPenalty::kStartLine), nullptr);
  CIAPilot& pilot = PilotOf(boat);
  pilot.Update();
  EXPECT_TRUE(pilot.IsStartLinePenalty());
  ASSERT_GE(pilot.GetWaypoints().size(), 2u);
  const float margin = 0.5f * kLength + 10.0f;
  for (const CVect2& w : pilot.GetWaypoints()) EXPECT_NEAR(Distance(w, CVect2(-100.0f, 0.0f)), margin, 1e-3f);
  // The loop is sailed through, not laid again from wherever the boat gets to.
  const auto loop = pilot.GetWaypoints();
  Place(boat, CVect3(-60.0f, 0.0f, 25.0f), -1.0f);
  Frame();
  pilot.Update();
  ASSERT_EQ(pilot.GetWaypoints().size(), loop.size());
  for (std::size_t i = 0; i < loop.size(); ++i) {
    EXPECT_EQ(pilot.GetWaypoints()[i].x, loop[i].x);
    EXPECT_EQ(pilot.GetWaypoints()[i].y, loop[i].y);
  }
}

TEST_F(CIAPilotStartTest, ABoatOverTheLineEarlyAimsBackBehindItAndOnceBackAtItsMarkAgain) {
  // Long before the final minute: no penalty, the boat comes back on its own.
  MakeCourse(2, 600000);
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, 30.0f), 0.5f, 6.0f);
  Frame();
  CIAPilot& pilot = PilotOf(boat);
  // The first frame takes the course's first mark.
  pilot.Update();
  Frame();
  pilot.Update();
  ASSERT_EQ(Cache(boat).GetStartState(), CISAFDataCache::kOverStartLine);
  EXPECT_EQ(pilot.GetMarkSide(), CIAPilot::kTargetSide);
  EXPECT_NEAR(pilot.GetNextPoint().y, 0.0f, 1e-3f) << "back to the line";
  // Round the end and back behind the line: the first leg again, from the line's middle to mark 1.
  Place(boat, CVect3(130.0f, 0.0f, -20.0f), 0.5f);
  Frame();
  pilot.Update();
  ASSERT_NE(Cache(boat).GetStartState(), CISAFDataCache::kOverStartLine);
  EXPECT_EQ(pilot.GetNextPoint().x, 0.0f);
  EXPECT_EQ(pilot.GetNextPoint().y, 500.0f);
  EXPECT_EQ(pilot.GetPreviousPoint().x, 0.0f);
  EXPECT_EQ(pilot.GetPreviousPoint().y, 0.0f);
  EXPECT_NE(pilot.GetMarkSide(), CIAPilot::kTargetSide);
}

TEST_F(CIAPilotStartTest, AMatchRaceStartLinePenaltyRouteHoldsTheTackPointAndTheTargetAtMost) {
  session->SetRaceMode(kMatchRace);
  MakeCourse(2, 600000);
  CBateau* boat = AddPilotBoat(CVect3(30.0f, 0.0f, 20.0f), 0.5f, 6.0f);
  ASSERT_FALSE(PilotOf(boat).IsFleetRace());
  Frame();
  ASSERT_NE(Cache(boat).AddActivePenalty(CISAFPenalty::kStartLine), nullptr);
  CIAPilot& pilot = PilotOf(boat);
  for (int frame = 0; frame < 100; ++frame) {
    SCOPED_TRACE(frame);
    Frame();
    pilot.Update();
    ASSERT_TRUE(Cache(boat).FindPenalty(CISAFPenalty::kStartLine) != nullptr);
    EXPECT_GE(pilot.GetWaypoints().size(), 1u);
    EXPECT_LE(pilot.GetWaypoints().size(), 2u);
  }
}

TEST_F(CIAPilotStartTest, APenaltyTurnWaitsUntilTheHullIsClearOfTheMarksAndTheLineEnds) {
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
  StartRace(boat);
  CIAPilot& pilot = PilotOf(boat);
  pilot.Update();
  CISAFPenalty* penalty = Cache(boat).AddPendingPenalty(CISAFPenalty::kOneTurn);
  ASSERT_NE(penalty, nullptr);
  struct Case {
    CVect3 at;
    bool turns;
  };
  // Near mark 1, near the leg's start (the line's middle), near end 0; then clear of all.
  const Case cases[] = {{CVect3(0.0f, 0.0f, 490.0f), false},
                        {CVect3(0.0f, 0.0f, 12.0f), false},
                        {CVect3(95.0f, 0.0f, 10.0f), false},
                        {CVect3(0.0f, 0.0f, 250.0f), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.z);
    Place(boat, c.at, 0.5f);
    Frame();
    pilot.Update();
    EXPECT_EQ(pilot.IsPenaltyTurn(), c.turns);
    EXPECT_EQ(penalty->turning, c.turns);
  }
  EXPECT_EQ(pilot.GetPenaltyTurnSide(), 1);
  // The turn holds the helm hard over: 60 degrees.
  EXPECT_EQ(boat->GetRudder(), 60);
}

TEST_F(CIAPilotStartTest, BeforeTheStartOnlyAFleetRaceBoatTurnsItsPenalty) {
  struct Case {
    RaceMode mode;
    bool turns;
  };
  for (const Case& c : {Case{kFleetRace, true}, Case{kMatchRace, false}}) {
    SCOPED_TRACE(c.mode);
    session->SetRaceMode(c.mode);
    MakeCourse(2, 600000);
    CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -100.0f), 0.5f, 6.0f);
    Frame();
    CISAFPenalty* penalty = Cache(boat).AddPendingPenalty(CISAFPenalty::kOneTurn);
    ASSERT_NE(penalty, nullptr);
    CIAPilot& pilot = PilotOf(boat);
    for (int frame = 0; frame < 10; ++frame) {
      Frame();
      pilot.Update();
    }
    EXPECT_LT(pilot.GetState(), CIAPilot::kUpwind) << "before the start";
    EXPECT_EQ(pilot.IsPenaltyTurn(), c.turns);
    EXPECT_EQ(penalty->turning, c.turns);
    DeleteBoat(boat);
  }
}

TEST_F(CIAPilotStartTest, BeforeTheStartABegunPenaltyTurnIsNotBrokenOffForABoatMet) {
  MakeCourse(2, 600000);
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -100.0f), 0.5f, 6.0f);
  CBateau* other = AddPilotBoat(CVect3(300.0f, 0.0f, -300.0f), 0.5f, 6.0f);
  Frame();
  ASSERT_NE(GivePenalty(boat), nullptr);
  CIAPilot& pilot = PilotOf(boat);
  ASSERT_TRUE(pilot.IsPenaltyTurn());
  // A boat crossing a length and a half ahead, in the way of the turn.
  const float heading = boat->GetHeading();
  Place(other, PositionOf(boat) + CVect3(std::sin(heading), 0.0f, std::cos(heading)) * (1.5f * kLength),
        heading + kPi / 2.0f);
  for (int frame = 0; frame < 5; ++frame) {
    SCOPED_TRACE(frame);
    Frame();
    pilot.Update();
    EXPECT_LT(pilot.GetState(), CIAPilot::kUpwind) << "before the start";
    EXPECT_TRUE(pilot.IsPenaltyTurn());
    EXPECT_EQ(pilot.GetMeetingBoat(), nullptr);
  }
}

TEST_F(CIAPilotStartTest, APenaltyTurnBearsAwayFirstOnEitherTackWhateverItsWay) {
  struct Case {
    float heading;  // degrees, starboard positive
    float speed;
    int side;
  };
  const Case cases[] = {{40.0f, 6.0f, 1}, {-40.0f, 6.0f, 2}, {40.0f, 1.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heading << " degrees at " << c.speed << " knots");
    CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
    StartRace(boat);
    Place(boat, CVect3(0.0f, 0.0f, 250.0f), c.heading * kDegree);
    boat->SetSpeed(c.speed);
    Cache(boat).AddPendingPenalty(CISAFPenalty::kOneTurn);
    Frame();
    CIAPilot& pilot = PilotOf(boat);
    pilot.Update();
    EXPECT_TRUE(pilot.IsPenaltyTurn());
    EXPECT_EQ(pilot.GetPenaltyTurnSide(), c.side);
    // The helm hard over to leeward: side 1 turns the plane heading up, side 2 down.
    EXPECT_EQ(boat->GetRudder(), c.side == 1 ? 60 : -60);
    DeleteBoat(boat);
  }
}

TEST_F(CIAPilotStartTest, APenaltyTurnWaitsForClearWaterForAMinuteAfterThePenaltyIsGiven) {
  CBateau* boat = BesideAnotherBoat();
  CISAFPenalty* penalty = GivePenalty(boat);
  ASSERT_NE(penalty, nullptr);
  CIAPilot& pilot = PilotOf(boat);
  EXPECT_FALSE(pilot.IsPenaltyTurn()) << "just given: waits";
  // A minute on, the penalty's time running out, it turns where it is.
  penalty->given -= 60000;
  Frame();
  pilot.Update();
  EXPECT_TRUE(pilot.IsPenaltyTurn());
}

TEST_F(CIAPilotStartTest, TurnsOwedThatWouldNotComeRoundInTimeBeginBesideAnotherBoat) {
  CBateau* boat = BesideAnotherBoat();
  // Penalties given 41, 30 and 19 s ago, each to be turned off within 180 s: turns of about 50 s
  // made one after another would leave the third too little time unless begun now.
  std::vector<CISAFPenalty*> owed;
  for (const std::uint32_t ago : {41000u, 30000u, 19000u}) {
    owed.push_back(Cache(boat).AddPendingPenalty(CISAFPenalty::kOneTurn));
    ASSERT_NE(owed.back(), nullptr);
    owed.back()->given -= ago;
    owed.back()->timeLimit = CISAFPenalty::kFleetRaceLimit;
  }
  CIAPilot& pilot = PilotOf(boat);
  // The first two alone wait for clear water; all three are turned at once.
  owed[2]->done = true;
  Frame();
  pilot.Update();
  EXPECT_FALSE(pilot.IsPenaltyTurn()) << "two turns owed: waits";
  owed[2]->done = false;
  Frame();
  pilot.Update();
  EXPECT_TRUE(pilot.IsPenaltyTurn()) << "three turns owed: turns";
  EXPECT_TRUE(owed[0]->turning);
}

TEST_F(CIAPilotStartTest, APenaltyTurnBrokenOffToKeepClearGoesOnWhereItWas) {
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
  StartRace(boat);
  Place(boat, CVect3(0.0f, 0.0f, 250.0f), 40.0f * kDegree);
  CISAFPenalty* penalty = GivePenalty(boat);
  ASSERT_NE(penalty, nullptr);
  CIAPilot& pilot = PilotOf(boat);
  ASSERT_TRUE(pilot.IsPenaltyTurn());
  // A quarter of the turn done, then an escape from a boat clears the route and the turn with it;
  // slowed down meanwhile, the boat would not begin a turn now.
  penalty->quarterCount = 1;
  const std::uint32_t begun = penalty->turnStart;
  const float from = penalty->startHeading;
  pilot.SetEscapeHeading(0.1f, race::detail::Wrapped(PlaneAngle(40.0f * kDegree) + 0.5f), false);
  ASSERT_FALSE(pilot.IsPenaltyTurn());
  boat->SetSpeed(3.0f);
  Frame();
  pilot.Update();
  EXPECT_TRUE(pilot.IsPenaltyTurn());
  EXPECT_EQ(pilot.GetPenaltyTurnSide(), 1);
  EXPECT_TRUE(penalty->turning);
  EXPECT_EQ(penalty->turnStart, begun) << "not begun afresh";
  EXPECT_EQ(penalty->startHeading, from);
  EXPECT_EQ(penalty->quarterCount, 1);
}

TEST_F(CIAPilotStartTest, APenaltyTurnGoesOnAtFullHelmWhenABoatAheadEmptiesTheRoute) {
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
  CBateau* ahead = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
  StartRace({boat, ahead});
  Place(boat, CVect3(0.0f, 0.0f, 250.0f), 40.0f * kDegree);
  Place(ahead, CVect3(0.0f, 0.0f, 400.0f), 40.0f * kDegree);
  CISAFPenalty* penalty = GivePenalty(boat);
  ASSERT_NE(penalty, nullptr);
  CIAPilot& pilot = PilotOf(boat);
  ASSERT_TRUE(pilot.IsPenaltyTurn());
  // Broken off for a frame, then a boat clear ahead on the same tack, slower, lies on its course to
  // windward: the route planned afresh is empty.
  pilot.ClearWaypoints();
  const float heading = 40.0f * kDegree;
  Place(ahead, CVect3(std::sin(heading), 0.0f, std::cos(heading)) * (2.0f * kLength) + CVect3(0.0f, 0.0f, 250.0f),
        heading);
  ahead->SetSpeed(2.0f);
  Frame();
  pilot.Update();
  EXPECT_TRUE(pilot.IsPenaltyTurn());
  EXPECT_EQ(boat->GetRudder(), pilot.GetPenaltyTurnSide() == 1 ? 60 : -60) << "still turning";
}

TEST_F(CIAPilotStartTest, ThePenaltyAfterASolvedOneWaitsForItsTurnOnTheBoatsCourseNotInTheLastTurn) {
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
  StartRace(boat);
  Place(boat, CVect3(0.0f, 0.0f, 250.0f), 40.0f * kDegree);
  CISAFPenalty* first = GivePenalty(boat);
  ASSERT_NE(first, nullptr);
  CIAPilot& pilot = PilotOf(boat);
  ASSERT_TRUE(pilot.IsPenaltyTurn());
  first->given -= 60000;
  CISAFPenalty* second = Cache(boat).AddPendingPenalty(CISAFPenalty::kOneTurn);
  ASSERT_NE(second, nullptr);
  // The first turn solved by the referee as the boat comes up to mark 1, where no turn begins.
  first->done = true;
  Place(boat, CVect3(0.0f, 0.0f, 490.0f), 0.3f);
  Frame();
  pilot.Update();
  EXPECT_FALSE(pilot.IsPenaltyTurn());
  EXPECT_FALSE(second->turning);
  // Clear of the marks again, the second turn begins.
  Place(boat, CVect3(0.0f, 0.0f, 250.0f), 40.0f * kDegree);
  Frame();
  pilot.Update();
  EXPECT_TRUE(pilot.IsPenaltyTurn());
  EXPECT_TRUE(second->turning);
}

}  // namespace
