// PilotFixture: test support of the computer pilot's tests: the rules world of RulesFixture with a
// race session the pilots read, the game's pilot maker, and ten-metre boats that carry an AI
// behaviour with its pilot, know their polars and feel the wind; the course started and a boat
// started correctly on it when a test needs the race under way.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "framework/math/CVect2.h"
#include "framework/nod/NodRef.h"
#include "race/CPartie.h"
#include "race/ai/CIAPilot.h"
#include "race/ai/PilotMaker.h"
#include "race/ai/detail/PilotGeometry.h"
#include "race/tests/RulesFixture.h"
#include "simulation/behaviours/CBhvIA.h"
#include "tests/support/PolarBuilder.h"

namespace pilot_test {

using framework::CVect2;
using framework::CVect3;
using rules_test::kDegree;
using rules_test::kFrameMs;
using rules_test::kLength;
using rules_test::kPi;
using rules_test::kWindDirection;
using rules_test::kWindSpeed;

inline constexpr float kBeam = 2.0f * rules_test::kHalfBeam;
// Plane angles of the test wind (from +z): the wind bearing, and the plane angle of a boat heading
// h is h - pi/2.
inline constexpr float kWindBearing = 1.5f * kPi;

inline float PlaneAngle(float heading) { return race::detail::Wrapped(heading - kPi / 2.0f); }

class PilotFixture : public rules_test::RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    simulation::Install<simulation::PilotMakerLink>(&maker);
    session->SetRaceMode(kFleetRace);
  }
  void TearDown() override {
    simulation::Install<simulation::PilotMakerLink>(nullptr);
    RulesFixture::TearDown();
  }

  // A boat with polars whose best VMG lies 45 degrees off the wind both ways, and an AI behaviour
  // (not active: the tests step its pilot) whose pilot is attached with the tuning values and
  // started on the current course.
  CBateau* AddPilotBoat(const CVect3& at, float heading, float speed, int angleMargin = 0) {
    CBateau* boat = AddBoat(at, heading);
    GivePolars(*boat);
    auto* ai = behaviour_test::MadeWithReference<CBhvIA>();
    EXPECT_TRUE(boat->AddBehaviour(ai));
    boat->DeactivateBehaviour(ai);
    CIAPilot& pilot = PilotOf(boat);
    pilot.Attach(boat, angleMargin, 0, 1, 0);
    if (CParcours::GetCurrent() != nullptr) pilot.Start();
    boat->SetSpeed(speed);
    Feel(boat);
    return boat;
  }
  static CIAPilot& PilotOf(CBateau* boat) {
    auto* ai = static_cast<CBhvIA*>(boat->FindBehaviour(CBhvIA::ClassRecord()->classId));
    return *static_cast<CIAPilot*>(ai->GetPilot());
  }
  static void GivePolars(CBateau& boat) {
    const std::vector<float> winds{4.0f, 8.0f, 12.0f, 16.0f, 25.0f};
    std::vector<float> angles;
    for (int degrees = 0; degrees <= 360; degrees += 5) angles.push_back(static_cast<float>(degrees) * kDegree);
    for (const int config : {CBateau::kConfigGenoa, CBateau::kConfigSpinnaker}) {
      boat.AddPolar(test_support::MakePolar(config, winds, angles, [](float angle, float wind) {
                      return 0.6f * wind * std::fabs(std::sin(angle));
                    }).Get());
    }
    boat.BuildVmgTable();
  }
  // The boat takes in the test wind, as its physics step does, without moving.
  static void Feel(CBateau* boat) { FeelWind(boat, 0.0f); }
  // The same with the wind turned by `veer` radians.
  static void FeelWind(CBateau* boat, float veer) {
    framework::GameClock& clock = framework::TheGameClock();
    const int saved = clock.FrameTime;
    const float speed = boat->GetSpeed();
    clock.FrameTime = 0;
    boat->StepPhysics(2.0f * kPi - (kWindDirection + veer), kWindSpeed);
    clock.FrameTime = saved;
    boat->SetSpeed(speed);
  }

  // The course (start line along x with its course side +z, marks 1 at z = mark1 and 2 at z = -200),
  // started, and the boats started correctly across the line on starboard, side by side; they stay
  // just over the line, and each pilot is started on the course.
  void StartRace(const std::vector<CBateau*>& boats, int laps = 2, float mark1 = 500.0f) {
    MakeCourse(laps, 1000, mark1);
    Run(1200);
    ASSERT_TRUE(CParcours::GetCurrent()->IsStarted());
    std::vector<Route> routes;
    for (std::size_t i = 0; i < boats.size(); ++i) {
      const float x = -60.0f + 30.0f * static_cast<float>(i);
      const CVect3 from(x, 0.0f, -15.0f);
      const CVect3 to(x + 16.0f, 0.0f, 15.0f);
      Place(boats[i], from, std::atan2(to.x - from.x, to.z - from.z));
      routes.push_back({boats[i], {from, to}, 2.0f});
    }
    Sail(routes);
    for (CBateau* boat : boats) {
      ASSERT_TRUE(Cache(boat).IsStartedCorrectly());
      if (CIAPilot* pilot = FindPilot(boat)) pilot->Start();
    }
  }
  void StartRace(CBateau* boat, int laps = 2, float mark1 = 500.0f) { StartRace(std::vector{boat}, laps, mark1); }

  // A one-turn penalty given to the boat, then a frame of the referee and of the boat's pilot.
  CISAFPenalty* GivePenalty(CBateau* boat) {
    CISAFPenalty* penalty = Cache(boat).AddPendingPenalty(CISAFPenalty::kOneTurn);
    Frame();
    PilotOf(boat).Update();
    return penalty;
  }

  // The pilot's perception of the boat where it stands, after a frame of the referee.
  CIAPilot& Perceived(CBateau* boat) {
    Frame();
    session->SetElapsedRaceTime(race.session->elapsedRaceTime);
    CIAPilot& pilot = PilotOf(boat);
    pilot.Perceive();
    return pilot;
  }

  static CVect2 PlanePoint(const CVect3& v) { return {v.x, v.z}; }
  static float Distance(const CVect2& a, const CVect2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

  NodRef<CPartie> session = NodRef<CPartie>::Adopt(new CPartie());
  race::PilotMaker maker{[this] { return session.Get(); }};
};

}  // namespace pilot_test
