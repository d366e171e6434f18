// The boat's commands: rudder with its turn radius and drag, the heading wrap, automatic tacks and
// gybes sailed through the physics step, sheets with their message, sound and event, capsizing
// by session role, finishing, and the country flag.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "simulation/collision/CBhvCollision.h"
#include "simulation/tests/SimulationTestSupport.h"

namespace simulation_test {
namespace {

using CommandsTest = SimulationFixture;

// A rudder value and the turn radius expected for it, whose sign gives the side of the turn.
struct RadiusCase {
  int rudder;
  float radius;
};

TEST_F(CommandsTest, TheTurnRadiusFollowsTheRudderWithTheDefaults) {
  CBateau* boat = BoatOnFrame();
  // The expected radii fit 800 / |rudder| + 5 with the sign of the rudder: 800 / 30 + 5 = 31.67
  // and 800 / 1 + 5 = 805. Rudder 0 would divide by zero and gets the fixed radius 60000, in
  // effect a straight course.
  for (const RadiusCase c : {RadiusCase{30, 31.666666f}, RadiusCase{10, 85.0f}, RadiusCase{1, 805.0f},
                             RadiusCase{-30, -31.666666f}, RadiusCase{0, 60000.0f}}) {
    EXPECT_NEAR(boat->ComputeTurnRadius(c.rudder), c.radius, 1e-3f) << c.rudder;
    boat->SetRudder(c.rudder, false);
    EXPECT_NEAR(boat->GetTurnRadius(), c.radius, 1e-3f) << c.rudder;
  }
}

TEST_F(CommandsTest, CentringTheRudderRestoresRadiusAndDrag) {
  CBateau* boat = BoatOnFrame();
  boat->SetRudder(30, false);
  // The drag grows with the square of the rudder: 30² = 900, times the default coefficient 0.5 and
  // 0.00001, takes 0.0045 off and leaves 0.9955.
  EXPECT_FLOAT_EQ(boat->GetDragFactor(), 1.0f - 900.0f * 0.5f * 0.00001f);
  boat->SetRudder(0, false);
  EXPECT_EQ(boat->GetPreviousRudder(), 30);
  EXPECT_FLOAT_EQ(boat->GetTurnRadius(), 60000.0f);
  EXPECT_FLOAT_EQ(boat->GetDragFactor(), 1.0f);
  // Repeating a value is not a complete no-op: the previous rudder catches up with the current
  // one, from 30 to 0, while radius and drag stay.
  boat->SetRudder(0, false);
  EXPECT_EQ(boat->GetPreviousRudder(), 0) << "the same value changes only the previous rudder";
}

TEST_F(CommandsTest, HeadingsWrapIntoTheClosedTurnAndNonFiniteOnesAreRefused) {
  CBateau* boat = BoatOnFrame();
  boat->SetHeading(7.0f);
  EXPECT_NEAR(boat->GetHeading(), 7.0f - 6.2831855f, 1e-6f);
  boat->SetHeading(-1.0f);
  EXPECT_NEAR(boat->GetHeading(), 6.2831855f - 1.0f, 1e-6f);
  boat->SetHeading(6.2831855f);
  EXPECT_EQ(boat->GetHeading(), 6.2831855f) << "a full turn is kept";
  boat->SetHeading(1e30f);
  // Only the range is checked for 1e30. Neighbouring floats of that size lie far more than a turn
  // apart, so no particular remainder would mean anything.
  EXPECT_GE(boat->GetHeading(), 0.0f);
  EXPECT_LE(boat->GetHeading(), 6.2831855f);
  // A known heading is set first, so that a refused value shows as 2.0 being kept.
  boat->SetHeading(2.0f);
  boat->SetHeading(std::numeric_limits<float>::infinity());
  boat->SetHeading(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(boat->GetHeading(), 2.0f);
}

// A boat sailing at 10 kn (its polar) in a 12-kn wind from `direction`, stepped at 50 frames a second.
class TackTest : public SimulationFixture {
 protected:
  // Gives the boat a flat polar of 10 kn at each angle, so its speed does not change as the wind
  // angle swings through a manoeuvre. It already starts at 10 kn and has no acceleration phase to
  // wait for.
  CBateau* SailingBoat(float heading) {
    CBateau* boat = BoatOnFrame(heading);
    std::vector<float> angles;
    for (int degree = 0; degree <= 360; degree += 10) angles.push_back(static_cast<float>(degree) * kPi / 180.0f);
    boat->AddPolar(MakePolar(1, {12.0f}, angles, [](float, float) { return 10.0f; }).Get());
    boat->SetSpeed(10.0f);
    FrameTime(20);
    return boat;
  }
  // The wind direction passed to the step that gives the true wind angle a at the heading.
  static float WindFor(float a, float heading) { return static_cast<float>(3.141592654 - a + heading); }
};

TEST_F(TackTest, ATackAtPointSevenPassesHeadToWindWithTheRudderAtMinusTwenty) {
  CBateau* boat = SailingBoat(0.0f);
  const float wind = WindFor(0.7f, 0.0f);
  // The automatic tack picks its kind and target from the true wind angle, and that angle is
  // worked out by the physics step. One step has to run before StartAutoTack.
  boat->StepPhysics(wind, 12.0f);
  ASSERT_NEAR(boat->GetTrueWindAngle(), 0.7f, 1e-5f);
  boat->StartAutoTack();
  EXPECT_EQ(boat->GetTackKind(), CBateau::kTackThroughWind);
  // The target is the same angle on the other side of the wind: 2 pi - 0.7 = 5.583.
  EXPECT_FLOAT_EQ(boat->GetTackTargetAngle(), 5.5831853f);
  int steps = 0;
  // The limit keeps a tack that never ends from hanging the test; 5000 steps of 20 ms are 100
  // seconds of sailing.
  while (boat->GetTackKind() != CBateau::kTackNone && steps < 5000) {
    boat->StepPhysics(wind, 12.0f);
    // The step that completes the tack also centres the rudder, so -20 can be expected only while
    // the manoeuvre is still running.
    if (boat->GetTackKind() != CBateau::kTackNone) {
      EXPECT_EQ(boat->GetRudder(), -20) << steps;
    }
    ++steps;
  }
  ASSERT_LT(steps, 5000) << "the tack ends";
  EXPECT_EQ(boat->GetRudder(), 0);
  // The angle falls from 0.7 through 0, wraps to 2 pi and goes on down to the target. The lower
  // bound, 3 pi / 2, shows that the boat stopped soon after it and did not turn on past the beam.
  EXPECT_GE(boat->GetTrueWindAngle(), 4.712388981f);
  EXPECT_LE(boat->GetTrueWindAngle(), 5.5831853f);
}

TEST_F(TackTest, AGybeAtTwoPointFiveTurnsWithTheRudderAtThirty) {
  CBateau* boat = SailingBoat(1.0f);
  const float wind = WindFor(2.5f, 1.0f);
  boat->StepPhysics(wind, 12.0f);
  boat->StartAutoTack();
  EXPECT_EQ(boat->GetTackKind(), CBateau::kTackThroughDownwind);
  // The mirrored angle is again the target, 2 pi - 2.5 = 3.783, but it is reached by growing
  // through pi, with the stern through the wind. That is why the rudder has the opposite sign to
  // the tack's.
  EXPECT_FLOAT_EQ(boat->GetTackTargetAngle(), 3.7831853f);
  boat->StepPhysics(wind, 12.0f);
  EXPECT_EQ(boat->GetRudder(), 30);
  int steps = 0;
  while (boat->GetTackKind() != CBateau::kTackNone && ++steps < 5000) boat->StepPhysics(wind, 12.0f);
  EXPECT_GE(boat->GetTrueWindAngle(), 3.7831853f);
  EXPECT_EQ(boat->GetRudder(), 0);
}

TEST_F(TackTest, AnyRudderThatDoesNotKeepTheTackEndsIt) {
  CBateau* boat = SailingBoat(0.0f);
  boat->StepPhysics(WindFor(0.7f, 0.0f), 12.0f);
  boat->StartAutoTack();
  // The second argument tells SetRudder to keep a running tack. A plain command with false counts
  // as the helm being taken back and cancels it.
  boat->SetRudder(5, true);
  EXPECT_NE(boat->GetTackKind(), CBateau::kTackNone);
  boat->SetRudder(6, false);
  EXPECT_EQ(boat->GetTackKind(), CBateau::kTackNone);
}

TEST_F(CommandsTest, SheetsOnThePlayersBoatPostTheMessagePlayTheSoundAndSendTheEvent) {
  BoatSounds sounds(models, Base());
  auto* player = BoatOnFrame<EventBoat>(0.0f, "player");
  auto* other = BoatOnFrame<EventBoat>(0.0f, "other");
  RaceDouble race;
  race.player = player;
  OverlayDouble overlay;
  ScopedLink<simulation::RaceLink> raceLink(&race);
  ScopedLink<simulation::FrontEndLink> overlayLink(&overlay);
  HostedSession session;

  // The other boat's sheets do change, but message, sound and event are reserved for the race's
  // player boat.
  other->SetSheetsEased(true);
  EXPECT_TRUE(other->AreSheetsEased());
  EXPECT_TRUE(sounds.TakePlaying().empty());
  EXPECT_TRUE(overlay.messages.empty());

  player->SetSheetsEased(true);
  EXPECT_EQ(sounds.TakePlaying(), std::vector<std::string>{"choquer"});
  player->SetSheetsEased(false);
  // Only the new sound is listed, because TakePlaying empties the list of those already taken.
  EXPECT_EQ(sounds.TakePlaying(), std::vector<std::string>{"border"});
  EXPECT_EQ(overlay.messages, (std::vector<std::string>{"VOILES_CHOQUEES", "VOILES_BORDEES"}));
  // Easing and sheeting in both send event 8, so the number alone does not tell the two apart.
  EXPECT_EQ(player->events, (std::vector<int>{8, 8}));
  EXPECT_TRUE(other->events.empty());
}

TEST_F(CommandsTest, EventsLeaveOnlyFromThePlayersBoatInASession) {
  auto* player = BoatOnFrame<EventBoat>();
  RaceDouble race;
  race.player = player;
  ScopedLink<simulation::RaceLink> raceLink(&race);
  // This command comes before the session is opened and must leave no event behind.
  player->SetRudder(12, false);
  HostedSession session;
  player->SetRudder(14, false);
  player->SetFixedSpeed(true);
  // Setting the same value again is no change and sends nothing, so a single 9 is expected for the
  // two calls.
  player->SetFixedSpeed(true);
  player->SetSpinnakerManoeuvre(CBateau::kSpiPrepare);
  // With no player in the race the boat is no longer the player's, and the last rudder command
  // stays local even though the session is still open.
  race.player = nullptr;
  player->SetRudder(16, false);
  EXPECT_EQ(player->events, (std::vector<int>{5, 9, 7}));
}

// A client's unforced request is refused; a client role needs a host in another program, which
// the network's own two-program tests run.
struct CapsizeCase {
  const char* name;
  int role;  // -1 no session, 1 host
  bool force;
  bool taken;
};

class CapsizeTest : public SimulationFixture, public ::testing::WithParamInterface<CapsizeCase> {};

TEST_P(CapsizeTest, TheFlagIsTakenByRoleAndTheCollisionKindFollowsIt) {
  const CapsizeCase c = GetParam();
  CBateau* boat = BoatOnFrame();
  auto* collision = new CBhvCollision();
  collision->AddRef();
  ASSERT_TRUE(boat->AddBehaviour(collision));
  // kMark is neither of the two kinds SetCapsized assigns, so finding another kind afterwards
  // proves that the call wrote it.
  collision->SetKind(CBhvCollision::kMark);
  std::optional<HostedSession> session;
  if (c.role == CBateau::kHostRole) session.emplace();
  boat->SetCapsized(true, c.force);
  EXPECT_EQ(boat->IsCapsized(), c.taken);
  EXPECT_EQ(collision->GetKind(), c.taken ? CBhvCollision::kObstacle : CBhvCollision::kBoat);
  collision->SetKind(CBhvCollision::kMark);
  // The flag already has this value. The kind was put back to kMark just before, and its survival
  // shows that an unchanged flag does not touch the behaviour.
  boat->SetCapsized(c.taken, c.force);
  EXPECT_EQ(collision->GetKind(), CBhvCollision::kMark) << "no change: nothing at all";
}

INSTANTIATE_TEST_SUITE_P(Roles, CapsizeTest,
                         ::testing::Values(CapsizeCase{"Offline", -1, false, true}, CapsizeCase{"Host", 1, false, true},
                                           CapsizeCase{"HostForced", 1, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, FinishingNotesTheTimeOnceAndThePlayersBoatSettlesDown) {
  CBateau* player = BoatOnFrame();
  RaceDouble race;
  race.player = player;
  ScopedLink<simulation::RaceLink> raceLink(&race);
  player->SetRudder(25, false);
  framework::TheGameClock().GameTime = 4200;
  EXPECT_EQ(player->SetFinished(true), 4200);
  // The clock moves on between the two calls, so the second answer of 4200 can only be the stored
  // finishing time and not the current one.
  framework::TheGameClock().GameTime = 9000;
  EXPECT_EQ(player->SetFinished(true), 4200);
  EXPECT_TRUE(player->IsFinished());
  EXPECT_TRUE(player->AreSheetsEased());
  // The rudder was at 25 before the finish; finishing centres it and eases the sheets without a
  // command from the player.
  EXPECT_EQ(player->GetRudder(), 0);
  EXPECT_EQ(player->GetSpinnakerRequested(), CBateau::kSpiNone) << "no spinnaker up: no lowering";
}

TEST_F(CommandsTest, TheCountryAsksTheOverlayForAFlag) {
  CBateau* boat = BoatOnFrame();
  // No overlay is installed yet, so this call has nobody to ask for a flag and must get by without
  // one. The single entry expected in the list at the end belongs to the second call.
  boat->SetCountry(-1, 6);
  OverlayDouble overlay;
  ScopedLink<simulation::FrontEndLink> overlayLink(&overlay);
  boat->SetCountry(-1, 7);
  EXPECT_EQ(boat->GetCountry(), 7);
  EXPECT_EQ(boat->GetFlagSlot(), -1);
  EXPECT_EQ(overlay.flagged, std::vector<CBateau*>{boat});
}

}  // namespace
}  // namespace simulation_test
