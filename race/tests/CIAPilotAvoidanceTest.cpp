// Tests of the computer pilot keeping clear: ferries, fixed obstacles by their size, a boat in
// contact, and the room it leaves at a mark for the boats inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine3d/graphics/CObjBounds.h"
#include "engine3d/scene/CGMRepere.h"
#include "race/tests/PilotFixture.h"
#include "simulation/behaviours/CBhvAnimation.h"

namespace {

using namespace pilot_test;

// A beam reach on starboard: a turn of 45 degrees either way can be sailed.
constexpr float kHeading = 1.6f;
const CVect3 kAt(0.0f, 0.0f, 200.0f);

CVect3 Forward(float heading) { return CVect3(std::sin(heading), 0.0f, std::cos(heading)); }

class CIAPilotAvoidanceTest : public PilotFixture {
 protected:
  void SetUp() override {
    PilotFixture::SetUp();
    factory.makers[CObjBounds::ClassRecord()->classId] = [] { return new CObjBounds(); };
  }
  // The pilot's boat racing, placed at kAt heading kHeading at 5 knots.
  CBateau* RacingPilot() {
    CBateau* own = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 5.0f);
    StartRace(own);
    Place(own, kAt, kHeading);
    own->SetSpeed(5.0f);
    return own;
  }
  // A colliding object whose box is `size` across and `length` along its heading, placed so; a
  // ferry moves (it carries an animation), with its bounding-box graphic shown.
  CObjQRN* AddObject(const CVect3& at, float heading, float size, float length, bool ferry) {
    auto* frame = new CGMRepere();
    m_held.push_back(NodRef<CNod>::Retain(frame));
    auto* object = new CObjQRN();
    object->AddRef();
    frame->SetAttachedObject(object);
    auto* box = new behaviour_test::FakeGraphic();
    m_held.push_back(NodRef<CNod>::Retain(box));
    box->boxMin = CVect3(-size / 2.0f, -1.0f, -length / 2.0f);
    box->boxMax = CVect3(size / 2.0f, 3.0f, length / 2.0f);
    object->AddGraphic(box);
    m_world->AddChildFrame(frame);
    frame->SetAngles(0.0f, heading, 0.0f, -1, false);
    frame->SetPosition(at, framework::kWorldFrame, false);
    if (ferry) {
      EXPECT_TRUE(object->AddBehaviour(behaviour_test::MadeWithReference<CBhvAnimation>()));
      frame->ShowBoundingBox(true);
    }
    Collide(object, CBhvCollision::kObstacle);
    return object;
  }
  // The objects go, with their frames.
  void RemoveObjects() {
    m_world->RemoveAllChildFrames();
    m_held.clear();
  }
  void TearDown() override {
    RemoveObjects();
    PilotFixture::TearDown();
  }

 private:
  NodRef<CGMRepere> m_world = NodRef<CGMRepere>::Adopt(new CGMRepere());
  std::vector<NodRef<CNod>> m_held;
};

TEST_F(CIAPilotAvoidanceTest, AFerryFarOffIsIgnoredAndOneCloseByTurnsTheBoatThirtyDegrees) {
  struct Case {
    const char* what;
    float distance;  // metres ahead of the bow
    float heading;
    float turn;  // degrees of plane angle; 0 none
  };
  // Head-on on the boat's line: both turns leave it the same room.
  const Case cases[] = {{"far off", 120.0f, kHeading, 0.0f},
                        {"close by on a reach", 25.0f, kHeading, -30.0f},
                        {"close by close-hauled: never into the wind", 25.0f, 0.5f, 30.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBateau* own = RacingPilot();
    Place(own, kAt, c.heading);
    const CVect3 bow = kAt + Forward(c.heading) * (kLength / 2.0f);
    CObjQRN* ferry = AddObject(bow + Forward(c.heading) * c.distance, c.heading + kPi, 10.0f, 40.0f, true);
    CIAPilot& pilot = Perceived(own);
    pilot.Think();
    auto* box = dynamic_cast<CObjBounds*>(CRepere::FromLink(ferry->GetFrame())->GetBoundingBoxGraphic());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMovingFlag(), 1) << "marked as moving";
    EXPECT_EQ(pilot.IsEscapeManoeuvre(), c.turn != 0.0f);
    if (c.turn != 0.0f) {
      ASSERT_EQ(pilot.GetWaypoints().size(), 1u);
      const CVect2 at = PlanePoint(kAt);
      const CVect2 w = pilot.GetWaypoints().back();
      EXPECT_NEAR(Distance(w, at), 0.5f * kLength, 1e-3f);
      const float bearing = framework::VectorAngle2D(CVect2(w.x - at.x, w.y - at.y));
      EXPECT_NEAR(race::detail::Signed(bearing - PlaneAngle(c.heading)), c.turn * kDegree, 1e-4f);
    }
    DeleteBoat(own);
    RemoveObjects();
  }
}

TEST_F(CIAPilotAvoidanceTest, AFixedObstacleIsLookedForFartherAheadTheLargerItIs) {
  struct Case {
    float size;       // the square's side
    float lookAhead;  // how far ahead it is looked for
  };
  // Diagonals: 8.5 m (at most a length: two beams), 14 m (a length), 28 m (two), 57 m (five).
  const Case cases[] = {{6.0f, 2.0f * kBeam}, {10.0f, kLength}, {20.0f, 2.0f * kLength}, {40.0f, 5.0f * kLength}};
  const float margin = 2.0f * kBeam;
  for (const Case& c : cases) {
    for (const float beyond : {-1.0f, 1.0f}) {
      SCOPED_TRACE(std::to_string(c.size) + (beyond < 0.0f ? " inside" : " outside") + " its look-ahead");
      CBateau* own = RacingPilot();
      const CVect3 bow = kAt + Forward(kHeading) * (kLength / 2.0f);
      const float gap = c.lookAhead + beyond + margin + c.size / 2.0f;
      AddObject(bow + Forward(kHeading) * gap, kHeading, c.size, c.size, false);
      CIAPilot& pilot = Perceived(own);
      pilot.ClearWaypoints();
      const bool avoided = pilot.CheckObstacles(framework::DirectionFromAngle2D(PlaneAngle(kHeading)), -1.0f);
      EXPECT_EQ(avoided, beyond < 0.0f);
      EXPECT_EQ(pilot.GetWaypoints().size(), avoided ? 1u : 0u);
      DeleteBoat(own);
      RemoveObjects();
    }
  }
}

TEST_F(CIAPilotAvoidanceTest, ABowWithinTheMarginOfALargeObstacleStillSeesItAhead) {
  // Squares looked for a length (10 m) or two lengths (20 m) ahead, their margin two beams. The bow
  // lies within the margin, a beam short of the square: straight on, the large square is right
  // ahead, though the grown rectangle's far edge lies beyond the look-ahead; along its side nothing
  // is ahead. A small square is sailed by within its margin, as a mark is.
  struct Case {
    float size;
    float across;  // metres to the side of the square's middle
    bool avoided;
  };
  const Case cases[] = {{20.0f, 0.0f, true}, {20.0f, 10.0f + kBeam, false}, {10.0f, 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " m square, " << c.across << " m across");
    CBateau* own = RacingPilot();
    const CVect3 bow = kAt + Forward(kHeading) * (kLength / 2.0f);
    const CVect3 side = Forward(kHeading - kPi / 2.0f) * c.across;
    AddObject(bow + Forward(kHeading) * (kBeam + c.size / 2.0f) + side, kHeading, c.size, c.size, false);
    CIAPilot& pilot = Perceived(own);
    pilot.ClearWaypoints();
    const bool avoided = pilot.CheckObstacles(framework::DirectionFromAngle2D(PlaneAngle(kHeading)), -1.0f);
    EXPECT_EQ(avoided, c.avoided);
    EXPECT_EQ(pilot.GetWaypoints().size(), c.avoided ? 1u : 0u);
    DeleteBoat(own);
    RemoveObjects();
  }
}

TEST_F(CIAPilotAvoidanceTest, AWayOutFromABoatThatRunsOntoALargeObstacleGivesWayToTheObstaclesAvoidance) {
  // A boat lies stopped across the course two lengths ahead: the pilot meets it and turns to one
  // side. A 20 m square is then put on that way out, or on the other side of the course; a 10 m
  // one, a mark's size, on the way out.
  struct Route {
    float bearing;  // from the boat to its waypoint
    bool escape;
  };
  const CVect3 bow = kAt + Forward(kHeading) * (kLength / 2.0f);
  const auto meet = [&](const CVect3* square, float size = 20.0f) {
    CBateau* own = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 5.0f);
    CBateau* stopped = AddBoat(CVect3(30.0f, 0.0f, -20.0f), 0.5f);
    StartRace({own, stopped});
    Place(own, kAt, kHeading);
    own->SetSpeed(5.0f);
    Place(stopped, kAt + Forward(kHeading) * (2.0f * kLength), kHeading + kPi / 2.0f);
    stopped->SetSpeed(0.0f);
    if (square != nullptr) AddObject(*square, kHeading, size, size, false);
    CIAPilot& pilot = Perceived(own);
    pilot.Think();
    EXPECT_EQ(pilot.GetMeetingBoat(), stopped);
    EXPECT_EQ(pilot.GetWaypoints().size(), 1u);
    const CVect2 w = pilot.GetWaypoints().empty() ? PlanePoint(kAt) : pilot.GetWaypoints().back();
    const Route route{framework::VectorAngle2D(CVect2(w.x - kAt.x, w.y - kAt.z)), pilot.IsEscapeManoeuvre()};
    DeleteBoat(own);
    DeleteBoat(stopped);
    RemoveObjects();
    return route;
  };
  const Route open = meet(nullptr);
  ASSERT_TRUE(open.escape);
  const float turn = race::detail::Signed(open.bearing - PlaneAngle(kHeading));
  ASSERT_GE(std::fabs(turn), 10.0f * kDegree) << "the pilot turns away from the stopped boat";
  // The square's middle 26 m from the bow along the way out, or mirrored across the course; the
  // small one's 16 m, within its look-ahead.
  const auto ahead = [&](float planeAngle, float distance = 26.0f) {
    const CVect2 d = framework::DirectionFromAngle2D(planeAngle);
    return bow + CVect3(d.x, 0.0f, d.y) * distance;
  };
  const CVect3 otherSide = ahead(PlaneAngle(kHeading) - turn);
  const Route clear = meet(&otherSide);
  EXPECT_TRUE(clear.escape);
  EXPECT_NEAR(race::detail::Signed(clear.bearing - open.bearing), 0.0f, 1e-3f) << "a way out clear of it is sailed";
  const CVect3 onWayOut = ahead(open.bearing);
  const CVect3 smallOnWayOut = ahead(open.bearing, 16.0f);
  const Route small = meet(&smallOnWayOut, 10.0f);
  EXPECT_TRUE(small.escape) << "a small obstacle on the way out is passed close";
  EXPECT_NEAR(race::detail::Signed(small.bearing - open.bearing), 0.0f, 1e-3f);
  const Route avoided = meet(&onWayOut);
  EXPECT_FALSE(avoided.escape) << "the obstacle's avoidance replaces the way out";
  // Seen from the boat the square spans the bearings of its corners; the route passes outside them.
  float least = kPi;
  float most = -kPi;
  for (const float across : {-10.0f, 10.0f}) {
    for (const float along : {-10.0f, 10.0f}) {
      const CVect3 corner = onWayOut + Forward(kHeading) * along + Forward(kHeading + kPi / 2.0f) * across - kAt;
      const float bearing = race::detail::Signed(framework::VectorAngle2D(CVect2(corner.x, corner.z)) - avoided.bearing);
      least = std::min(least, bearing);
      most = std::max(most, bearing);
    }
  }
  EXPECT_TRUE(least > 0.0f || most < 0.0f) << "the route runs past the square, not onto it";
}

TEST_F(CIAPilotAvoidanceTest, ABoatInContactGivesAnEscapeATenthOfALengthAheadReachedAtOnceAwayFromIt) {
  struct Case {
    const char* what;
    float side;    // 1: the other boat lies to starboard, -1 to port
    float turned;  // the other boat's heading from the own one
  };
  // Touching boats get apart whether they still close or not: stopped against each other, they
  // would otherwise stay locked together. The bow turns away from the other hull, also where the
  // turn towards it has as much room a second ahead.
  const Case cases[] = {{"alongside, closing in from starboard", 1.0f, -0.6f},
                        {"alongside to starboard on the same course", 1.0f, 0.0f},
                        {"alongside to port on the same course", -1.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBateau* own = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 5.0f);
    Collide(own, CBhvCollision::kBoat);
    CBateau* other = AddBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, true);
    StartRace({own, other});
    Place(own, kAt, kHeading);
    own->SetSpeed(5.0f);
    Place(other, kAt + CVect3(std::cos(kHeading), 0.0f, -std::sin(kHeading)) * (4.0f * c.side), kHeading + c.turned);
    other->SetSpeed(5.0f);
    Frame({{own, other}});
    session->SetElapsedRaceTime(race.session->elapsedRaceTime);
    CIAPilot& pilot = PilotOf(own);
    pilot.Update();
    EXPECT_EQ(pilot.GetAvoidedBoat(), other);
    ASSERT_EQ(pilot.GetWaypoints().size(), 1u);
    const CVect2 escape = pilot.GetWaypoints().back();
    const CVect2 at = PlanePoint(kAt);
    EXPECT_NEAR(Distance(escape, at), 0.1f * kLength, 1e-3f);
    const float bearing = framework::VectorAngle2D(CVect2(escape.x - at.x, escape.y - at.y));
    EXPECT_NEAR(race::detail::Signed(bearing - PlaneAngle(kHeading)), -c.side * 45.0f * kDegree, 1e-4f);
    Frame();
    pilot.Update();
    EXPECT_EQ(pilot.GetLastReached().x, escape.x);
    EXPECT_EQ(pilot.GetLastReached().y, escape.y);
    DeleteBoat(other);
    DeleteBoat(own);
  }
}

TEST_F(CIAPilotAvoidanceTest, ItsBowAgainstABoatThatCanSailClearThePilotEasesItsSheetsAndStopsPushing) {
  // The own boat close-hauled, so that a boat crossing its bow at right angles sails close-hauled
  // on the other tack. The other boat's heading from the own one, where its middle lies (lengths
  // ahead, beams to starboard), and what it can do.
  const float heading = kWindDirection - kPi + kPi / 4.0f;
  struct Case {
    const char* what;
    float turned;
    float ahead;
    float starboard;
    bool headToWind;
    bool capsized;
    bool eased;
  };
  const Case cases[] = {
      {"its side across the bow, under sail", -kPi / 2.0f, 0.6f, 0.0f, false, false, true},
      {"its side across the bow, lying head to wind", 0.0f, 0.6f, 0.0f, true, false, false},
      {"its side across the bow, capsized", -kPi / 2.0f, 0.6f, 0.0f, false, true, false},
      {"bow to bow", kPi - 0.3f, 0.9f, 0.3f, false, false, false},
      {"alongside, a little astern", 0.0f, -0.3f, 1.2f, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBateau* own = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 5.0f);
    Collide(own, CBhvCollision::kBoat);
    CBateau* other = AddBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, true);
    GivePolars(*other);
    StartRace({own, other});
    Place(own, kAt, heading);
    own->SetSpeed(1.0f);
    const CVect3 starboard(std::cos(heading), 0.0f, -std::sin(heading));
    const float otherHeading = c.headToWind ? kWindDirection - kPi : heading + c.turned;
    Place(other, kAt + Forward(heading) * (c.ahead * kLength) + starboard * (c.starboard * kBeam), otherHeading);
    other->SetSpeed(1.0f);
    Feel(other);
    if (c.capsized) other->SetCapsized(true, true);
    Frame({{own, other}});
    session->SetElapsedRaceTime(race.session->elapsedRaceTime);
    PilotOf(own).Update();
    ASSERT_EQ(PilotOf(own).GetAvoidedBoat(), other) << "in contact";
    EXPECT_EQ(own->AreSheetsEased(), c.eased);
    DeleteBoat(other);
    DeleteBoat(own);
  }
}

TEST_F(CIAPilotAvoidanceTest, ABoatInIronsKeepsClearByFallingOffOnItsBowsSide) {
  struct Case {
    float off;  // degrees of the bow off the wind, signed by side
  };
  // Neither way out of 20 degrees can be sailed: the one farther off the wind lets the boat fall
  // off and gather way; the other, across the wind, would leave it stopped.
  const Case cases[] = {{5.0f}, {-5.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.off);
    const float plane = race::detail::Wrapped(kWindBearing + c.off * kDegree);
    const float heading = plane + kPi / 2.0f;
    CBateau* own = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 2.0f);
    CBateau* other = AddBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, true);
    StartRace({own, other});
    Place(own, kAt, heading);
    own->SetSpeed(2.0f);
    // Coming straight at it from three lengths ahead.
    Place(other, kAt + Forward(heading) * (3.0f * kLength), heading + kPi);
    other->SetSpeed(5.0f);
    Frame();
    CIAPilot& pilot = Perceived(own);
    pilot.AvoidBoat(0.4f, 20.0f, other);
    ASSERT_EQ(pilot.GetWaypoints().size(), 1u);
    const CVect2 w = pilot.GetWaypoints().back();
    const float escape = framework::VectorAngle2D(CVect2(w.x - kAt.x, w.y - kAt.z));
    EXPECT_NEAR(race::detail::Signed(escape - kWindBearing), (c.off + std::copysign(20.0f, c.off)) * kDegree, 1e-3f);
    DeleteBoat(other);
    DeleteBoat(own);
  }
}

TEST_F(CIAPilotAvoidanceTest, AnEscapeTheBoatCouldNotSteerForIsLeftOnceItLiesAbaftTheBeam) {
  struct Case {
    const char* what;
    float ahead;  // lengths the boat has sailed on since the escape was set, on its own course
    bool held;
  };
  // The escape was set one length out on the beam, where the boat did not turn to.
  const Case cases[] = {{"still forward of the beam", -0.5f, true}, {"abaft the beam", 0.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBateau* own = RacingPilot();
    CIAPilot& pilot = Perceived(own);
    pilot.SetEscapeHeading(1.0f, race::detail::Wrapped(PlaneAngle(kHeading) + 1.5707964f), false);
    Place(own, kAt + Forward(kHeading) * (c.ahead * kLength), kHeading);
    pilot.Perceive();
    pilot.CheckWaypointReached();
    EXPECT_EQ(pilot.IsEscapeManoeuvre(), c.held);
    EXPECT_EQ(pilot.GetWaypoints().size(), c.held ? 1u : 0u);
    DeleteBoat(own);
  }
}

TEST_F(CIAPilotAvoidanceTest, TwoBoatsInsideAtAMarkWidenTheRoundingToThreeTimesFourBeamsAndTenMetres) {
  // Mark 1 150 m up: a short leg, rounded from the approach point at half the offset at once.
  const float heading = 40.0f * kDegree;
  const CVect3 right(std::cos(heading), 0.0f, -std::sin(heading));
  const CVect3 at(8.0f, 0.0f, 138.0f);
  struct Case {
    int inside;
    float offset;
  };
  for (const Case& c : {Case{0, 1.0f * kBeam * 4.0f + 10.0f}, Case{2, 3.0f * kBeam * 4.0f + 10.0f}}) {
    SCOPED_TRACE(c.inside);
    CBateau* own = AddPilotBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f, 5.0f);
    std::vector<CBateau*> others;
    for (int i = 0; i < c.inside; ++i) others.push_back(AddBoat(CVect3(0.0f, 0.0f, -20.0f), 0.5f));
    std::vector<CBateau*> all{own};
    all.insert(all.end(), others.begin(), others.end());
    StartRace(all, 2, 150.0f);
    Place(own, at, heading);
    // Abreast to leeward, between the boat and the mark.
    for (int i = 0; i < c.inside; ++i) Place(others[i], at - right * (4.0f * (i + 1)), heading);
    CIAPilot& pilot = PilotOf(own);
    Frame();
    session->SetElapsedRaceTime(race.session->elapsedRaceTime);
    pilot.Update();
    EXPECT_EQ(pilot.CountBoatsAtMark(), c.inside + 1);
    ASSERT_FALSE(pilot.GetWaypoints().empty());
    EXPECT_TRUE(pilot.IsRounding());
    const CVect2 approach = pilot.GetWaypoints().back();
    EXPECT_NEAR(approach.x, c.offset / 2.0f, 1e-3f) << "beside the mark on its rounding side";
    EXPECT_NEAR(approach.y, 150.0f, 1e-3f);
    DeleteBoat(own);
    for (CBateau* boat : others) DeleteBoat(boat);
  }
}

}  // namespace
