// Computer pilots race the generated site headless, as the game runs a race without a player: the
// engine's own frames (boats, wind, collisions, referee) on the scripted clock of 20 ms frames,
// "acupIA" boats placed on the start by the course, the weather's drift fixed by its setting. The
// race session's play side does not run the race clock yet: the test ends the fly-by, gives the
// race time frame by frame and has the race started (through a double of the session link). One
// pilot on the match-race course starts after the signal without a penalty, rounds every mark on
// its side, finishes and eases its sheets. One on the fleet course that crossed over the top of
// mark 1 the wrong way goes round it again until the referee counts its rounding; one on the last
// leg from mark 1, at one lap and at two, finishes as it crosses the line between its ends, on its
// way down from the mark. One held fast among wrecks below mark 1 sails clear of them. One owing a
// penalty turn while sailing beside another boat sails off to open water and turns it there. One
// beside the top of mark 1, sailing up to it, crosses the top on a reach and is soon out of the
// mark's two-length zone. One owing a turn as it rounds mark 1 turns it clear of that zone, or,
// its time short, as soon as it may, away from the mark. Seven on the fleet course, for the
// weather and placement seeds 1 to 5, each finish or are put out of the race: the finishers start
// after the signal, round mark 1 on its side and finish, ranked in their order of finishing, their
// times in the race's results rising and none 0; no pilot fails after the signal. The first seeds'
// race, loaded again in the same game, gives every boat the same rank; the other seeds' races take
// the sanitized build long and run with the long tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "framework/math/PlaneGeometry.h"
#include "platform/random/Random.h"
#include "race/CPartie.h"
#include "race/results/CClassementSite.h"
#include "race/ai/CIAPilot.h"
#include "race/rules/CISAFDataCache.h"
#include "race/rules/CISAFPenalty.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CParcours.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SimulationLinkDoubles.h"
#include "tools/tests/RunningRace.h"

namespace {

using framework::CVect3;

constexpr std::int32_t kMatchRace = 0;
constexpr std::int32_t kFleetRace = 1;
// The shortest start delay the menus offer.
constexpr std::int32_t kStartDelay = 60000;
constexpr int kFleetBoats = 7;
// Every seed of the race fixed, so that races repeat.
constexpr char kWeatherSeed[] = "7";
constexpr std::uint32_t kPlacementSeed = 5;
// The fleet races' seeds, the same for the weather and the placement: the first runs with every
// test run, the others with the long tests.
constexpr int kQuickFleetSeed = 1;
// A fleet race not over by then (ms after the signal) is stopped, whoever still sails.
constexpr int kFleetRaceLimit = 40 * 60 * 1000;
// World headings (radians) towards +z, +x and -z.
constexpr float kNorth = 0.0f;
constexpr float kEast = 1.5707964f;
constexpr float kSouth = 3.1415927f;
// A finished boat is watched this long (ms) running off.
constexpr int kRunOffMs = 5000;

// What the referee and the pilot showed of one boat through the race.
struct BoatRecord {
  CBateau* boat = nullptr;
  std::string name;
  // Race times (ms) of the recorded start and finish; -1 none.
  int start = -1;
  int finish = -1;
  // The next mark after each rounding the referee counted, 0 once finishing.
  std::vector<int> rounded;
  // The kinds of the penalties given.
  std::vector<int> penalties;
  int rank = 0;
  bool capsized = false;
  // The pilot had finished and the sheets were eased in every frame of the run-off.
  bool easedAfterFinish = true;
};

struct RaceRecord {
  std::vector<BoatRecord> boats;
  // The pilots' failures logged after the signal.
  std::vector<std::string> failures;
};

class HeadlessRaceTest : public running_race::RunningRace {
 protected:
  void TearDown() override {
    raceLink.reset();
    running_race::RunningRace::TearDown();
  }

  // The site loaded for the game type with its laps, the signal kStartDelay after the race start,
  // and `count` computer-steered boats placed on the start as the race session places its boats.
  void Load(std::int32_t gameType, int laps, int count, std::uint32_t placementSeed = kPlacementSeed) {
    if (engine == nullptr) {
      StartRace(320, 240, gameType);
      if (HasFatalFailure()) return;
    }
    // Loaded again once the engine, which seeds the random stream from the wall clock, is there:
    // the wind's shifts and the boats' places are drawn from that stream.
    EXPECT_EQ(engine->UnloadRace(false), 0);
    engine->RestartRace(false);
    platform::SeedRandom(placementSeed);
    engine->GetSession()->SetGameType(gameType);
    ASSERT_EQ(engine->LoadRace(), 0);
    engine->SetWindowInactive(true);
    course = CParcours::GetCurrent();
    ASSERT_TRUE(course != nullptr && course->IsValid());
    course->SetLaps(laps);
    course->SetStartDelay(kStartDelay);
    std::vector<CBateau*> boats;
    for (int i = 0; i < count; ++i) {
      boats.push_back(LaunchBoat("acupIA", 0.0f, CVect3(3000.0f + 100.0f * static_cast<float>(i), 0.0f, 0.0f)));
      ASSERT_NE(boats.back(), nullptr) << i;
      ASSERT_NE(FindPilot(boats.back()), nullptr) << i;
    }
    for (CBateau* boat : boats) {
      CVect3 position;
      CVect3 angles;
      course->GetStartPlacement(&position, &angles);
      CRepere* frame = boat->GetBoatFrame();
      frame->SetPosition(position, framework::kWorldFrame, true);
      frame->SetAngles(angles.x, angles.y, angles.z, 0, true);
      boat->SetRudder(0, false);
    }
    m_boats = boats;
    m_time = 0;
    // The race starts as the fly-by ends.
    engine->GetSession()->SetFlyby(false);
    raceLink.emplace(&raceDouble);
    raceDouble.session = simulation::RaceLink::SessionState{gameType, 0.0f, false, true};
  }

  // Runs the loaded race on from where it is, frame by frame, until `stop` (given the records of
  // this run so far and the race time in ms) says so.
  template <typename Stop>
  RaceRecord Run(Stop stop) {
    RaceRecord record;
    for (CBateau* boat : m_boats) {
      BoatRecord b;
      b.boat = boat;
      b.name = boat->GetDisplayName();
      record.boats.push_back(b);
    }
    CISAFRuleManager* rules = engine->GetRulesManager();
    std::optional<test_support::LogCapture> failures;
    failures.emplace();
    bool signalGiven = course->IsStarted();
    while (!stop(record, m_time)) {
      m_time += running_race::kFrameMs;
      raceDouble.session->elapsedRaceTime = static_cast<float>(m_time);
      engine->GetSession()->SetElapsedRaceTime(static_cast<float>(m_time));
      Frame();
      if (!signalGiven && course->IsStarted()) {
        // Only the failures from the signal on count: a fresh capture forgets the earlier ones.
        signalGiven = true;
        failures.emplace();
      }
      for (BoatRecord& b : record.boats) Observe(*rules, b, m_time);
    }
    for (const std::string& line : failures->lines) {
      if (line.rfind("ai: ", 0) == 0) record.failures.push_back(line);
    }
    return record;
  }

  static void Observe(CISAFRuleManager& rules, BoatRecord& b, int time) {
    CISAFDataCache* cache = rules.FindBoatCache(b.boat);
    ASSERT_NE(cache, nullptr) << b.name;
    if (cache->IsStartRecorded()) b.start = time;
    if (cache->HasMarkChanged()) b.rounded.push_back(cache->IsFinishing() ? 0 : cache->GetNextMarkNumber());
    if (cache->WasPenaltyAdded()) b.penalties.push_back(cache->GetPenalty(cache->CountPenalties() - 1)->kind);
    b.capsized = b.capsized || b.boat->IsCapsized();
    if (cache->GetFinishingRank() > 0 && b.rank == 0) {
      b.rank = cache->GetFinishingRank();
      b.finish = time;
    } else if (b.rank > 0) {
      const CIAPilot* pilot = FindPilot(b.boat);
      b.easedAfterFinish = b.easedAfterFinish && pilot->GetState() == CIAPilot::kFinished && b.boat->AreSheetsEased();
    }
  }

  // The fleet race: run until every boat finished or is out of the race, or three times the first
  // finisher's time from the signal has gone by, or the race's limit.
  RaceRecord RunFleetRace() {
    return Run([](const RaceRecord& r, int time) {
      int first = -1;
      bool all = true;
      for (const BoatRecord& b : r.boats) {
        if (b.finish >= 0 && (first < 0 || b.finish < first)) first = b.finish;
        all = all && (b.finish >= 0 || b.capsized);
      }
      return all || (first >= 0 && time - kStartDelay > 3 * (first - kStartDelay)) ||
             time - kStartDelay > kFleetRaceLimit;
    });
  }

  int RaceTime() const { return m_time; }
  // The i-th boat of the race, in launch order.
  CBateau* BoatAt(int i) const { return m_boats.at(static_cast<std::size_t>(i)); }

  // The one boat of a race of one, once it has started after the signal.
  CBateau* StartedBoat() {
    Run([](const RaceRecord& r, int) { return r.boats.front().start >= 0; });
    return m_boats.front();
  }

  // The boat put at `offset` from the mark, heading that way (world heading, radians: 0 towards +z,
  // pi/2 towards +x), for `frames` frames of the race.
  void PutAt(CBateau* boat, int mark, const CVect3& offset, float heading, int frames = 2) {
    CRepere* frame = boat->GetBoatFrame();
    frame->SetPosition(course->GetMark(mark)->GetPosition() + offset, framework::kWorldFrame, true);
    frame->SetAngles(0.0f, heading, 0.0f, 0, true);
    int left = frames;
    Run([&left](const RaceRecord&, int) { return left-- == 0; });
  }

  // The referee's rounding of a mark left to side 1, the boat put at each place of the path in turn:
  // mark 1 up its east (+x) side and over its top to the west, mark 2 down its west side and under
  // it to the east.
  void RoundByHand(CBateau* boat, int mark) {
    const float side = mark == 1 ? 1.0f : -1.0f;
    for (const CVect3& at : {CVect3(40.0f * side, 0.0f, -40.0f * side), CVect3(40.0f * side, 0.0f, 40.0f * side),
                             CVect3(-40.0f * side, 0.0f, 40.0f * side)}) {
      PutAt(boat, mark, at, mark == 1 ? kNorth : kSouth);
    }
  }

  CParcours* course = nullptr;
  test_support::RaceDouble raceDouble;
  std::optional<test_support::ScopedLink<simulation::RaceLink>> raceLink;

 private:
  // Set for every race of the test, before its weather is made.
  test_support::ScopedEnv m_weatherSeed{"QUARNEL_WEATHER_SEED", kWeatherSeed};
  std::vector<CBateau*> m_boats;
  // The race time (ms) of the loaded race.
  int m_time = 0;
};

TEST_F(HeadlessRaceTest, OnePilotOnTheMatchRaceCourseStartsRoundsEveryMarkFinishesAndEasesItsSheets) {
  ASSERT_NO_FATAL_FAILURE(Load(kMatchRace, 2, 1));
  // A generous limit: the course is sailed in well under half an hour.
  constexpr int kLimit = kStartDelay + 30 * 60 * 1000;
  const RaceRecord r = Run([](const RaceRecord& record, int time) {
    const BoatRecord& b = record.boats.front();
    return time >= kLimit || (b.finish >= 0 && time >= b.finish + kRunOffMs);
  });
  const BoatRecord& b = r.boats.front();
  EXPECT_GE(b.start, kStartDelay) << "started after the signal";
  EXPECT_EQ(b.penalties, std::vector<int>{}) << "no penalty, early start or other";
  EXPECT_EQ(b.rounded, (std::vector<int>{2, 1, 0})) << "mark 1, mark 2, mark 1, then the finish";
  EXPECT_EQ(b.rank, 1) << "finished";
  EXPECT_TRUE(b.easedAfterFinish) << "finished, running off with eased sheets";
  EXPECT_FALSE(b.capsized);
  EXPECT_EQ(r.failures, std::vector<std::string>{});
}

TEST_F(HeadlessRaceTest, APilotThatPassesMarkOneTheWrongWayGoesRoundAgainAndItsRoundingCounts) {
  ASSERT_NO_FATAL_FAILURE(Load(kFleetRace, 1, 1));
  CBateau* boat = StartedBoat();
  CISAFDataCache* cache = engine->GetRulesManager()->FindBoatCache(boat);
  ASSERT_EQ(cache->GetNextMarkNumber(), 1);
  // Across the top of mark 1 from its west side to its east, the wrong way, then on its east side
  // above it, sailing up to the north-west.
  for (const float x : {-60.0f, -20.0f, 20.0f, 60.0f}) PutAt(boat, 1, CVect3(x, 0.0f, 60.0f), kEast, 1);
  PutAt(boat, 1, CVect3(60.0f, 0.0f, 30.0f), 5.5f);
  ASSERT_EQ(cache->GetRoundingCounter(), -1) << "the referee saw the wrong way";
  // Once round the mark, clear of it, takes a minute or two.
  constexpr int kLimit = 3 * 60 * 1000;
  const int from = RaceTime();
  const RaceRecord r = Run([from](const RaceRecord& record, int time) {
    return !record.boats.front().rounded.empty() || time - from > kLimit;
  });
  EXPECT_EQ(r.boats.front().rounded, (std::vector<int>{0})) << "mark 1 rounded: the finish leg next";
  EXPECT_EQ(r.boats.front().penalties, std::vector<int>{}) << "clear of the mark";
  EXPECT_EQ(r.failures, std::vector<std::string>{});
}

TEST_F(HeadlessRaceTest, APilotSailingTheLastLegFromMarkOneFinishesAsItCrossesBetweenTheEnds) {
  for (const int laps : {1, 2}) {
    SCOPED_TRACE(std::to_string(laps) + " laps");
    ASSERT_NO_FATAL_FAILURE(Load(kFleetRace, laps, 1));
    CBateau* boat = StartedBoat();
    CISAFDataCache* cache = engine->GetRulesManager()->FindBoatCache(boat);
    RoundByHand(boat, 1);
    if (laps == 2) {
      RoundByHand(boat, 2);
      RoundByHand(boat, 1);
    }
    ASSERT_TRUE(cache->IsFinishing()) << "mark 1 rounded on the last lap";
    // Just past mark 1, running down the last leg.
    PutAt(boat, 1, CVect3(-40.0f, 0.0f, 0.0f), kSouth);
    const float length = cache->GetBoatLength();
    constexpr int kLimit = 10 * 60 * 1000;
    const int from = RaceTime();
    float lowest = 0.0f;
    CVect3 finish;
    CVect3 forward;
    const RaceRecord r = Run([&](const RaceRecord& record, int time) {
      finish = cache->GetPosition();
      forward = cache->GetForward();
      if (record.boats.front().rank > 0) return true;
      lowest = std::min(lowest, finish.z);
      return time - from > kLimit;
    });
    ASSERT_EQ(r.boats.front().rank, 1) << "finished";
    // The line lies along z = 0 between its ends, mark 1 on its +z side: the boat finished on its
    // way down, not after sailing on past the line and coming back up.
    EXPECT_LT(forward.z, 0.0f) << "heading away from mark 1 as it finished";
    EXPECT_GT(lowest, -length) << "never past the line before its finish";
    EXPECT_LT(finish.z, length) << "finished at the line";
    EXPECT_LT(std::fabs(finish.x), 150.0f) << "between the ends";
    EXPECT_EQ(r.failures, std::vector<std::string>{});
  }
}

TEST_F(HeadlessRaceTest, APilotHeldAmongWrecksBelowMarkOneSailsClearOfThem) {
  ASSERT_NO_FATAL_FAILURE(Load(kFleetRace, 1, 4));
  CBateau* boat = StartedBoat();
  CISAFRuleManager* rules = engine->GetRulesManager();
  // Three boats wrecked where a jam at the mark left them, the pilot's boat in the pocket between
  // them, its bow against the one ahead, its route to the mark running on into them: as race 4 of
  // the fleet bench had them (world headings in degrees).
  struct Wreck {
    CVect3 offset;
    float degrees;
  };
  const Wreck wrecks[] = {{CVect3(46.0f, 0.0f, -13.0f), 293.0f},
                          {CVect3(33.0f, 0.0f, -26.0f), 2.0f},
                          {CVect3(52.0f, 0.0f, -44.0f), 351.0f}};
  for (int i = 0; i < 3; ++i) {
    CBateau* wreck = BoatAt(i + 1);
    wreck->SetCapsized(true, true);
    rules->FindBoatCache(wreck)->MarkOut(CISAFDataCache::kWrecked);
    PutAt(wreck, 1, wrecks[i].offset, wrecks[i].degrees * kSouth / 180.0f);
  }
  const CVect3 held = course->GetMark(1)->GetPosition() + CVect3(49.0f, 0.0f, -24.0f);
  PutAt(boat, 1, held - course->GetMark(1)->GetPosition(), 296.0f * kSouth / 180.0f);
  // Pressing on for its route, it lay there at under a knot until its penalties ran out; held for
  // 20 s, it sails three lengths clear.
  const float length = rules->FindBoatCache(boat)->GetBoatLength();
  constexpr int kLimit = 90 * 1000;
  const int from = RaceTime();
  float farthest = 0.0f;
  const RaceRecord r = Run([&](const RaceRecord&, int time) {
    const CVect3 d = rules->FindBoatCache(boat)->GetPosition() - held;
    farthest = std::max(farthest, std::hypot(d.x, d.z));
    return farthest > 2.0f * length || time - from > kLimit;
  });
  EXPECT_GT(farthest, 2.0f * length) << "clear of the wrecks";
  EXPECT_FALSE(r.boats.front().capsized);
  EXPECT_EQ(r.failures, std::vector<std::string>{});
}

TEST_F(HeadlessRaceTest, APilotOwingATurnWhileSailingInCompanySailsOffToOpenWaterAndTurnsItThere) {
  ASSERT_NO_FATAL_FAILURE(Load(kFleetRace, 1, 2));
  CBateau* boat = StartedBoat();
  CBateau* other = BoatAt(1);
  CISAFRuleManager* rules = engine->GetRulesManager();
  CISAFDataCache* cache = rules->FindBoatCache(boat);
  const float length = cache->GetBoatLength();
  // On the beat to mark 1 at 6 kn, the other boat 1.5 lengths to the west sailing the same way:
  // head to wind and on either tack (world headings, radians).
  for (const float heading : {0.0f, 0.7f, -0.7f}) {
    SCOPED_TRACE(heading);
    PutAt(other, 1, CVect3(-1.5f * length, 0.0f, -500.0f), heading, 0);
    PutAt(boat, 1, CVect3(0.0f, 0.0f, -500.0f), heading, 1);
    boat->SetSpeed(6.0f);
    other->SetSpeed(6.0f);
    ASSERT_TRUE(rules->AddPenalty(cache, CISAFPenalty::kOneTurn, false));
    // Sailing on beside the other boat, the pilot waited the whole minute for clear water, turned
    // still within two lengths of it, and took two minutes and more over its penalty.
    constexpr int kLimit = 90 * 1000;
    const int from = RaceTime();
    int begun = -1;
    float apart = 0.0f;
    const RaceRecord r = Run([&](const RaceRecord&, int time) {
      if (begun < 0 && cache->CountPenalties() > 0 && cache->GetPenalty(0)->turning) {
        begun = time - from;
        const CVect3 d = rules->FindBoatCache(other)->GetPosition() - cache->GetPosition();
        apart = std::hypot(d.x, d.z);
      }
      return cache->CountPenalties() == 0 || time - from > kLimit;
    });
    EXPECT_TRUE(begun >= 0 && begun < 45 * 1000) << "turn begun after " << begun << " ms";
    EXPECT_GT(apart, 2.0f * length) << "in open water";
    EXPECT_EQ(cache->CountPenalties(), 0) << "turned off within 90 s";
    EXPECT_FALSE(r.boats.front().capsized);
    EXPECT_EQ(r.failures, std::vector<std::string>{});
  }
}

TEST_F(HeadlessRaceTest, APilotBesideTheTopOfMarkOneCrossesItOnAReachAndIsSoonClearOfIt) {
  // Just above mark 1's level on the side it is rounded from, sailing towards its top: the boat
  // crosses the top where it is and runs off down the far side. Sent up to a point to windward of
  // it first, it pinched up there and back, and stayed longer by the mark.
  struct Beside {
    CVect3 offset;
    float degrees;
    float knots;
  };
  const Beside starts[] = {{CVect3(25.0f, 0.0f, 6.0f), 280.0f, 4.0f},
                           {CVect3(20.0f, 0.0f, 3.0f), 300.0f, 3.0f},
                           {CVect3(40.0f, 0.0f, 8.0f), 290.0f, 6.0f},
                           {CVect3(22.0f, 0.0f, 2.0f), 285.0f, 7.0f}};
  constexpr int kLimit = 34 * 1000;
  for (const Beside& start : starts) {
    SCOPED_TRACE(std::to_string(start.offset.x) + ", " + std::to_string(start.offset.z));
    ASSERT_NO_FATAL_FAILURE(Load(kFleetRace, 1, 1));
    CBateau* boat = StartedBoat();
    CISAFDataCache* cache = engine->GetRulesManager()->FindBoatCache(boat);
    boat->SetSpeed(start.knots);
    PutAt(boat, 1, start.offset, start.degrees * kSouth / 180.0f);
    const CVect3 mark = course->GetMark(1)->GetPosition();
    const framework::CVect2 m(mark.x, mark.z);
    const float zone = 2.0f * cache->GetBoatLength();
    const int from = RaceTime();
    const RaceRecord r = Run([&](const RaceRecord& record, int time) {
      const CVect3 bow = cache->GetBowPoint();
      const CVect3 stern = cache->GetSternPoint();
      const bool clear = framework::SegmentDistance2D({bow.x, bow.z}, {stern.x, stern.z}, m, m) > zone;
      return (!record.boats.front().rounded.empty() && clear) || time - from > kLimit;
    });
    EXPECT_EQ(r.boats.front().rounded, (std::vector<int>{0})) << "mark 1 rounded";
    EXPECT_LE(RaceTime() - from, kLimit) << "round and out of the mark's two-length zone";
    EXPECT_EQ(r.boats.front().penalties, std::vector<int>{});
    EXPECT_EQ(r.failures, std::vector<std::string>{});
  }
}

TEST_F(HeadlessRaceTest, APilotOwingATurnAsItRoundsMarkOneTurnsItClearOfTheMarksZoneUnlessItsTimeIsShort) {
  // Beside the top of mark 1, sailing up to it, the boat rounds it; a turn owed from the moment the
  // rounding counts. Given then, the turn is made clear of the mark's two-length zone; given 120 s
  // before, with less than a turn's time to spare, it is begun as soon as the hull is 1.5 lengths
  // from the mark, turning away from it, and the penalty does not run out.
  struct Owed {
    std::uint32_t ago;
    int zoneLimit;
  };
  const Owed cases[] = {{0u, 30 * 1000}, {120000u, 60 * 1000}};
  for (const Owed& owed : cases) {
    SCOPED_TRACE(std::to_string(owed.ago) + " ms ago");
    ASSERT_NO_FATAL_FAILURE(Load(kFleetRace, 1, 1));
    CBateau* boat = StartedBoat();
    CISAFRuleManager* rules = engine->GetRulesManager();
    CISAFDataCache* cache = rules->FindBoatCache(boat);
    boat->SetSpeed(6.0f);
    PutAt(boat, 1, CVect3(40.0f, 0.0f, 8.0f), 290.0f * kSouth / 180.0f);
    constexpr int kRoundingLimit = 60 * 1000;
    int from = RaceTime();
    RaceRecord r = Run([&](const RaceRecord& record, int time) {
      return !record.boats.front().rounded.empty() || time - from > kRoundingLimit;
    });
    ASSERT_EQ(r.boats.front().rounded, (std::vector<int>{0})) << "mark 1 rounded";
    ASSERT_TRUE(rules->AddPenalty(cache, CISAFPenalty::kOneTurn, false));
    CISAFPenalty* penalty = cache->GetPenalty(0);
    penalty->given -= owed.ago;
    penalty->timeLimit = CISAFPenalty::kFleetRaceLimit;
    const CVect3 mark = course->GetMark(1)->GetPosition();
    const framework::CVect2 m(mark.x, mark.z);
    const float zone = 2.0f * cache->GetBoatLength();
    // Begun 1.5 lengths from the mark, either turn swept back over it: more than two minutes within
    // its zone and a second penalty for touching it, or the first penalty run out.
    constexpr int kLimit = 150 * 1000;
    from = RaceTime();
    int inZone = 0;
    r = Run([&](const RaceRecord&, int time) {
      const CVect3 bow = cache->GetBowPoint();
      const CVect3 stern = cache->GetSternPoint();
      if (framework::SegmentDistance2D({bow.x, bow.z}, {stern.x, stern.z}, m, m) <= zone) {
        inZone += running_race::kFrameMs;
      }
      return cache->CountPenalties() == 0 || cache->IsOut() || time - from > kLimit;
    });
    EXPECT_EQ(cache->CountPenalties(), 0) << "turned off";
    EXPECT_FALSE(r.boats.front().capsized) << "in time";
    EXPECT_LE(inZone, owed.zoneLimit) << "ms within two lengths of mark 1";
    EXPECT_EQ(r.failures, std::vector<std::string>{});
  }
}

// The boats' names with their ranks, in launch order.
std::vector<std::pair<std::string, int>> RanksOf(const RaceRecord& r) {
  std::vector<std::pair<std::string, int>> ranks;
  for (const BoatRecord& b : r.boats) ranks.emplace_back(b.name, b.rank);
  return ranks;
}

// m'ss"hh of a result line in hundredths; -1 for another text.
int Hundredths(const std::string& text) {
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d'%2d\"%2d%c", &minutes, &seconds, &hundredths, &tail) != 3) return -1;
  return (minutes * 60 + seconds) * 100 + hundredths;
}

class HeadlessFleetRaceTest : public HeadlessRaceTest, public ::testing::WithParamInterface<int> {};

TEST_P(HeadlessFleetRaceTest, SevenPilotsEachFinishOrAreOutTheFinishersRankedByTheirRisingTimes) {
  const int seed = GetParam();
  const test_support::ScopedEnv weather("QUARNEL_WEATHER_SEED", std::to_string(seed).c_str());
  ASSERT_NO_FATAL_FAILURE(Load(kFleetRace, 1, kFleetBoats, static_cast<std::uint32_t>(seed)));
  const RaceRecord r = RunFleetRace();
  std::vector<const BoatRecord*> byFinish;
  for (const BoatRecord& b : r.boats) {
    SCOPED_TRACE(b.name);
    EXPECT_TRUE(b.rank > 0 || b.capsized) << "finished or out of the race";
    if (b.rank == 0) continue;
    EXPECT_GE(b.start, kStartDelay) << "started after the signal";
    EXPECT_EQ(b.rounded, (std::vector<int>{0})) << "mark 1, then the finish";
    byFinish.push_back(&b);
  }
  std::stable_sort(byFinish.begin(), byFinish.end(), [](auto* a, auto* b) { return a->finish < b->finish; });
  for (std::size_t i = 0; i + 1 < byFinish.size(); ++i) {
    EXPECT_LT(byFinish[i]->rank, byFinish[i + 1]->rank) << "ranked in finishing order";
  }
  const CClassementSite& results = engine->GetSession()->GetFinalResults();
  // The finishers' times rise; a boat ranked by its progress (the unsteered player's) has no time
  // and comes after them.
  int previous = 0;
  for (int i = 0; i < results.GetCount(); ++i) {
    const CClassementBateau& line = results.GetLine(i);
    if (line.GetPlace() < 1) continue;
    SCOPED_TRACE(line.GetName());
    if (line.GetText().empty()) {
      previous = std::numeric_limits<int>::max();
      continue;
    }
    const int time = Hundredths(line.GetText());
    EXPECT_GT(time, previous) << line.GetText() << ": a time, after the one before";
    previous = time;
  }
  EXPECT_EQ(r.failures, std::vector<std::string>{});
  if (seed != kQuickFleetSeed) return;

  // The same race loaded again in the same game, as a player restarts it, comes out the same.
  ASSERT_NO_FATAL_FAILURE(Load(kFleetRace, 1, kFleetBoats, static_cast<std::uint32_t>(seed)));
  EXPECT_EQ(RanksOf(RunFleetRace()), RanksOf(r));
}

INSTANTIATE_TEST_SUITE_P(Seeds, HeadlessFleetRaceTest, ::testing::Values(kQuickFleetSeed));
INSTANTIATE_TEST_SUITE_P(LongSeeds, HeadlessFleetRaceTest, ::testing::Values(2, 3, 4, 5));

}  // namespace
