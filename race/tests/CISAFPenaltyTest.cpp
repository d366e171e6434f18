// Penalties: the player's penalty-turn command with its messages, penalty turns tracked from the
// boat's heading, time limits enforced by a forced capsize on a boat in the race (one already out
// keeps its first reason), and the admission of a penalty (a fourth one, the arcade level, the gap
// between penalties, the start sequence, another machine's boat, a limit across the clock's wrap);
// the penalties another machine reports, and the penalty messages as the boats send and receive
// them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "race/tests/RulesFixture.h"
#include "tests/support/ScriptedNetwork.h"

namespace rules_test {
namespace {

using Messages = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
using test_support::ScriptedNetwork;

// Little-endian words one after the other.
Bytes Words(std::initializer_list<std::uint32_t> words) {
  Bytes bytes;
  for (const std::uint32_t w : words) {
    // The lowest eight bits go out first and the cast drops the rest, so 7 becomes 07 00 00 00 and
    // 0x106 becomes 06 01 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
  }
  return bytes;
}

class PenaltyTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    MakeCourse();
  }
  // A pending turn penalty of the kind given to the boat now.
  CISAFPenalty* GiveTurnPenalty(CObjQRN* boat, int kind) {
    // The last argument, false, asks for a pending penalty and not an immediate one. A refusal
    // fails the expectation without ending the test, so callers that use the pointer check it for
    // null first. The lookup goes by kind alone: with two of one kind pending, it need not return
    // the new one.
    EXPECT_TRUE(rules->AddPenalty(&Cache(boat), kind, false));
    return Cache(boat).FindPenalty(kind);
  }
  // Turns the boat by `degrees` (negative: the other way) in steps of at most 10 degrees, one
  // frame each.
  void TurnBy(CBateau* boat, float degrees) {
    // Each target is worked out from this first heading and not from the boat's current one, so
    // rounding does not add up over the steps. 361 degrees take 37 steps of about 9.76 degrees,
    // 350 take 35 of exactly 10. The frame after each step lets the rules see the way round: one
    // jump of 361 degrees would look like a turn of a single degree.
    const float start = boat->GetHeading();
    const int steps = static_cast<int>(std::ceil(std::fabs(degrees) / 10.0f));
    for (int i = 1; i <= steps; ++i) {
      Turn(boat, start + degrees * kDegree * static_cast<float>(i) / static_cast<float>(steps));
      Frame();
    }
  }
};

TEST_F(PenaltyTest, ThePlayersCommandBeginsAndAbortsTheTurnWithItsMessagesAndRefusesAStartLinePenalty) {
  for (const bool fleet : {true, false}) {
    SCOPED_TRACE(fleet ? "fleet race" : "match race");
    MakeCourse();
    rules->SetMatchRace(!fleet);
    overlay.raceMessages.clear();
    auto* boat = AddBoat(CVect3(0.0f, 0.0f, fleet ? -50.0f : -80.0f), 0.3f);
    race.player = boat;
    Frame();
    // No penalty has been given yet and the race has not started, but a fleet race still accepts
    // the command.
    EXPECT_EQ(rules->TakePenaltyTurn(boat), fleet) << "a match race waits for the start";
    Run(1100);
    ASSERT_TRUE(course->Course().IsStarted());
    CISAFPenalty* penalty = GiveTurnPenalty(boat, CISAFPenalty::kOneTurn);
    ASSERT_NE(penalty, nullptr);
    EXPECT_TRUE(rules->TakePenaltyTurn(boat));
    EXPECT_TRUE(penalty->turning);
    // The messages were last cleared before the boat was added, so this also shows that the early
    // command, the start and the giving of the penalty left no race text.
    EXPECT_EQ(overlay.RaceTexts(), (Messages{"PENO_IN_PROGRESS1", "PENO_IN_PROGRESS2"}));
    for (const simulation::RaceMessage& m : overlay.raceMessages) {
      EXPECT_EQ(m.priority, m.text.back() == '1' ? 144 : 145) << m.text;
      EXPECT_EQ(m.colour, simulation::MessageColour::kBlue);
      EXPECT_EQ(m.size, simulation::MessageSize::kNormal);
      EXPECT_EQ(m.categoryMask, -1);
      EXPECT_EQ(m.duration, 2000u);
      EXPECT_EQ(m.hold, 1000u);
      EXPECT_TRUE(m.resolve);
      EXPECT_FALSE(m.optional);
    }
    overlay.raceMessages.clear();
    // The same command works as a switch: with the penalty's turn under way, a second call aborts
    // it. The penalty itself stays pending, to be turned later.
    EXPECT_TRUE(rules->TakePenaltyTurn(boat));
    EXPECT_FALSE(penalty->turning);
    EXPECT_EQ(penalty->turnStart, 0u);
    const Messages aborted = fleet ? Messages{"PENO_ABORT1", "PENO_ABORT2"} : Messages{"PENO_ABORT1"};
    EXPECT_EQ(overlay.RaceTexts(), aborted);

    // An active start-line penalty comes first and cannot be aborted.
    overlay.raceMessages.clear();
    Frame();
    // The immediate penalty is admitted one frame after the turn penalty, so the gap demanded
    // between pending penalties does not hold it back here.
    ASSERT_TRUE(rules->AddPenalty(&Cache(boat), CISAFPenalty::kStartLine, true));
    CISAFPenalty* active = Cache(boat).GetActivePenalty();
    ASSERT_EQ(active->kind, CISAFPenalty::kStartLine);
    EXPECT_FALSE(rules->AbortPenalty(&Cache(boat), active));
    // The command answers true although it changes nothing: it stops at the active penalty, which
    // goes on turning, and never reaches the pending one, whose turn therefore stays unbegun.
    EXPECT_TRUE(rules->TakePenaltyTurn(boat)) << "taken, with nothing to do";
    EXPECT_TRUE(active->turning);
    EXPECT_FALSE(penalty->turning);
    EXPECT_TRUE(overlay.raceMessages.empty());
  }
}

TEST_F(PenaltyTest, InANetworkSessionTheBoatSendsItsPenaltiesAndTurns) {
  SessionRoleEngine network(SessionRole::kHost);
  auto* boat = AddBoat<NetBoat>(CVect3(0.0f, 0.0f, -50.0f), 0.3f);
  race.player = boat;
  Run(1100);
  CISAFPenalty* penalty = GiveTurnPenalty(boat, CISAFPenalty::kTwoTurns);
  ASSERT_NE(penalty, nullptr);
  // AbortPenalty switches the turn as the player's command does: the first call begins it and the
  // second aborts it.
  rules->AbortPenalty(&Cache(boat), penalty);
  rules->AbortPenalty(&Cache(boat), penalty);
  // Command 11 reports the penalty given and 12 a change of its turn. The value is the kind, 3 for
  // kTwoTurns, and an abort adds the bit 0x8000, so the last value is 0x8003.
  EXPECT_EQ(boat->sent, (std::vector<std::pair<int, int>>{{11, 3}, {12, 3}, {12, 3 | 0x8000}}));
}

TEST_F(PenaltyTest, TurnsFromTheHeadingSolveAPenaltyOnlyOnceComplete) {
  struct Case {
    int kind;
    float degrees;
    bool solved;
  };
  // One degree past the full turn keeps the last quarter clear of rounding.
  const Case cases[] = {{CISAFPenalty::kOneTurn, 361.0f, true},   {CISAFPenalty::kOneTurn, -361.0f, true},
                        {CISAFPenalty::kOneTurn, 350.0f, false},  {CISAFPenalty::kOneTurn, -350.0f, false},
                        {CISAFPenalty::kTwoTurns, 361.0f, false}, {CISAFPenalty::kTwoTurns, 721.0f, true},
                        {CISAFPenalty::kTwoTurns, -721.0f, true}, {CISAFPenalty::kTwoTurns, -710.0f, false}};
  Run(1100);
  float z = -50.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " turning " + std::to_string(c.degrees));
    // Each case gets a new boat 40 m behind the one before, from z = -90 down to -370, so that no
    // penalty or part turn is carried over from an earlier case.
    auto* boat = AddBoat(CVect3(300.0f, 0.0f, z -= 40.0f), 0.7f);
    race.player = boat;
    overlay.raceMessages.clear();
    CISAFPenalty* penalty = GiveTurnPenalty(boat, c.kind);
    ASSERT_NE(penalty, nullptr);
    // On a penalty whose turn is not under way this call begins it. The messages of that beginning
    // are cleared next, which leaves just what the turning itself posts.
    ASSERT_TRUE(rules->AbortPenalty(&Cache(boat), penalty));
    overlay.raceMessages.clear();
    TurnBy(boat, c.degrees);
    EXPECT_EQ(penalty->done, c.solved);
    EXPECT_EQ(Cache(boat).CountPenalties(), c.solved ? 0 : 1);
    // A solved one-turn penalty is announced to the player; a solved two-turn penalty posts
    // nothing. The 361 degree case of kTwoTurns is halfway through and stays pending.
    const bool announced = c.solved && c.kind == CISAFPenalty::kOneTurn;
    const Messages expected = announced ? Messages{"PENO_SOLVE1"} : Messages{};
    EXPECT_EQ(overlay.RaceTexts(), expected);
  }
}

TEST_F(PenaltyTest, SolvingOneOfTwoPenaltiesTellsThePlayerHowManyRemain) {
  auto* boat = AddBoat(CVect3(0.0f, 0.0f, -50.0f), 0.7f);
  race.player = boat;
  Run(1100);
  CISAFPenalty* first = GiveTurnPenalty(boat, CISAFPenalty::kOneTurn);
  // A second pending penalty is refused too soon after the first: the admission test below sees it
  // refused after 9 s and accepted after 11 s.
  Run(11000);
  ASSERT_NE(GiveTurnPenalty(boat, CISAFPenalty::kTwoTurns), nullptr);
  // Begun on the penalty itself and not through the player's command, the turn posts no message of
  // its own, so the list below holds the solving texts alone.
  first->BeginTurn();
  TurnBy(boat, 361.0f);
  EXPECT_TRUE(first->done);
  // The number after the bar is the count of penalties left: two were pending, one is solved, one
  // remains.
  EXPECT_EQ(overlay.RaceTexts(), (Messages{"PENO_SOLVE1", "PENO_SOLVE2|1"}));
}

TEST_F(PenaltyTest, APenaltyPastItsLimitCapsizesTheBoatByForceAndTakesItOutForGood) {
  // On a client a boat capsizes only by force.
  SessionRoleEngine network(SessionRole::kClient);
  rules->SetMatchRace(false);
  auto* boat = AddBoat<NetBoat>(CVect3(0.0f, 0.0f, -50.0f), 0.3f);
  // On a client the rules penalise this machine's own boat and refuse another's, so the boat has
  // to be the player's before a penalty can be given to it.
  race.player = boat;
  Run(1100);
  CISAFPenalty* penalty = GiveTurnPenalty(boat, CISAFPenalty::kOneTurn);
  ASSERT_NE(penalty, nullptr);
  EXPECT_EQ(penalty->timeLimit, CISAFPenalty::kFleetRaceLimit);
  // A single long frame stops one second short of the limit. The next one brings the time since
  // the penalty to 180000 ms, and reaching that is enough to end the race for this boat.
  Frame({}, 179000);
  EXPECT_FALSE(boat->IsCapsized());
  EXPECT_TRUE(Cache(boat).IsRacing());
  Frame({}, 1000);
  EXPECT_TRUE(boat->IsCapsized());
  EXPECT_TRUE(Cache(boat).IsOut());
  EXPECT_TRUE(Cache(boat).HasOutChanged());
  EXPECT_EQ(Cache(boat).GetOutReason(), CISAFDataCache::kPenaltyTimeOut);
  // Righted again (as a host's resend of the capsize flag would), it stays out.
  boat->SetCapsized(false, true);
  Run(200);
  EXPECT_TRUE(Cache(boat).IsOut());
  EXPECT_FALSE(Cache(boat).IsRacing());
  EXPECT_EQ(Cache(boat).GetOutReason(), CISAFDataCache::kPenaltyTimeOut);
}

TEST_F(PenaltyTest, ALimitRunningAcrossTheClocksWrapStillEnds) {
  rules->SetMatchRace(false);
  auto* boat = AddBoat(CVect3(0.0f, 0.0f, -50.0f), 0.3f);
  Run(1100);
  // This is 65536 ms before the 32-bit clock wraps, and it must be set before the penalty is
  // given, so that the penalty records a time ahead of the wrap. After 100000 ms the clock reads
  // 34464. Subtracted as unsigned 32-bit numbers the two still give 100000 ms elapsed, while a
  // plain comparison would put the present before the giving.
  framework::TheGameClock().GameTime = static_cast<std::int32_t>(0xFFFF0000u);
  CISAFPenalty* penalty = GiveTurnPenalty(boat, CISAFPenalty::kTwoTurns);
  ASSERT_NE(penalty, nullptr);
  Frame({}, 100000);
  ASSERT_LT(Now(), penalty->given) << "the clock has wrapped";
  EXPECT_FALSE(boat->IsCapsized());
  Frame({}, 80000);
  EXPECT_TRUE(boat->IsCapsized());
  EXPECT_EQ(Cache(boat).GetOutReason(), CISAFDataCache::kPenaltyTimeOut);
}

TEST_F(PenaltyTest, AFourthPenaltyIsRefusedAndCapsizesTheBoatByForceForGood) {
  // On a client a boat capsizes only by force.
  SessionRoleEngine network(SessionRole::kClient);
  auto* boat = AddBoat<NetBoat>(CVect3(0.0f, 0.0f, -50.0f), 0.3f);
  race.player = boat;
  Run(1100);
  CISAFDataCache& cache = Cache(boat);
  // Three pending, ten seconds apart; a fourth excludes the boat.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(rules->AddPenalty(&cache, CISAFPenalty::kOneTurn, false)) << i;
    // The wait comes after the third penalty as well, so the fourth attempt is clear of the gap
    // and can be refused for the count alone.
    Run(10020);
  }
  EXPECT_FALSE(rules->AddPenalty(&cache, CISAFPenalty::kOneTurn, false));
  // The refused penalty is not stored: the count stays at three, and the exclusion shows in the
  // capsize and the reason.
  EXPECT_EQ(cache.CountPenalties(), 3);
  EXPECT_TRUE(boat->IsCapsized());
  EXPECT_EQ(cache.GetOutReason(), CISAFDataCache::kFourthPenalty);
  EXPECT_TRUE(cache.IsOut());
  boat->SetCapsized(false, true);
  Run(200);
  EXPECT_TRUE(cache.IsOut()) << "righted, an excluded boat stays out";
}

// A boat with a pending turn penalty put out of the race for each other reason, as the collision
// response, the referee and the session put a boat out; the penalty's limit then passes.
TEST_F(PenaltyTest, ABoatOutOfTheRaceKeepsItsFirstReasonWhenAPenaltyRunsOut) {
  rules->SetMatchRace(false);
  // Each case supplies its own way of putting the boat out, run on a boat that already has one
  // pending penalty. The lambdas that need the rules or the clock capture the test.
  const struct {
    int reason;
    std::function<void(CBateau*, CISAFDataCache&)> putOut;
  } kCases[] = {
      {CISAFDataCache::kWrecked,
       [this](CBateau* boat, CISAFDataCache& cache) {
         boat->SetCapsized(true, false);
         rules->SetExitReason(&cache, CISAFDataCache::kWrecked);
         rules->SetOutOfRace(&cache);
       }},
      {CISAFDataCache::kFourthPenalty,
       [this](CBateau*, CISAFDataCache& cache) {
         // The boat comes with one penalty, so two more, each given after the gap, bring it to
         // three. An assertion that fails in here leaves the lambda and not the test, which is why
         // the loop below asserts the reason again.
         for (int i = 0; i < 2; ++i) {
           Run(10020);
           ASSERT_TRUE(rules->AddPenalty(&cache, CISAFPenalty::kOneTurn, false)) << i;
         }
         // No gap is waited out before this attempt, yet the boat goes out for its fourth penalty,
         // as the reason asserted below shows. A refusal for the gap alone would have left it in
         // the race.
         EXPECT_FALSE(rules->AddPenalty(&cache, CISAFPenalty::kOneTurn, false));
       }},
      {CISAFDataCache::kCollisions,
       [](CBateau* boat, CISAFDataCache& cache) {
         boat->SetCapsized(true, true);
         cache.MarkOut(CISAFDataCache::kCollisions);
       }},
  };
  float x = -60.0f;
  for (const auto& c : kCases) {
    SCOPED_TRACE("out for reason " + std::to_string(c.reason));
    auto* boat = AddBoat(CVect3(x += 30.0f, 0.0f, -50.0f), 0.3f);
    Run(1100);
    CISAFDataCache& cache = Cache(boat);
    ASSERT_NE(GiveTurnPenalty(boat, CISAFPenalty::kOneTurn), nullptr);
    c.putOut(boat, cache);
    // The frame lets the rules take in what was done to the boat before its state is read.
    Frame();
    ASSERT_TRUE(cache.IsOut());
    ASSERT_EQ(cache.GetOutReason(), c.reason);
    // The flag stays set until it is cleared. Clearing it here means that a second exclusion, once
    // the limit has passed, would show as the flag set again.
    cache.ClearOutChanged();
    // One frame as long as the whole limit makes the pending penalty run out while the boat is
    // already out of the race.
    Frame({}, static_cast<int>(CISAFPenalty::kFleetRaceLimit));
    Run(200);
    EXPECT_EQ(cache.GetOutReason(), c.reason);
    EXPECT_TRUE(cache.IsOut());
    EXPECT_FALSE(cache.HasOutChanged()) << "out once";
  }
}

// A capsize puts a boat out without a reason; the first reason given stays, whoever reports
// another after it.
TEST_F(PenaltyTest, AnOutBoatsReasonIsTheFirstOneGiven) {
  auto* boat = AddBoat(CVect3(0.0f, 0.0f, -50.0f), 0.3f);
  Run(1100);
  CISAFDataCache& cache = Cache(boat);
  boat->SetCapsized(true, true);
  Frame();
  ASSERT_TRUE(cache.IsOut());
  // Being out and having a reason are separate: after a plain capsize IsOut holds while the reason
  // is still kNotOut, so kNotOut alone does not tell that a boat is racing.
  ASSERT_EQ(cache.GetOutReason(), CISAFDataCache::kNotOut);
  // The boat is already out, but its reason is still open and MarkOut fills it. From then on
  // neither SetExitReason with SetOutOfRace nor a second MarkOut replaces it.
  cache.MarkOut(CISAFDataCache::kCollisions);
  EXPECT_EQ(cache.GetOutReason(), CISAFDataCache::kCollisions);
  rules->SetExitReason(&cache, CISAFDataCache::kWrecked);
  rules->SetOutOfRace(&cache);
  cache.MarkOut(CISAFDataCache::kFourthPenalty);
  EXPECT_EQ(cache.GetOutReason(), CISAFDataCache::kCollisions);
}

TEST_F(PenaltyTest, AdmissionOfAPenalty) {
  // The gap between two penalties.
  auto* other = AddBoat(CVect3(0.0f, 0.0f, -100.0f), 0.3f);
  Run(1100);
  ASSERT_TRUE(rules->AddPenalty(&Cache(other), CISAFPenalty::kOneTurn, false));
  Run(9000);
  EXPECT_FALSE(rules->AddPenalty(&Cache(other), CISAFPenalty::kOneTurn, false)) << "9 s after the last";
  Run(2000);
  // The refused attempt 2 s earlier does not restart the gap, which counts from the last penalty
  // that was admitted.
  EXPECT_TRUE(rules->AddPenalty(&Cache(other), CISAFPenalty::kOneTurn, false)) << "11 s after the last";

  // The arcade level gives only immediate penalties.
  rules->SetRelaxed(true);
  // A new boat has no earlier penalty, so neither the gap nor the count can be the cause of these
  // refusals.
  auto* arcade = AddBoat(CVect3(0.0f, 0.0f, -150.0f), 0.3f);
  for (const int kind : {CISAFPenalty::kStartLine, CISAFPenalty::kOneTurn, CISAFPenalty::kTwoTurns}) {
    EXPECT_FALSE(rules->AddPenalty(&Cache(arcade), kind, false)) << kind;
  }
  EXPECT_TRUE(rules->AddPenalty(&Cache(arcade), CISAFPenalty::kStartLine, true));
  rules->SetRelaxed(false);
  // The arcade level is switched off first, so that the missing cache is what gets this penalty
  // refused.
  EXPECT_FALSE(rules->AddPenalty(nullptr, CISAFPenalty::kOneTurn, false));
}

TEST_F(PenaltyTest, AStartLinePenaltyWaitsForTheStartSequencesFinalMinute) {
  MakeCourse(2, 180000);
  auto* boat = AddBoat(CVect3(0.0f, 0.0f, -50.0f), 0.3f);
  Frame();
  // Of the 180 s sequence about 61 s are left here, just outside the final minute. Another 2 s
  // leave 59 s, and the same penalty is admitted.
  Run(119000);
  EXPECT_FALSE(rules->AddPenalty(&Cache(boat), CISAFPenalty::kStartLine, true)) << "two minutes before the start";
  Run(2000);
  EXPECT_TRUE(rules->AddPenalty(&Cache(boat), CISAFPenalty::kStartLine, true)) << "in the final minute";
}

TEST_F(PenaltyTest, InANetworkSessionOnlyThisMachinesBoatsArePenalisedHere) {
  SessionRoleEngine network(SessionRole::kClient);
  auto* remote = AddBoat(CVect3(0.0f, 0.0f, -50.0f), 0.3f);
  auto* own = AddBoat(CVect3(0.0f, 0.0f, -100.0f), 0.3f);
  race.player = own;
  Run(1100);
  EXPECT_FALSE(rules->AddPenalty(&Cache(remote), CISAFPenalty::kOneTurn, false));
  EXPECT_EQ(Cache(remote).CountPenalties(), 0);
  EXPECT_TRUE(rules->AddPenalty(&Cache(own), CISAFPenalty::kOneTurn, false));
}

TEST_F(PenaltyTest, PenaltiesAnotherMachineReportsAreAppliedToItsBoat) {
  rules->SetMatchRace(false);
  auto* remote = AddBoat(CVect3(0.0f, 0.0f, -50.0f), 0.3f);
  Run(1100);
  // The calls go through the link's interface, by which the boats hand the rules what another
  // machine reports.
  simulation::RulesLink& link = *rules;
  EXPECT_TRUE(link.AddRemoteActivePenalty(remote));
  CISAFPenalty* active = Cache(remote).GetActivePenalty();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->kind, CISAFPenalty::kStartLine);
  EXPECT_TRUE(active->turning);
  // A pending penalty has to wait out the gap after the active one, or the refusal of kind 4 below
  // could not be told from a refusal for the gap.
  Run(10020);
  // The highest kind used here is kTwoTurns, which is 3, so 4 lies one past it.
  EXPECT_FALSE(link.AddRemotePendingPenalty(remote, 4)) << "no such kind";
  EXPECT_TRUE(link.AddRemotePendingPenalty(remote, CISAFPenalty::kTwoTurns));
  CISAFPenalty* turns = Cache(remote).FindPenalty(CISAFPenalty::kTwoTurns);
  ASSERT_NE(turns, nullptr);
  EXPECT_EQ(turns->timeLimit, CISAFPenalty::kFleetRaceLimit);
  // The last argument tells an abort from a beginning: false starts the turn of the pending
  // penalty of that kind, true stops it.
  EXPECT_TRUE(link.SetRemotePenaltyTurn(remote, CISAFPenalty::kTwoTurns, false));
  EXPECT_TRUE(turns->turning);
  EXPECT_TRUE(link.SetRemotePenaltyTurn(remote, CISAFPenalty::kTwoTurns, true));
  EXPECT_FALSE(turns->turning);
  EXPECT_FALSE(link.SetRemotePenaltyTurn(remote, CISAFPenalty::kOneTurn, false)) << "none pending of that kind";
  EXPECT_FALSE(link.AddRemotePendingPenalty(nullptr, CISAFPenalty::kOneTurn));
}

TEST_F(PenaltyTest, TheRefereesPenaltiesLeaveAsTheBoatsPenaltyMessages) {
  ScriptedNetwork network(SessionRole::kHost, ScriptedNetwork::kHostId);
  auto* boat = AddBoat(CVect3(0.0f, 0.0f, -50.0f), 0.3f);
  // The boat's player is this session's own id, which makes the boat this machine's to report on.
  boat->SetNetPlayerId(static_cast<int>(ScriptedNetwork::kHostId));
  ASSERT_EQ(network.RegisterNetObject(boat, 0, 7), 7u);
  race.player = boat;
  Run(1100);
  // Registration and the frames before the penalty may have sent messages too. From here no frame
  // runs, so the list holds what the three calls below send.
  network.sent.clear();
  CISAFPenalty* penalty = GiveTurnPenalty(boat, CISAFPenalty::kTwoTurns);
  ASSERT_NE(penalty, nullptr);
  rules->AbortPenalty(&Cache(boat), penalty);
  rules->AbortPenalty(&Cache(boat), penalty);
  // Given (kind 3), its turn begun, its turn aborted (the flag byte, then three zero bytes).
  const std::vector<std::pair<std::uint8_t, Bytes>> expected = {
      {11, Words({1, 3})}, {12, Words({1, 0, 3})}, {12, Words({1, 1, 3})}};
  ASSERT_EQ(network.sent.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Bytes& bytes = network.sent[i].bytes;
    EXPECT_EQ(network.sent[i].to, CDPlayEngine::kToAll);
    // The type is read at byte 8, the boat's network id fills bytes 20 to 23 and the payload
    // starts at 24. A type 11 message is therefore 24 + 8 = 32 bytes long and a type 12 one 36.
    EXPECT_EQ(bytes.at(8), expected[i].first);
    EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.begin() + 24), Words({7})) << "the boat's network id";
    EXPECT_EQ(Bytes(bytes.begin() + 24, bytes.end()), expected[i].second);
  }
}

TEST_F(PenaltyTest, AnotherMachinesPenaltyMessagesReachItsBoatsRulesState) {
  constexpr std::uint32_t kOwner = 0x106;
  constexpr std::uint32_t kStranger = 0x107;
  rules->SetMatchRace(false);
  ScriptedNetwork network(SessionRole::kClient, 0x105, {kOwner, kStranger});
  auto* remote = AddBoat(CVect3(0.0f, 0.0f, -50.0f), 0.3f);
  remote->SetNetPlayerId(static_cast<int>(kOwner));
  ASSERT_EQ(network.RegisterNetObject(remote, 0, 4), 4u);
  Run(1100);
  // The sender is written into the message and also given as the player it arrives from, so the
  // two agree. The 4 is the network id under which the boat was registered above.
  const auto deliver = [&](std::uint32_t from, std::uint16_t type, const Bytes& payload) {
    network.Receive(test_support::ObjectMessageBytes(0, from, type, 0, 4, payload), from);
  };
  // The payload names the owner although the stranger sends it, so the refusal has to come from
  // the sender and not from what the payload claims.
  deliver(kStranger, 11, Words({kOwner, CISAFPenalty::kOneTurn}));
  EXPECT_EQ(Cache(remote).CountPenalties(), 0) << "only the boat's owner or the host";
  deliver(kOwner, 11, Words({kOwner, CISAFPenalty::kOneTurn}));
  CISAFPenalty* penalty = Cache(remote).FindPenalty(CISAFPenalty::kOneTurn);
  ASSERT_NE(penalty, nullptr);
  EXPECT_EQ(penalty->timeLimit, CISAFPenalty::kFleetRaceLimit);
  deliver(kOwner, 12, Words({kOwner, 0, CISAFPenalty::kOneTurn}));
  EXPECT_TRUE(penalty->turning);
  deliver(kOwner, 12, Words({kOwner, 1, CISAFPenalty::kOneTurn}));
  EXPECT_FALSE(penalty->turning);
  Run(10020);
  // The same message type carries a start-line penalty, but the kind makes it an active penalty
  // with its turn under way at once, where a turn penalty waits for a message 12.
  deliver(kOwner, 11, Words({kOwner, CISAFPenalty::kStartLine}));
  CISAFPenalty* active = Cache(remote).GetActivePenalty();
  ASSERT_NE(active, nullptr);
  EXPECT_TRUE(active->turning);
}

}  // namespace
}  // namespace rules_test
