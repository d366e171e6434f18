// The generated boats tried as a sailor tries a boat: each class loaded from the Expert base's
// object file onto a frame in a steady wind, its heel, speed and leeway close-hauled, its automatic
// tack, a full circle at full helm, its course with a centred rudder under each sail set, its best
// angles by wind and its spinnaker against its genoa. The measured table is printed in the test log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "framework/time/GameClock.h"
#include "simulation/boat/CBateau.h"
#include "tests/support/FloatPi.h"
#include "tools/basegen/BoatClasses.h"
#include "tools/tests/ExpertBaseFixture.h"

namespace {

constexpr int kFramesPerSecond = 1000 / ExpertBaseFixture::kFrameMs;
using test_support::kPi;
constexpr float kTurn = 6.2831855f;
using test_support::kDegree;
// The wind the step is given blows from pi, so the true wind angle is the boat's heading.
constexpr float kWindDirection = kPi;
// The breeze of the close-hauled trial and the tack, and the winds of the best angles.
constexpr float kTrialWind = 12.0f;
constexpr int kLightWind = 8;
constexpr int kFreshWind = 16;
// The computer pilots' full helm, in degrees of rudder.
constexpr int kFullHelm = 60;

// The angle off the wind of a true wind angle, in degrees, 0 to 180 on either side.
float OffTheWind(float angle) {
  const float a = std::fmod(std::fmod(angle, kTurn) + kTurn, kTurn);
  return std::min(a, kTurn - a) / kDegree;
}

// What the trials measured for one class.
struct Sailing {
  std::string name;
  float closeHauled = 0.0f;   // its best upwind angle at 12 kn, degrees
  float speed = 0.0f;         // knots, steady close-hauled
  float heel = 0.0f;          // degrees, steady close-hauled
  float leeway = 0.0f;        // degrees between its heading and its track, steady close-hauled
  float tackSeconds = -1.0f;  // from the command to within 5 degrees of the new heading; -1 never
  float tackLoss = 1.0f;      // lowest speed in the 40 s after the command against the speed before
  bool tackEnded = false;     // the automatic tack let go of the helm on the other tack
  // From close-hauled at full helm, bearing away first: the time to come round a full circle
  // (-1 never, within a minute) and the lowest speed on the way against the speed before.
  float circleSeconds = -1.0f;
  float circleLoss = 1.0f;
  float upwindLight = 0.0f;  // best upwind and downwind angles at 8 and 16 kn, degrees
  float upwindFresh = 0.0f;
  float downwindLight = 0.0f;
  float downwindFresh = 0.0f;
  float spinnakerGain = 0.0f;  // the lowest spinnaker speed over the genoa's, 120-180 degrees, 4-25 kn
  // Left alone with a centred rudder: the longest stretch within 20 degrees of head to wind, the
  // closest it came to the wind (degrees) and the run that took it there (wind, sail set, start).
  float nearWindSeconds = 0.0f;
  float closest = 180.0f;
  std::string closestRun;
};

class GeneratedBoatSailingTest : public ExpertBaseFixture {
 protected:
  // A fresh boat of the class loaded onto a frame of the world, heading at the true wind angle
  // `angle` under the sail configuration and sailing at its polar's speed there; null when it
  // cannot be loaded.
  CBateau* Launch(const basegen::BoatClass& c, float angle, int config, float wind) {
    CBateau* boat = LaunchBoat(std::string(c.name), angle);
    if (boat == nullptr) return nullptr;
    boat->SetSailConfig(config);
    for (int i = 0; i < boat->GetPolarCount(); ++i) {
      if (boat->GetPolar(i)->GetConfig() == config) boat->SetSpeed(boat->GetPolar(i)->Evaluate(angle, wind));
    }
    return boat;
  }
  // The boat's frame leaves the world with the boat.
  void Drop(CBateau* boat) { world->ReleaseChildFrame(CRepere::FromLink(boat->GetFrame())); }
  // One frame of the physics step in the steady wind.
  static void Step(CBateau* boat, float wind) {
    framework::TheGameClock().GameTime += kFrameMs;
    boat->StepPhysics(kWindDirection, wind);
  }

  // Close-hauled under genoa at the class's best upwind angle (ReadPolars) for a minute, then the
  // automatic tack.
  void SailCloseHauledAndTack(const basegen::BoatClass& c, Sailing& row) {
    const float start = row.closeHauled * kDegree;
    CBateau* boat = Launch(c, start, CBateau::kConfigGenoa, kTrialWind);
    ASSERT_NE(boat, nullptr);
    for (int i = 0; i < 60 * kFramesPerSecond; ++i) Step(boat, kTrialWind);
    row.speed = boat->GetSpeed();
    row.heel = std::fabs(boat->GetHeel()) / kDegree;
    const float drift = std::hypot(boat->GetLeewayX(), boat->GetLeewayZ());
    row.leeway = std::atan2(drift, boat->GetSpeed() * 0.5f) / kDegree;

    const float target = kTurn - start;
    float lowest = row.speed;
    boat->StartAutoTack();
    for (int i = 1; i <= 40 * kFramesPerSecond; ++i) {
      Step(boat, kTrialWind);
      lowest = std::min(lowest, boat->GetSpeed());
      const float off = std::fabs(std::remainder(boat->GetHeading() - target, kTurn));
      if (row.tackSeconds < 0.0f && off < 5.0f * kDegree) row.tackSeconds = static_cast<float>(i) / kFramesPerSecond;
    }
    row.tackLoss = 1.0f - lowest / row.speed;
    row.tackEnded = boat->GetTackKind() == CBateau::kTackNone && boat->GetRudder() == 0 &&
                    std::fabs(std::remainder(boat->GetHeading() - target, kTurn)) < 5.0f * kDegree;
    Drop(boat);
  }

  // Close-hauled under genoa for a minute, then the rudder hard over to bear away and come round.
  void SailAFullCircle(const basegen::BoatClass& c, Sailing& row) {
    CBateau* boat = Launch(c, row.closeHauled * kDegree, CBateau::kConfigGenoa, kTrialWind);
    ASSERT_NE(boat, nullptr);
    for (int i = 0; i < 60 * kFramesPerSecond; ++i) Step(boat, kTrialWind);
    const float before = boat->GetSpeed();
    float lowest = before;
    float turned = 0.0f;
    float heading = boat->GetHeading();
    boat->SetRudder(kFullHelm, false);
    for (int i = 1; i <= 60 * kFramesPerSecond && row.circleSeconds < 0.0f; ++i) {
      Step(boat, kTrialWind);
      lowest = std::min(lowest, boat->GetSpeed());
      turned += std::remainder(boat->GetHeading() - heading, kTurn);
      heading = boat->GetHeading();
      if (turned >= kTurn) row.circleSeconds = static_cast<float>(i) / kFramesPerSecond;
    }
    row.circleLoss = 1.0f - lowest / before;
    Drop(boat);
  }

  // Started at 60 to 180 degrees under each sail set in a light, a fresh and a strong wind, left
  // alone with a centred rudder for two minutes.
  void SailWithACentredRudder(const basegen::BoatClass& c, Sailing& row) {
    for (const float wind : {8.0f, 16.0f, 25.0f}) {
      for (const int config : {CBateau::kConfigGenoa, CBateau::kConfigSpinnaker}) {
        for (const int degrees : {60, 90, 120, 150, 180}) {
          CBateau* boat = Launch(c, static_cast<float>(degrees) * kDegree, config, wind);
          ASSERT_NE(boat, nullptr);
          ASSERT_EQ(boat->GetRudder(), 0);
          int near = 0;
          int longest = 0;
          float closest = 180.0f;
          for (int i = 0; i < 120 * kFramesPerSecond; ++i) {
            Step(boat, wind);
            const float off = OffTheWind(boat->GetHeading());
            closest = std::min(closest, off);
            near = off < 20.0f ? near + 1 : 0;
            longest = std::max(longest, near);
          }
          row.nearWindSeconds = std::max(row.nearWindSeconds, static_cast<float>(longest) / kFramesPerSecond);
          if (closest < row.closest) {
            row.closest = closest;
            char run[64];
            std::snprintf(run, sizeof run, "%.0f kn %s from %d", wind,
                          config == CBateau::kConfigGenoa ? "genoa" : "spinnaker", degrees);
            row.closestRun = run;
          }
          Drop(boat);
        }
      }
    }
  }

  // The best angles of the loaded boat's VMG table (the upwind one at 12 kn is where the
  // close-hauled trial sails) and its spinnaker against its genoa.
  void ReadPolars(const basegen::BoatClass& c, Sailing& row) {
    CBateau* boat = Launch(c, 0.0f, CBateau::kConfigGenoa, kTrialWind);
    ASSERT_NE(boat, nullptr) << c.name;
    row.closeHauled = boat->GetVmgEntry(static_cast<int>(kTrialWind)).upwind / kDegree;
    row.upwindLight = boat->GetVmgEntry(kLightWind).upwind / kDegree;
    row.upwindFresh = boat->GetVmgEntry(kFreshWind).upwind / kDegree;
    row.downwindLight = boat->GetVmgEntry(kLightWind).downwind / kDegree;
    row.downwindFresh = boat->GetVmgEntry(kFreshWind).downwind / kDegree;
    const CVPP* genoa = nullptr;
    const CVPP* spinnaker = nullptr;
    for (int i = 0; i < boat->GetPolarCount(); ++i) {
      const CVPP* polar = boat->GetPolar(i);
      if (polar->GetConfig() == CBateau::kConfigGenoa) genoa = polar;
      if (polar->GetConfig() == CBateau::kConfigSpinnaker) spinnaker = polar;
    }
    ASSERT_NE(genoa, nullptr);
    ASSERT_NE(spinnaker, nullptr);
    row.spinnakerGain = 1e9f;
    for (int wind = 4; wind <= 25; ++wind) {
      for (int degrees = 120; degrees <= 180; ++degrees) {
        const float angle = static_cast<float>(degrees) * kDegree;
        const float w = static_cast<float>(wind);
        row.spinnakerGain = std::min(row.spinnakerGain, spinnaker->Evaluate(angle, w) / genoa->Evaluate(angle, w));
      }
    }
    Drop(boat);
  }

  static std::string Table(const std::vector<Sailing>& rows) {
    std::string table =
        "class  close-hauled in 12 kn         tack          circle        best (deg)          spinnaker  centred "
        "rudder\n"
        "       angle  speed  heel  leeway    time  loss    time  loss    up 8/16  down 8/16  / genoa    near wind  "
        "closest\n";
    char line[256];
    for (const Sailing& r : rows) {
      std::snprintf(line, sizeof line,
                    "%-6s %3.0f deg %4.1f kn %4.1f deg %3.1f deg %4.1f s %3.0f %%   %4.1f s %3.0f %%   %3.0f/%-3.0f  "
                    "%4.0f/%-4.0f  %5.2f x   "
                    "%5.1f s    %3.0f deg (%s)\n",
                    r.name.c_str(), r.closeHauled, r.speed, r.heel, r.leeway, r.tackSeconds, r.tackLoss * 100.0f,
                    r.circleSeconds, r.circleLoss * 100.0f, r.upwindLight, r.upwindFresh, r.downwindLight,
                    r.downwindFresh, r.spinnakerGain, r.nearWindSeconds, r.closest, r.closestRun.c_str());
      table += line;
    }
    return table;
  }
};

TEST_F(GeneratedBoatSailingTest, EveryClassHeelsTacksPointsAndRunsAsASailorExpects) {
  std::vector<Sailing> rows;
  for (const basegen::BoatClass& c : basegen::BoatClasses()) {
    Sailing row;
    row.name = std::string(c.name);
    ReadPolars(c, row);
    SailCloseHauledAndTack(c, row);
    SailAFullCircle(c, row);
    SailWithACentredRudder(c, row);
    rows.push_back(row);
  }
  std::cout << "The generated classes sailed in a steady wind:\n" << Table(rows) << std::flush;

  for (const Sailing& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_GE(r.heel, 15.0f) << "close-hauled in 12 kn a keelboat heels";
    EXPECT_LE(r.heel, 30.0f) << "but is not laid flat";
    EXPECT_LE(r.leeway, 8.0f) << "its keel holds it";
    EXPECT_GE(r.tackSeconds, 6.0f);
    EXPECT_LE(r.tackSeconds, 12.0f);
    EXPECT_LE(r.tackLoss, 0.35f);
    EXPECT_TRUE(r.tackEnded);
    EXPECT_GT(r.circleSeconds, 0.0f) << "at full helm it comes round within a minute";
    EXPECT_LE(r.nearWindSeconds, 20.0f) << "left alone it does not round up and stall head to wind: " << r.closestRun;
    EXPECT_LE(r.upwindFresh, r.upwindLight - 1.0f) << "it points higher in a breeze";
    EXPECT_GE(r.downwindFresh, r.downwindLight + 1.0f) << "and runs deeper";
    for (const float upwind : {r.upwindLight, r.upwindFresh}) {
      EXPECT_GE(upwind, 40.0f);
      EXPECT_LE(upwind, 46.0f);
    }
    for (const float downwind : {r.downwindLight, r.downwindFresh}) {
      EXPECT_GE(downwind, 145.0f);
      EXPECT_LE(downwind, 160.0f);
    }
    EXPECT_GE(r.spinnakerGain, 1.1f) << "the spinnaker pays from 120 degrees down";
  }
}

}  // namespace
