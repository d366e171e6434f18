// The start placement: with two boats the two ends of the line, half a length outside it and 1.5
// lengths behind it (2.5 in a time trial), beam-on to the wind, the second boat at the end opposite
// boat 0; with a fleet every boat at least two lengths from the others, 15 to 25 degrees off head
// to wind; a reference length that is not positive and finite counts as 20; and a placement that
// can never find room still returns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "simulation/tests/SimulationTestSupport.h"
#include "tests/support/CourseOnFrame.h"
#include "tests/support/RulesDouble.h"

namespace {

using framework::CVect3;
using simulation_test::kPi;
using simulation_test::ScopedLink;
using test_support::CourseOnFrame;

// The wind blows from pi: head to wind is heading 0.
constexpr float kWindDirection = kPi;

class CParcoursPlacementTest : public simulation_test::SimulationFixture {
 protected:
  void SetUp() override {
    SimulationFixture::SetUp();
    course = std::make_unique<CourseOnFrame>();
  }
  void TearDown() override {
    course.reset();
    SimulationFixture::TearDown();
  }
  // A line along x from -half to +half through the origin.
  void Line(float half) {
    course->AddLineEnd(CVect3(-half, 0.0f, 0.0f), 0);
    course->AddLineEnd(CVect3(half, 0.0f, 0.0f), 1);
  }
  // count boats in the registry, far from the line.
  std::vector<CBateau*> Boats(int count) {
    std::vector<CBateau*> boats;
    for (int i = 0; i < count; ++i) {
      CBateau* boat = BoatOnFrame();
      FrameOf(boat)->SetPosition(CVect3(5000.0f + 100.0f * static_cast<float>(i), 0.0f, 5000.0f),
                                 framework::kWorldFrame, false);
      boats.push_back(boat);
    }
    return boats;
  }
  // Places the boat where the course says; its angles.
  CVect3 Place(CBateau* boat) {
    CVect3 position;
    CVect3 angles;
    course->Course().GetStartPlacement(&position, &angles);
    FrameOf(boat)->SetPosition(position, framework::kWorldFrame, false);
    return angles;
  }
  static void ExpectApart(const std::vector<CBateau*>& boats, float length) {
    for (std::size_t i = 0; i < boats.size(); ++i) {
      for (std::size_t j = i + 1; j < boats.size(); ++j) {
        EXPECT_GT((Position(boats[i]) - Position(boats[j])).LengthSquared(), 4.0f * length * length) << i << "-" << j;
      }
    }
  }

  simulation_test::ConstantWind wind{kWindDirection, 12.0f};
  std::unique_ptr<CourseOnFrame> course;
};

TEST_F(CParcoursPlacementTest, WithoutBothStartEndsThePlacementIsZero) {
  course->AddLineEnd(CVect3(-50.0f, 0.0f, 0.0f), 0);
  CVect3 position(1.0f, 2.0f, 3.0f);
  CVect3 angles(1.0f, 2.0f, 3.0f);
  course->Course().GetStartPlacement(&position, &angles);
  simulation_test::ExpectNear(position, CVect3());
  simulation_test::ExpectNear(angles, CVect3());
}

TEST_F(CParcoursPlacementTest, OfTwoBoatsTheSecondGoesToTheEndOppositeBoatZero) {
  Line(50.0f);
  simulation_test::RaceDouble race;
  ScopedLink<simulation::RaceLink> raceLink(&race);
  for (const int kind : {1, CParcours::kTimeTrial}) {
    SCOPED_TRACE(kind);
    race.session = simulation::RaceLink::SessionState{kind, 0.0f, false};
    const float behind = (kind == CParcours::kTimeTrial ? 2.5f : 1.5f) * 20.0f;
    const std::vector<CBateau*> boats = Boats(2);
    for (int round = 0; round < 4; ++round) {
      course->Course().SetStarted(false);
      const CVect3 first = Place(boats[0]);
      const bool atFirstEnd = Position(boats[0]).x < 0.0f;
      const CVect3 firstEnd(atFirstEnd ? -60.0f : 60.0f, 0.0f, behind);
      simulation_test::ExpectNear(Position(boats[0]), firstEnd, 1e-3f);
      EXPECT_NEAR(first.y, atFirstEnd ? -kPi / 2 : kPi / 2, 1e-5f) << "beam-on to the wind";
      const CVect3 second = Place(boats[1]);
      simulation_test::ExpectNear(Position(boats[1]), CVect3(-firstEnd.x, 0.0f, behind), 1e-3f);
      EXPECT_NEAR(second.y, atFirstEnd ? kPi / 2 : -kPi / 2, 1e-5f);
    }
    EXPECT_EQ(course->Course().GetPlacementCounter(), 2);
    CBateau::ClearBoats();
  }
}

TEST_F(CParcoursPlacementTest, TenBoatsEndAtLeastTwoLengthsApartAndCloseToTheWind) {
  Line(150.0f);
  const std::vector<CBateau*> boats = Boats(10);
  for (CBateau* boat : boats) {
    const CVect3 angles = Place(boat);
    const float off = std::fabs(angles.y - (kPi - kWindDirection)) / 0.017453292f;
    EXPECT_GE(off, 15.0f - 1e-3f);
    EXPECT_LE(off, 25.0f + 1e-3f);
    // Behind the line by whole half lengths, from 6 on.
    EXPECT_GE(Position(boat).z, 60.0f - 1e-3f);
  }
  ExpectApart(boats, 20.0f);
  EXPECT_EQ(course->Course().GetPlacementCounter(), 0) << "the fleet does not count";
}

TEST_F(CParcoursPlacementTest, AReferenceLengthThatIsNotPositiveAndFiniteCountsAsTwenty) {
  Line(150.0f);
  test_support::RulesDouble rules;
  ScopedLink<simulation::RulesLink> rulesLink(&rules);
  for (const float length :
       {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e-30f}) {
    SCOPED_TRACE(length);
    rules.boatLength = length;
    const std::vector<CBateau*> boats = Boats(10);
    for (CBateau* boat : boats) Place(boat);
    // A tiny positive length is taken as it is: only spacing by the other lengths is checked.
    if (length != 1e-30f) ExpectApart(boats, 20.0f);
    for (CBateau* boat : boats) {
      const CVect3 p = Position(boat);
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    }
    CBateau::ClearBoats();
  }
}

TEST_F(CParcoursPlacementTest, APlacementThatNeverFindsRoomTakesItsLastCandidate) {
  // Both ends at one point: every candidate is the line's middle, where a boat already lies.
  course->AddLineEnd(CVect3(10.0f, 0.0f, 10.0f), 0);
  course->AddLineEnd(CVect3(10.0f, 0.0f, 10.0f), 1);
  const std::vector<CBateau*> boats = Boats(3);
  FrameOf(boats[0])->SetPosition(CVect3(10.0f, 0.0f, 10.0f), framework::kWorldFrame, false);
  CVect3 position;
  course->Course().GetStartPlacement(&position, nullptr);
  simulation_test::ExpectNear(position, CVect3(10.0f, 0.0f, 10.0f));
}

}  // namespace
