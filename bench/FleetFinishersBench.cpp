// How the computer pilots sail a fleet race: the game program itself runs its headless quick race
// (the menus' quick race with seven computer-steered boats added, its three-minute start sequence,
// the player's boat unsteered, 20 ms frames on the stepped clock, at most 250000 frames) on the
// generated game folder, for a weather seed, a placement seed and a lap count, while the referee's
// every frame is watched (FleetRaceWatch.h). Prints one line per boat and one for the race; with
// --summary it reads such logs and prints the figures by lap count beside their goals
// (FleetSummary.h). bench/fleet_finishers.sh runs the seeds 1-20 at one and two laps, several
// races at once.
// FLEET_TRACE=S also traces every boat every S seconds of race time (FleetRaceWatch::Trace), the
// signal's time with the start line's ends and the marks, and each penalty as it is given, with
// its cause.
// Usage: bench_fleet_finishers WEATHER_SEED PLACEMENT_SEED LAPS [GAME_FOLDER]
//        bench_fleet_finishers --summary LOG...
// Exit status 0 once the race ran (or the logs were read), 1 when it could not be set up.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/CQRNApp.h"
#include "app/CQRNEngine.h"
#include "bench/FleetRaceWatch.h"
#include "bench/FleetSummary.h"
#include "bench/GeneratedGameFolder.h"

namespace {

constexpr char kFrameLimit[] = "250000";

// The referee of the game, watched after each of its frames.
class WatchedRules : public CISAFRuleManager {
 public:
  WatchedRules(fleet_bench::FleetRaceWatch& watch, CQRNEngine& engine) : m_watch(watch), m_engine(engine) {}
  bool UpdateRules() override {
    const bool ran = CISAFRuleManager::UpdateRules();
    if (ran) m_watch.AfterRulesFrame(*this, m_engine.GetSession());
    return ran;
  }

 private:
  fleet_bench::FleetRaceWatch& m_watch;
  CQRNEngine& m_engine;
};

class WatchedEngine : public CQRNEngine {
 public:
  explicit WatchedEngine(fleet_bench::FleetRaceWatch& watch) : m_watch(watch) {}

 protected:
  CISAFRuleManager* MakeRulesManager() override { return new WatchedRules(m_watch, *this); }

 private:
  fleet_bench::FleetRaceWatch& m_watch;
};

// The game program, its engine's referee watched.
class WatchedGame : public CQRNApp {
 public:
  explicit WatchedGame(fleet_bench::FleetRaceWatch& watch) : m_watch(watch) {}

 protected:
  CQRNEngine* MakeEngine() override { return new WatchedEngine(m_watch); }

 private:
  fleet_bench::FleetRaceWatch& m_watch;
};

int Summary(int count, char** logs) {
  std::map<int, std::vector<fleet_bench::RaceLine>> byLaps;
  for (int i = 0; i < count; ++i) {
    for (fleet_bench::RaceLine& r : fleet_bench::ReadRaces(logs[i])) byLaps[r.laps].push_back(std::move(r));
  }
  for (const auto& [laps, races] : byLaps) fleet_bench::PrintSummary(laps, races);
  return byLaps.empty() ? 1 : 0;
}

int Race(const char* weather, const char* placement, const char* laps, const char* folder) {
  const bench_support::GeneratedGameFolder game("fleet-finishers-bench", folder);
  if (game.Game().empty()) {
    std::puts("the game folder could not be generated");
    return 1;
  }
  const std::string result = (game.Game().parent_path() / ("result-" + std::string(weather) + "-" + placement)).string();
  setenv("QUARNEL_HEADLESS_RACE", result.c_str(), 1);
  setenv("QUARNEL_AI_BOATS", "7", 1);
  setenv("QUARNEL_LAPS", laps, 1);
  setenv("QUARNEL_DRAW_EVERY", "0", 1);
  setenv("QUARNEL_FRAMES", kFrameLimit, 1);
  setenv("QUARNEL_WEATHER_SEED", weather, 1);
  setenv("QUARNEL_PLACEMENT_SEED", placement, 1);
  const char* period = std::getenv("FLEET_TRACE");
  fleet_bench::FleetRaceWatch watch(period != nullptr ? std::atof(period) : 0.0, stdout);
  int frames = 0;
  {
    WatchedGame program(watch);
    if (!program.InitInstance()) {
      program.EndFailedStart();
      std::puts("the game did not start");
      return 1;
    }
    program.Run();
    frames = program.GetFramesRun();
  }
  watch.Write(stdout, std::string(weather) + ":" + placement, std::atoi(laps), frames);
  std::remove(result.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--summary") == 0) return Summary(argc - 2, argv + 2);
  if (argc < 4 || std::atoi(argv[3]) < 1) {
    std::puts("usage: bench_fleet_finishers WEATHER_SEED PLACEMENT_SEED LAPS [GAME_FOLDER]\n"
              "       bench_fleet_finishers --summary LOG...");
    return 1;
  }
  return Race(argv[1], argv[2], argv[3], argc > 4 ? argv[4] : nullptr);
}
