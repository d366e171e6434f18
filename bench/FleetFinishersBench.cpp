// How many computer-steered boats finish a fleet race: the real engine without drawing races the
// default site's fleet race over one lap with BOATS "acupIA" boats under their computer pilots, the
// weather and the boats' places drawn from the given seeds, on the scripted clock of 20 ms frames,
// until every boat has finished or is out, or the race since the signal has lasted three times the
// first finisher's time, or 40 minutes of race time. Prints each boat's finish (seconds after the
// signal), penalties given, penalised collisions and out reason, then the seeds with the boats that
// finished within three times the first finisher's time and the fleet's penalties, so that changes
// to the pilots can be compared over many races (bench/fleet_finishers.sh runs many seeds).
// Usage: bench_fleet_finishers WEATHER_SEED PLACEMENT_SEED [BOATS [GAME_FOLDER]] (7 boats and a
// generated folder by default). Exit status 0 once the race ran, 1 when it could not be set up.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/CQRNEngine.h"
#include "bench/GeneratedGameFolder.h"
#include "bench/HeadlessFleet.h"
#include "race/rules/CISAFDataCache.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CParcours.h"

namespace {

constexpr int kDefaultBoats = 7;
constexpr int kLaps = 1;
// Race time (ms) after which the race is stopped whatever its state.
constexpr int kRaceLimitMs = 40 * 60 * 1000;
// A boat finishes in time within this many times the first finisher's time after the signal.
constexpr int kFinishFactor = 3;

// What the referee showed of one boat through the race.
struct BoatRecord {
  CBateau* boat = nullptr;
  CISAFDataCache* cache = nullptr;
  // Race time (ms) since the signal at which the finish was seen; -1 none.
  int finish = -1;
  int penalties = 0;
};

// The first finisher's time since the signal (ms); -1 none.
int FirstFinish(const std::vector<BoatRecord>& records) {
  int first = -1;
  for (const BoatRecord& r : records) {
    if (r.finish >= 0 && (first < 0 || r.finish < first)) first = r.finish;
  }
  return first;
}

bool InTime(const BoatRecord& record, int first) {
  return record.finish >= 0 && record.finish <= kFinishFactor * first;
}

// Every boat finished or out, or the race since the signal longer than the finishers' limit.
bool RaceOver(const std::vector<BoatRecord>& records, int sinceSignal) {
  const int first = FirstFinish(records);
  if (first >= 0 && sinceSignal > kFinishFactor * first) return true;
  for (const BoatRecord& r : records) {
    if (r.finish < 0 && !r.cache->IsOut()) return false;
  }
  return true;
}

// The boats' rules caches; empty after a message.
std::vector<BoatRecord> Records(CISAFRuleManager& rules, const std::vector<CBateau*>& boats) {
  std::vector<BoatRecord> records;
  for (CBateau* boat : boats) {
    CISAFDataCache* cache = rules.FindBoatCache(boat);
    if (cache == nullptr) {
      std::puts("a boat has no rules cache");
      return {};
    }
    records.push_back({boat, cache});
  }
  return records;
}

// The race run frame by frame to its end, each boat's finish and penalties noted as the referee
// gives them (a penalty served leaves the cache's pending ones). Penalties count from the first
// frame: the referee gives them in the start sequence's last minute too.
void Race(headless_fleet::Fleet<CQRNEngine>& fleet, std::vector<BoatRecord>& records) {
  const float signal = static_cast<float>(headless_fleet::kStartDelay);
  while (fleet.Elapsed() < static_cast<float>(kRaceLimitMs)) {
    fleet.Step();
    for (BoatRecord& r : records) {
      if (r.cache->WasPenaltyAdded()) ++r.penalties;
    }
    if (!fleet.GetCourse().IsStarted()) continue;
    const int sinceSignal = static_cast<int>(fleet.Elapsed() - signal);
    for (BoatRecord& r : records) {
      if (r.finish < 0 && r.cache->GetFinishingRank() > 0) r.finish = sinceSignal;
    }
    if (RaceOver(records, sinceSignal)) return;
  }
}

void Report(const std::vector<BoatRecord>& records, const char* weatherSeed, const char* placementSeed) {
  const int first = FirstFinish(records);
  int finished = 0;
  int penalties = 0;
  for (const BoatRecord& r : records) {
    char finish[16] = "-";
    if (r.finish >= 0) std::snprintf(finish, sizeof finish, "%.1f", r.finish / 1000.0);
    std::printf("boat %s finish %s penalties %d collisions %d out %d\n", r.boat->GetDisplayName().c_str(), finish,
                r.penalties, r.cache->GetPenalisedCollisions(), r.cache->GetOutReason());
    finished += InTime(r, first) ? 1 : 0;
    penalties += r.penalties;
  }
  std::printf("seed %s:%s finished %d/%zu penalties %d\n", weatherSeed, placementSeed, finished, records.size(),
              penalties);
}

}  // namespace

int main(int argc, char** argv) {
  const int boatCount = argc > 3 ? std::atoi(argv[3]) : kDefaultBoats;
  if (argc < 3 || boatCount <= 0) {
    std::puts("usage: bench_fleet_finishers WEATHER_SEED PLACEMENT_SEED [BOATS [GAME_FOLDER]]");
    return 1;
  }
  const auto placementSeed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const bench_support::GeneratedGameFolder folder("fleet-finishers-bench", argc > 4 ? argv[4] : nullptr);
  if (folder.Game().empty()) {
    std::puts("the game folder could not be generated");
    return 1;
  }
  setenv("QUARNEL_WEATHER_SEED", argv[1], 1);
  headless_fleet::Fleet<CQRNEngine> fleet(placementSeed, boatCount);
  if (!fleet.IsReady()) return 1;
  std::vector<BoatRecord> records = Records(*fleet.GetEngine().GetRulesManager(), fleet.GetBoats());
  if (records.empty()) return 1;
  fleet.GetCourse().SetLaps(kLaps);
  Race(fleet, records);
  Report(records, argv[1], argv[2]);
  return 0;
}
