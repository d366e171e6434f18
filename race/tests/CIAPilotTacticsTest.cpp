// Tests of the computer pilot against other boats: who crosses first and what the pilot does
// about it, the give-way request, which boats it counts as near, and keeping clear near a mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "race/rules/CISAFPenalty.h"
#include "race/tests/PilotFixture.h"

namespace {

using namespace pilot_test;

// Two boats converging upwind at 5 knots: the pilot's on port (heading -45 degrees), the other
// on starboard, their tracks crossing at kCrossing; each placed by how far its stern is from it.
constexpr CVect3 kCrossing(0.0f, 0.0f, 200.0f);
constexpr float kSpeed = 5.0f;
constexpr float kOwnHeading = -45.0f * kDegree;
// Seconds a boat sails one length at kSpeed.
constexpr float kSecondsPerLength = kLength / (kSpeed * 0.514f);

CVect3 Forward(float heading) { return CVect3(std::sin(heading), 0.0f, std::cos(heading)); }

// The boat's place when its stern lies `stern` metres before the point along its heading.
CVect3 PlaceBefore(const CVect3& point, float heading, float stern) {
  return point - Forward(heading) * (stern - kLength / 2.0f);
}

class CIAPilotTacticsTest : public PilotFixture {
 protected:
  // The pilot's boat and the other, both started, placed for the crossing: the pilot's on port with
  // its stern `ownStern` metres before the crossing, the other on starboard at `otherHeading`
  // (degrees) with its stern `otherStern` metres before it. The other carries a pilot unless it is
  // the player's.
  std::pair<CBateau*, CBateau*> Converging(float ownStern, float otherStern, float otherHeading, bool player) {
    CBateau* own = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, kSpeed);
    CBateau* other =
        player ? AddBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f) : AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, kSpeed);
    StartRace({own, other});
    Place(own, PlaceBefore(kCrossing, kOwnHeading, ownStern), kOwnHeading);
    const float heading = otherHeading * kDegree;
    Place(other, PlaceBefore(kCrossing, heading, otherStern), heading);
    own->SetSpeed(kSpeed);
    other->SetSpeed(kSpeed);
    if (player) race.player = other;
    Frame();
    return {own, other};
  }
  // The pilot's boat and another with a pilot, both started at `knots`, on a course whose mark 1
  // lies only kShortLeg up from the line: the rounding route is laid at once, without a layline.
  std::pair<CBateau*, CBateau*> StartedForAShortLeg(float knots) {
    CBateau* own = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, knots);
    CBateau* other = AddPilotBoat(CVect3(30.0f, 0.0f, -20.0f), 0.5f, knots);
    StartRace({own, other}, 2, kShortLeg);
    return {own, other};
  }
  static constexpr float kShortLeg = 150.0f;
};

TEST_F(CIAPilotTacticsTest, OnOppositeTacksThePilotReactsByWhoReachesTheCrossingFirst) {
  enum Reaction { kNone, kBearAway, kTackAway };
  struct Case {
    const char* what;
    float ownStern;
    float otherStern;
    float otherHeading;  // degrees, starboard
    int crossing;
    Reaction reaction;
  };
  const Case cases[] = {
      // The other's stern already at the crossing, the pilot's bow 20 m before it: it passes a
      // length and more astern of the other, and no way out is needed either.
      {"arrivals more than 1.2 boat-length times apart", 30.0f, 2.0f, 45.0f, 2, kNone},
      {"the other first by more than half of one", 25.0f, 15.0f, 45.0f, 1, kBearAway},
      {"the pilot first, within 1.5 lengths", 9.0f, 18.0f, 20.0f, 0, kTackAway},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [own, other] = Converging(c.ownStern, c.otherStern, c.otherHeading, false);
    CIAPilot& pilot = PilotOf(own);
    pilot.Update();
    ASSERT_EQ(pilot.GetOwnTack(), 0);
    ASSERT_EQ(CIAPilot::GetTack(other), 1);
    ASSERT_EQ(pilot.GetNearbyBoats(), std::vector<CBateau*>{other});
    EXPECT_EQ(pilot.JudgeCrossing(other, 2.5f * kSecondsPerLength), c.crossing);
    const CVect2 at = PlanePoint(PositionOf(own));
    switch (c.reaction) {
      case kNone: EXPECT_EQ(pilot.GetAvoidedBoat(), nullptr); break;
      case kBearAway: {
        ASSERT_EQ(pilot.GetAvoidedBoat(), other);
        ASSERT_EQ(pilot.GetWaypoints().size(), 1u);
        const CVect2 w = pilot.GetWaypoints().back();
        const float bearing = framework::VectorAngle2D(CVect2(w.x - at.x, w.y - at.y));
        EXPECT_NEAR(race::detail::Signed(bearing - PlaneAngle(kOwnHeading)), -15.0f * kDegree, 1e-4f)
            << "away from the wind on port";
        break;
      }
      case kTackAway: {
        ASSERT_EQ(pilot.GetAvoidedBoat(), other);
        ASSERT_EQ(pilot.GetWaypoints().size(), 1u);
        const CVect2 w = pilot.GetWaypoints().back();
        EXPECT_NEAR(Distance(w, at), 1.5f * kLength, 1e-3f);
        const float bearing = framework::VectorAngle2D(CVect2(w.x - at.x, w.y - at.y));
        EXPECT_GT(race::detail::Signed(bearing - kWindBearing), 0.0f) << "on the other tack";
        EXPECT_TRUE(PilotOf(other).HasGiveWayRequest()) << "the other pilot is asked to give way";
        break;
      }
    }
    DeleteBoat(own);
    DeleteBoat(other);
  }
}

TEST_F(CIAPilotTacticsTest, ABoatLyingAlmostStoppedAcrossTheCourseIsKeptClearOfOnOneSideThoughTheTableSeesNoConflict) {
  // The starboard boat's hull lies across the pilot's course 12 m off its bow, at a third of a
  // knot: it would reach the crossing long after the pilot, so no rule of the table fires.
  const auto [own, other] = Converging(22.0f, 5.0f, 45.0f, false);
  other->SetSpeed(0.3f);
  Frame();
  CIAPilot& pilot = PilotOf(own);
  pilot.Update();
  ASSERT_EQ(pilot.JudgeCrossing(other, 2.5f * kSecondsPerLength), 2);
  EXPECT_EQ(pilot.GetMeetingBoat(), other);
  EXPECT_EQ(pilot.GetAvoidedBoat(), other);
  const int side = pilot.GetMeetingSide();
  ASSERT_NE(side, 0);
  for (int frame = 0; frame < 10; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(pilot.GetWaypoints().size(), 1u);
    const CVect2 at = PlanePoint(PositionOf(own));
    const CVect2 w = pilot.GetWaypoints().back();
    const float turn = race::detail::Signed(framework::VectorAngle2D(CVect2(w.x - at.x, w.y - at.y)) -
                                            PlaneAngle(kOwnHeading));
    EXPECT_GE(turn * static_cast<float>(side), 10.0f * kDegree - 1e-4f) << "turned to its side";
    Place(own, PositionOf(own) + Forward(kOwnHeading) * 0.05f, kOwnHeading);
    Frame();
    pilot.Update();
    EXPECT_EQ(pilot.GetMeetingSide(), side);
  }
}

TEST_F(CIAPilotTacticsTest, ABoatStoppedAheadIsInTheWayWhenTheHullsWouldTouchThoughTheTracksDoNotCross) {
  struct Case {
    const char* what;
    float offBeams;  // the stopped boat's centreline off the pilot's course, in beams
    bool inTheWay;
  };
  const Case cases[] = {
      {"in line, on the same heading", 0.0f, true},
      {"half a beam off", 0.5f, true},
      {"two beams off: room to pass", 2.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [own, other] = Converging(60.0f, 30.0f, 45.0f, false);
    const CVect3 side(std::cos(kOwnHeading), 0.0f, -std::sin(kOwnHeading));
    Place(other, PositionOf(own) + Forward(kOwnHeading) * (2.0f * kLength) + side * (c.offBeams * kBeam), kOwnHeading);
    other->SetSpeed(0.0f);
    Frame();
    CIAPilot& pilot = Perceived(own);
    EXPECT_EQ(pilot.IsRouteBlocked(6.0f, PlaneAngle(kOwnHeading)) == other, c.inTheWay);
    DeleteBoat(own);
    DeleteBoat(other);
  }
}

TEST_F(CIAPilotTacticsTest, FacingThePlayersBoatThePilotStillTacksAwayAndCompletesItsFrame) {
  const auto [own, player] = Converging(9.0f, 18.0f, 20.0f, true);
  ASSERT_EQ(FindPilot(player), nullptr);
  CIAPilot& pilot = PilotOf(own);
  const int frames = pilot.GetFrameCount();
  EXPECT_EQ(pilot.Update(), frames + 1);
  EXPECT_TRUE(pilot.IsEscapeManoeuvre());
  EXPECT_EQ(pilot.GetAvoidedBoat(), player);
  ASSERT_EQ(pilot.GetWaypoints().size(), 1u);
  EXPECT_NEAR(Distance(pilot.GetWaypoints().back(), PlanePoint(PositionOf(own))), 1.5f * kLength, 1e-3f);
}

TEST_F(CIAPilotTacticsTest, TheTacticsDoNotBreakOffTheBoatsOwnPenaltyTurn) {
  // The turn begun with the other boat far off; then the other comes to where, the pilot first at
  // the crossing, the table would have the pilot tack away.
  const auto [own, other] = Converging(9.0f, 18.0f, 20.0f, false);
  const CVect3 crossingPlace = PositionOf(other);
  Place(other, kCrossing + CVect3(400.0f, 0.0f, 0.0f), 20.0f * kDegree);
  ASSERT_NE(GivePenalty(own), nullptr);
  CIAPilot& pilot = PilotOf(own);
  ASSERT_TRUE(pilot.IsPenaltyTurn());
  Place(other, crossingPlace, 20.0f * kDegree);
  Frame();
  pilot.Update();
  EXPECT_TRUE(pilot.IsPenaltyTurn());
  EXPECT_FALSE(pilot.IsEscapeManoeuvre());
}

TEST_F(CIAPilotTacticsTest, WithRightOfWayThePilotStillKeepsClearOfABoatThatCannotGetOutOfTheWay) {
  // The pilot on starboard holds its course for a boat under way; a boat stopped or turning its
  // penalty in its way cannot keep clear, and the pilot steers round it.
  struct Case {
    const char* what;
    float speed;
    bool turning;
    bool keepsClear;
  };
  const Case cases[] = {{"under way", kSpeed, false, false},
                        {"stopped", 0.5f, false, true},
                        {"turning its penalty", kSpeed, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Here the other boat is the one on port, across the crossing; the pilot is on starboard, its
    // bow a length before the crossing.
    const auto [other, own] = Converging(8.0f, 20.0f, 45.0f, false);
    other->SetSpeed(c.speed);
    if (c.turning) {
      CISAFPenalty* penalty = Cache(other).AddPendingPenalty(CISAFPenalty::kOneTurn);
      ASSERT_NE(penalty, nullptr);
      penalty->active = true;
      penalty->BeginTurn();
    }
    Frame();
    CIAPilot& pilot = PilotOf(own);
    ASSERT_TRUE(Cache(own).RightOfWay().Contains(&Cache(other)));
    pilot.Update();
    EXPECT_EQ(pilot.GetMeetingBoat() == other, c.keepsClear);
    DeleteBoat(own);
    DeleteBoat(other);
  }
}

TEST_F(CIAPilotTacticsTest, APilotThatMustKeepClearMeetsABoatWhoseTrackCrossesItsOwnEightSecondsAhead) {
  // Both bows 20 m, some 8 s, before the crossing: too far apart for the table, and 6 s ahead the
  // tracks do not meet yet; met that late, at racing speeds the least turn came too late.
  const auto [own, other] = Converging(30.0f, 30.0f, 45.0f, false);
  ASSERT_TRUE(Cache(other).RightOfWay().Contains(&Cache(own)));
  CIAPilot& pilot = PilotOf(own);
  pilot.Update();
  ASSERT_GT(pilot.GetBoatDistance(other), 2.5f * kLength);
  EXPECT_EQ(pilot.GetMeetingBoat(), other);
  EXPECT_NE(pilot.GetMeetingSide(), 0);
  EXPECT_EQ(pilot.GetAvoidedBoat(), other);
}

TEST_F(CIAPilotTacticsTest, ABoatKeepingClearWithNoRoomToLeewardTacksAndHoldsItsTackAsTheWindWanders) {
  // The pilot on port must keep clear of the boat on starboard, and a boat lies stopped half a
  // length ahead and a length to leeward of it: bearing away would run into that one. The way out
  // is the tack, close-hauled on starboard. With the wind turned 2 degrees the 90-degree step
  // lies just past close-hauled on starboard; as the wind wanders back and 2 degrees beyond, no
  // 10-degree step past it can be sailed, and the way out must not flip to bearing away.
  CBateau* own = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, kSpeed);
  CBateau* other = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, kSpeed);
  CBateau* stopped = AddBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f);
  StartRace({own, other, stopped});
  const CVect3 at = PlaceBefore(kCrossing, kOwnHeading, 30.0f);
  Place(own, at, kOwnHeading);
  Place(other, PlaceBefore(kCrossing, 45.0f * kDegree, 30.0f), 45.0f * kDegree);
  Place(stopped, at + Forward(kOwnHeading) * (0.5f * kLength) + Forward(kOwnHeading - kPi / 2.0f) * kLength,
        kOwnHeading);
  own->SetSpeed(kSpeed);
  other->SetSpeed(kSpeed);
  stopped->SetSpeed(0.0f);
  FeelWind(own, 2.0f * kDegree);
  Frame();
  CIAPilot& pilot = PilotOf(own);
  // The test polar's best angle upwind, 45 degrees, and the pilot's margin of one.
  const float closeHauled = 46.0f * kDegree;
  const auto expectCloseHauledOnStarboard = [&] {
    ASSERT_EQ(pilot.GetMeetingBoat(), other);
    ASSERT_EQ(pilot.GetWaypoints().size(), 1u);
    const CVect2 from = PlanePoint(PositionOf(own));
    const CVect2 w = pilot.GetWaypoints().back();
    const float offTheWind =
        race::detail::Signed(framework::VectorAngle2D(CVect2(w.x - from.x, w.y - from.y)) - pilot.GetWindBearing());
    EXPECT_GT(offTheWind, closeHauled) << "on starboard, and no closer to the wind than close-hauled";
    EXPECT_LT(offTheWind, closeHauled + 2.0f * kDegree) << "and no further off it";
  };
  pilot.Update();
  expectCloseHauledOnStarboard();
  const int side = pilot.GetMeetingSide();
  for (const float wander : {0.0f, -2.0f}) {
    SCOPED_TRACE(wander);
    FeelWind(own, wander * kDegree);
    Frame();
    pilot.Update();
    EXPECT_EQ(pilot.GetMeetingSide(), side);
    expectCloseHauledOnStarboard();
  }
}

TEST_F(CIAPilotTacticsTest, AMeetingEndsOnceTheCourseTheBoatHadIsClearAgain) {
  // The pilot keeps clear of the boat on starboard; then that boat comes down the other way, still
  // within 3 L and closing. Passing 2 L abeam it leaves the pilot's course clear, and the pilot
  // takes its route up again; head on along that course, the meeting goes on.
  struct Case {
    const char* what;
    float abeam;  // metres off the pilot's track, to starboard
    bool over;
  };
  const Case cases[] = {{"passing two lengths abeam", 2.0f * kLength, true}, {"head on", 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [own, other] = Converging(30.0f, 30.0f, 45.0f, false);
    CIAPilot& pilot = PilotOf(own);
    pilot.Update();
    ASSERT_EQ(pilot.GetMeetingBoat(), other);
    ASSERT_NE(pilot.GetMeetingSide(), 0);
    const CVect3 at = PlaceBefore(kCrossing, kOwnHeading, 30.0f);
    const CVect3 starboard(std::cos(kOwnHeading), 0.0f, -std::sin(kOwnHeading));
    Place(own, at, kOwnHeading);
    Place(other, at + Forward(kOwnHeading) * (2.0f * kLength) + starboard * c.abeam, kOwnHeading + kPi);
    own->SetSpeed(kSpeed);
    other->SetSpeed(kSpeed);
    Frame();
    pilot.Update();
    ASSERT_LT(pilot.GetBoatDistance(other), 3.0f * kLength) << "near enough to go on meeting";
    EXPECT_EQ(pilot.GetMeetingBoat() == nullptr, c.over);
    DeleteBoat(own);
    DeleteBoat(other);
  }
}

TEST_F(CIAPilotTacticsTest, APilotRoundingAMarkStillKeepsClearOfABoatWithRightOfWay) {
  // The pilot on port sails its rounding route towards mark 1; a boat on starboard comes to cross
  // its bow about 4 s ahead, at 8 knots, 2.5 L off. Sailing its rounding on regardless, the pilot
  // ran into such boats.
  constexpr float kKnots = 8.0f;
  const auto [own, other] = StartedForAShortLeg(kKnots);
  const CVect3 crossing(20.0f, 0.0f, 80.0f);
  Place(own, PlaceBefore(crossing, kOwnHeading, 28.0f), kOwnHeading);
  Place(other, crossing + CVect3(300.0f, 0.0f, 0.0f), 45.0f * kDegree);
  own->SetSpeed(kKnots);
  other->SetSpeed(kKnots);
  Frame();
  CIAPilot& pilot = PilotOf(own);
  pilot.Update();
  ASSERT_TRUE(pilot.IsRounding()) << "the rounding route is laid";
  Place(other, PlaceBefore(crossing, 45.0f * kDegree, 28.0f), 45.0f * kDegree);
  other->SetSpeed(kKnots);
  Frame();
  ASSERT_TRUE(Cache(other).RightOfWay().Contains(&Cache(own)));
  pilot.Update();
  ASSERT_GT(pilot.GetBoatDistance(other), 2.5f * kLength) << "too far apart for the table";
  EXPECT_EQ(pilot.GetMeetingBoat(), other);
  EXPECT_EQ(pilot.GetAvoidedBoat(), other);
}

TEST_F(CIAPilotTacticsTest, APilotKeepingClearNearAMarkTakesAWayOutThatDoesNotRunOntoIt) {
  // Mark 1 lies some 25 m off the pilot's bow, 30 degrees to leeward, where bearing away behind the
  // boat on starboard would take it: that way out ran the hull onto the mark.
  const auto [own, other] = StartedForAShortLeg(kSpeed);
  const CVect3 at(24.0f, 0.0f, 143.5f);
  const CVect3 crossing = at + Forward(kOwnHeading) * 30.0f;
  Place(own, at, kOwnHeading);
  Place(other, PlaceBefore(crossing, 45.0f * kDegree, 12.0f), 45.0f * kDegree);
  own->SetSpeed(kSpeed);
  other->SetSpeed(kSpeed);
  Frame();
  CIAPilot& pilot = PilotOf(own);
  pilot.Update();
  ASSERT_EQ(pilot.GetMeetingBoat(), other);
  ASSERT_EQ(pilot.GetWaypoints().size(), 1u);
  const CVect2 from = PlanePoint(at);
  const CVect2 w = pilot.GetWaypoints().back();
  const CVect2 way = framework::DirectionFromAngle2D(framework::VectorAngle2D(CVect2(w.x - from.x, w.y - from.y)));
  float closest = std::numeric_limits<float>::max();
  for (int metre = 0; metre <= 40; ++metre) {
    closest =
        std::min(closest, Distance(race::detail::Along(from, static_cast<float>(metre), way), CVect2(0.0f, kShortLeg)));
  }
  EXPECT_GT(closest, 0.5f * kLength) << "clear of the mark";
}

TEST_F(CIAPilotTacticsTest, APilotAskedToGiveWayTacksAwayInItsNextUpwindFrame) {
  const auto [own, other] = Converging(40.0f, 30.0f, 45.0f, false);
  CIAPilot& pilot = PilotOf(own);
  pilot.Update();
  ASSERT_FALSE(pilot.IsEscapeManoeuvre()) << "nothing to do about the other boat yet";
  ASSERT_EQ(pilot.GetNearbyBoats(), std::vector<CBateau*>{other});
  pilot.SetGiveWayRequest(true);
  Frame();
  pilot.Update();
  EXPECT_TRUE(pilot.IsEscapeManoeuvre());
  EXPECT_FALSE(pilot.HasGiveWayRequest()) << "the tack away ends the request";
  ASSERT_EQ(pilot.GetWaypoints().size(), 1u);
  EXPECT_NEAR(Distance(pilot.GetWaypoints().back(), PlanePoint(PositionOf(own))), 1.5f * kLength, 1e-3f);
}

TEST_F(CIAPilotTacticsTest, DownwindALuffStopsThirtyDegreesAboveTheVmgCourseAndAtABeamReach) {
  CBateau* boat = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
  StartRace(boat);
  Cache(boat).SetNextMark(2);
  CIAPilot& pilot = PilotOf(boat);
  pilot.Update();
  ASSERT_TRUE(pilot.IsDownwindMode());
  struct Case {
    float aboveVmg;  // degrees closer to the wind than the VMG course
    bool luffs;
    bool beamReach;  // from 95 degrees off the wind instead
  };
  const Case cases[] = {{0.0f, true, false}, {15.0f, true, false}, {25.0f, false, false}, {0.0f, false, true}};
  for (const int side : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "side " << side << ", " << c.aboveVmg << " degrees above the VMG course"
                                      << (c.beamReach ? ", beam reach" : ""));
      const float vmg = race::detail::Signed(framework::VectorAngle2D(pilot.Get_VMG_vect(side)) - kWindBearing);
      ASSERT_GT(std::fabs(vmg), 125.0f * kDegree) << "the test needs the VMG course well below a beam reach";
      const float fromWind = c.beamReach ? std::copysign(95.0f * kDegree, vmg)
                                       : std::copysign(std::fabs(vmg) - c.aboveVmg * kDegree, vmg);
      Place(boat, CVect3(0.0f, 0.0f, 300.0f), fromWind);
      Perceived(boat);
      pilot.ClearWaypoints();
      pilot.LuffBy(0.5f, 10.0f, nullptr);
      ASSERT_EQ(pilot.IsEscapeManoeuvre(), c.luffs);
      if (!c.luffs) continue;
      const CVect2 towards = framework::Difference2D(pilot.GetWaypoints().back(), PlanePoint(PositionOf(boat)));
      const float luffed = std::copysign(std::fabs(fromWind) - 10.0f * kDegree, fromWind);
      EXPECT_NEAR(race::detail::Signed(framework::VectorAngle2D(towards) - PlaneAngle(luffed)), 0.0f, 1e-3f)
          << "ten degrees closer to the wind";
    }
  }
}

TEST_F(CIAPilotTacticsTest, DownwindALeewardBoatLuffsAWindwardOneOnlyWhileItsRouteHoldsItsCourse) {
  // Both run 135 degrees off the wind on the same gybe, the other overlapped 1.2 lengths straight
  // to windward. Luffing it while the route asked for a gybe, the leeward boat never turned, and the
  // pair sailed on together far past the layline.
  CBateau* own = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 6.0f);
  CBateau* other = AddPilotBoat(CVect3(30.0f, 0.0f, -20.0f), 0.5f, 6.0f);
  StartRace({own, other});
  for (CBateau* boat : {own, other}) Cache(boat).SetNextMark(2);
  CIAPilot& pilot = PilotOf(own);
  pilot.Update();
  ASSERT_TRUE(pilot.IsDownwindMode());
  const float heading = 135.0f * kDegree;
  const CVect3 at(0.0f, 0.0f, 300.0f);
  Place(own, at, heading);
  Place(other, at + CVect3(0.0f, 0.0f, 1.2f * kLength), heading);
  Perceived(other);
  Perceived(own);
  ASSERT_TRUE(Cache(own).RightOfWay().Contains(&Cache(other))) << "the leeward boat has right of way";
  struct Case {
    const char* what;
    float course;  // degrees from +z towards +x
    bool luffs;
  };
  const Case cases[] = {
      {"the route holds the course", 135.0f, true},
      {"ten degrees higher", 125.0f, true},
      {"ten degrees lower", 145.0f, true},
      {"thirty degrees lower", 165.0f, false},
      {"across dead downwind, on the other gybe", 200.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pilot.ClearWaypoints();
    const CVect2 towards = framework::DirectionFromAngle2D(PlaneAngle(c.course * kDegree));
    pilot.AddWaypoint(framework::Sum2D(PlanePoint(at), framework::Scale2D(towards, 100.0f)));
    EXPECT_EQ(pilot.ApplyTactics(), c.luffs);
    EXPECT_EQ(pilot.IsEscapeManoeuvre(), c.luffs);
    if (c.luffs) EXPECT_EQ(pilot.GetAvoidedBoat(), other);
  }
}

TEST_F(CIAPilotTacticsTest, ABoatTheRefereeHasNotJudgedOrThatIsNowhereHidesNoOtherBoat) {
  // First in the referee's list: a boat out of the race from the start, never judged.
  CBateau* unjudged = AddBoat(CVect3(20.0f, 0.0f, -60.0f), 0.5f);
  Cache(unjudged).MarkOut(CISAFDataCache::kFourthPenalty);
  CBateau* own = AddPilotBoat(CVect3(0.0f, 0.0f, -60.0f), 0.5f, kSpeed);
  CBateau* lost = AddBoat(CVect3(0.0f, 0.0f, -80.0f), 0.5f);
  CBateau* near = AddBoat(CVect3(-20.0f, 0.0f, -60.0f), 0.5f);
  MakeCourse(2, 600000);
  PilotOf(own).Start();
  Frame();
  ASSERT_EQ(Cache(unjudged).GetTackSide(), CISAFDataCache::kNoSide);
  ASSERT_EQ(rules->GetCache(0), &Cache(unjudged));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Place(lost, CVect3(nan, 0.0f, nan), 0.5f);
  CIAPilot& pilot = Perceived(own);
  EXPECT_EQ(pilot.GetNearbyBoats(), std::vector<CBateau*>{near});
}

}  // namespace
