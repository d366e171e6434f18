// The race session during a race: boats put on the start, the race start with its countdown, the
// end of the fly-by, and the per-frame step (race time, post-finish time, the host's resends and the
// exclusion of boats that collide too often).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "race/CPartie.h"
#include "race/tests/RulesFixture.h"

namespace {

using rules_test::RulesFixture;
using rules_test::SessionRoleEngine;
using framework::CVect3;

// A session whose network commands are recorded, as "to command", instead of sent.
class RecordingSession : public CPartie {
 public:
  // Just the receiver and the command are kept; the third argument is dropped. The result is 0
  // each time, so the session sees the same answer whatever it sends.
  int SendNetMessage(std::uint32_t to, int command, std::intptr_t) override {
    sent.push_back(std::to_string(to) + " " + std::to_string(command));
    return 0;
  }
  std::vector<std::string> sent;
};

class SessionRaceTest : public RulesFixture {
 protected:
  void TearDown() override {
    // The session is released before the fixture below takes its world down. As a member it would
    // otherwise live on until after TearDown.
    session.Reset();
    RulesFixture::TearDown();
  }
  // A network engine in that role (none for kNone); TheNetworkEngine() while it lives.
  static NodRef<CDPlayEngine> Network(SessionRole role) {
    // The caller holds the engine through the returned reference, so a role lasts as long as the
    // caller's variable, here one pass of a loop.
    return role == SessionRole::kNone ? NodRef<CDPlayEngine>() : NodRef<CDPlayEngine>::Adopt(new SessionRoleEngine(role));
  }

  NodRef<RecordingSession> session = NodRef<RecordingSession>::Adopt(new RecordingSession());
};

TEST_F(SessionRaceTest, PenalisedCollisionsAtTheThresholdExcludeABoatExceptOnANetworkClient) {
  struct Case {
    int collisions;
    SessionRole role;
    bool excluded;
  };
  for (const Case& c : {Case{10000, SessionRole::kNone, true}, Case{9999, SessionRole::kNone, false},
                        Case{10000, SessionRole::kHost, true}, Case{10000, SessionRole::kClient, false}}) {
    SCOPED_TRACE(c.collisions);
    const NodRef<CDPlayEngine> network = Network(c.role);
    // The boat's x is 10 m times the boats already registered, which keeps the new boat clear of
    // those left by earlier cases.
    CBateau* boat = AddBoat(CVect3(10.0f * static_cast<float>(CBateau::GetBoatCount()), 0.0f, -30.0f), 0.0f);
    // The count is driven up directly, one collision at a time, so 9999 and 10000 test both sides
    // of the threshold. One tick is then enough for the session to act on it.
    for (int i = 0; i < c.collisions; ++i) Cache(boat).CountPenalisedCollision();
    session->Tick();
    EXPECT_EQ(boat->IsCapsized(), c.excluded);
    EXPECT_EQ(Cache(boat).IsOut(), c.excluded);
    EXPECT_EQ(Cache(boat).GetOutReason(), c.excluded ? CISAFDataCache::kCollisions : 0);
  }
}

TEST_F(SessionRaceTest, TheRaceTimeRunsOnceStartedAndTheHostResendsWhileBoatsAreMissingOrOthersSail) {
  session->Tick();
  EXPECT_EQ(session->GetElapsedRaceTime(), 0.0f) << "not started";
  session->SetRaceStarted(true);
  for (int i = 0; i < 3; ++i) session->Tick();
  // The tick before the start adds nothing: the time is that of the three frames after it.
  EXPECT_EQ(session->GetElapsedRaceTime(), 3.0f * rules_test::kFrameMs);
  // No boat has finished, so the post-finish time stays at its mark of -1 while the race time
  // runs.
  EXPECT_EQ(session->GetPostFinishTime(), -1.0f);
  EXPECT_TRUE(session->sent.empty()) << "off line nothing is resent";

  struct Case {
    SessionRole role;
    int registry;  // boats in the registry; the race is set up for 2
    bool resends;
  };
  // With two computer boats the host stays quiet at 2 and at 3 boats in the registry. It resends
  // at 1, where a boat is missing, and at 4, where more sail than the race accounts for.
  session->SetComputerBoatCount(2);
  for (const Case& c : {Case{SessionRole::kHost, 2, false}, Case{SessionRole::kHost, 3, false},
                        Case{SessionRole::kHost, 1, true}, Case{SessionRole::kHost, 4, true},
                        Case{SessionRole::kClient, 1, false}}) {
    SCOPED_TRACE(c.registry);
    const NodRef<CDPlayEngine> network = Network(c.role);
    while (CBateau::GetBoatCount() < c.registry) AddBoat(CVect3(20.0f * static_cast<float>(CBateau::GetBoatCount()), 0.0f, -30.0f), 0.0f);
    // Until a first resend (the timer may have run long before), then two 800 ms periods and a bit.
    session->sent.clear();
    for (int t = 0; t < 900 && session->sent.empty(); t += rules_test::kFrameMs) session->Tick();
    session->sent.clear();
    // Counted from a fresh resend, 1700 ms hold two periods of 800 ms (1600) but not a third
    // (2400), so exactly two messages are due. Each goes to player 0 with command 10.
    for (int t = 0; t < 1700; t += rules_test::kFrameMs) session->Tick();
    const std::vector<std::string> expected =
        c.resends ? std::vector<std::string>{"0 10", "0 10"} : std::vector<std::string>{};
    EXPECT_EQ(session->sent, expected);
    // The loop above can only add boats. Without this the case of one boat would still find the
    // three of the case before it.
    CBateau::ClearBoats();
  }
}

TEST_F(SessionRaceTest, ARaceStartPostsTheCountdownUnlessATimeTrialOrAShortCountdown) {
  struct Case {
    std::int32_t gameType;
    bool shortCountdown;
    bool countdown;
  };
  MakeCourse(2);
  for (const Case& c : {Case{1, false, true}, Case{CPartie::kTimeTrial, false, false}, Case{1, true, false}}) {
    overlay.raceMessages.clear();
    course->Course().SetNoCountdown(c.shortCountdown);
    // The course starts with a lap count that differs from the session's, so finding 3 after the
    // start proves that it was copied.
    course->Course().SetLaps(5);
    session->SetLaps(3);
    session->SetGameType(c.gameType);
    // The start returns the session's network role, which is kNone here as no engine exists.
    EXPECT_EQ(session->SetRaceStarted(true), static_cast<int>(SessionRole::kNone));
    EXPECT_TRUE(session->IsRaceStarted());
    EXPECT_EQ(course->Course().GetLaps(), 3) << "the course takes the session's laps";
    if (!c.countdown) {
      EXPECT_TRUE(overlay.raceMessages.empty());
      continue;
    }
    ASSERT_EQ(overlay.raceMessages.size(), 1u);
    EXPECT_EQ(overlay.raceMessages[0].text, "COUNTDOWN");
    EXPECT_EQ(overlay.raceMessages[0].priority, 4096);
    EXPECT_EQ(overlay.raceMessages[0].duration, 10000u);
  }
}

TEST_F(SessionRaceTest, EndingTheFlybyStartsTheRaceWithTheSheetsTrimmed) {
  MakeCourse(2);
  CBateau* boat = AddBoat(CVect3(0.0f, 0.0f, -30.0f), 0.0f);
  boat->SetSheetsEased(true);
  // Called with no fly-by under way, this must leave the race unstarted; otherwise a stray call
  // could start it early.
  session->EndFlyBy();
  EXPECT_FALSE(session->IsRaceStarted()) << "no fly-by, nothing to end";
  NodRef<CGMRepere> flyby = NodRef<CGMRepere>::Adopt(new CGMRepere());
  session->SetFlybyObject(flyby.Get());
  session->SetFlyby(true);
  session->EndFlyBy();
  EXPECT_FALSE(session->IsFlyby());
  EXPECT_EQ(session->GetFlybyObject(), nullptr);
  // The session held a reference of its own while the fly-by ran. A count of 1 means that just the
  // test's reference is left.
  EXPECT_EQ(flyby->GetRefCount(), 1) << "the session let go of it";
  EXPECT_FALSE(boat->AreSheetsEased());
  EXPECT_TRUE(session->IsRaceStarted());
  EXPECT_TRUE(session->IsAfterFlyby());
  EXPECT_FALSE(session->GetSessionState()->flyby) << "the pilots may steer";
}

TEST_F(SessionRaceTest, BoatsGoOnTheStartWithTheirHelmCentredButACapsizedOneStays) {
  MakeCourse(2);
  CBateau* first = AddBoat(CVect3(0.0f, 0.0f, 300.0f), 1.0f);
  CBateau* second = AddBoat(CVect3(50.0f, 0.0f, 300.0f), 1.0f);
  CBateau* capsized = AddBoat(CVect3(-50.0f, 0.0f, 300.0f), 1.0f);
  capsized->SetCapsized(true, true);
  // A rudder off centre lets the check for 0 below prove that the placing centred it.
  first->SetRudder(30, false);
  session->PlaceBoatOnStart(first);
  session->PlaceBoatOnStart(second);
  session->PlaceBoatOnStart(capsized);
  // A null boat is accepted and ignored.
  session->PlaceBoatOnStart(nullptr);
  // Both boats began at z = 300, so a negative z shows that they were moved across the line, and x
  // must lie within 200 m of the middle.
  for (CBateau* boat : {first, second}) {
    const CVect3 at = PositionOf(boat);
    EXPECT_LT(at.z, 0.0f) << "behind the line, off the course side";
    EXPECT_LE(std::fabs(at.x), 200.0f);
    EXPECT_EQ(boat->GetRudder(), 0);
  }
  EXPECT_EQ(PositionOf(capsized).z, 300.0f);
}

}  // namespace
