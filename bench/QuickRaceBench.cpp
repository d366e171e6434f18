// Quick races as the menus start them (the championship's one race of the default site, the player
// and seven computer-steered boats, the shortest start delay), run back to back in one engine by
// the game's headless race on its stepped clock of 20 ms frames, the process held on one core.
// Prints:
// - race load: wall time from the quick-race command to the end of the first race frame drawn
//   (off-screen, 640 x 480), for the first race and as the median of all (goal: at most 300 ms);
// - whole race: simulated seconds per wall-clock second of the first race, run to its end without
//   drawing (goal: at least 100);
// - soak: the other races, each raced past its start signal and cut a number of frames after it so
//   that the soak takes minutes; the resident memory after races 10 and the last (goal: the last
//   within 5 % of race 10), and the registries' sizes at the end of races 1, 10 and the last and
//   after each is taken down.
// Usage: bench_quick_race [RACES [FRAMES_AFTER_START [GAME_FOLDER]]] (100 races, 1500 frames).
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/CQRNEngine.h"
#include "app/HeadlessRace.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/render/ScreenConfig.h"
#include "engine3d/textures/CTexRAM.h"
#include "frontend/CMenuManager.h"
#include "framework/nod/CMWBase.h"
#include "framework/objects/CObjQRN.h"
#include "platform/window/Window.h"
#include "race/ai/CIARegistry.h"
#include "race/championship/CChampionnat.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CParcours.h"
#include "sound/CSound.h"
#include "tools/tests/EngineStart.h"
#include "bench/GeneratedGameFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kComputerBoats = 7;
// The shortest start delay the menus offer.
constexpr std::int32_t kStartDelay = 60000;
constexpr int kDefaultRaces = 100;
// The first half minute of racing after the start signal.
constexpr int kDefaultFramesAfterStart = 1500;
// A whole race ends well before this (an hour of game time).
constexpr int kWholeRaceFrames = 180000;
constexpr int kFirstSoakMark = 10;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The process's processor time in seconds: on a shared machine it varies less than the wall time.
double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The resident set in KiB.
long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The game engine noting when it draws a frame of the race.
class BenchEngine : public CQRNEngine {
 public:
  void Render() override {
    CQRNEngine::Render();
    if (!firstRender) firstRender = Clock::now();
  }
  std::optional<Clock::time_point> firstRender;
};

struct RaceFigures {
  double loadMs = 0.0;
  // Of the load: the quick-race command itself (the race load), the rest being the frames up to
  // the first one drawn; and the load's processor time.
  double commandMs = 0.0;
  double loadProcessorMs = 0.0;
  int frames = 0;
  double raceSeconds = 0.0;
  double raceProcessorSeconds = 0.0;
  // The frame of the start signal, 0 while not given.
  int startFrame = 0;
  bool over = false;
};

bool StartSignalGiven() {
  const CParcours* course = CParcours::GetCurrent();
  return course != nullptr && course->IsStarted();
}

// One quick race: the command, frames drawn until the first race frame, then undrawn frames until
// every computer-steered boat is done or, when framesAfterStart is not 0, that many frames after
// the start signal.
RaceFigures RunRace(BenchEngine& engine, HeadlessRace& race, int framesAfterStart) {
  RaceFigures figures;
  engine.firstRender.reset();
  const Clock::time_point command = Clock::now();
  const double commandProcessor = ProcessorSeconds();
  if (!race.StartRace(engine)) return figures;
  figures.commandMs = Milliseconds(Clock::now() - command);
  Clock::time_point racing = command;
  double racingProcessor = ProcessorSeconds();
  bool cut = false;
  for (int frame = 1; frame <= kWholeRaceFrames && !figures.over && !cut; ++frame) {
    race.BeforeFrame(engine, frame, !engine.firstRender);
    const bool drawn = engine.firstRender.has_value();
    engine.Run();
    if (!drawn && engine.firstRender) {
      figures.loadMs = Milliseconds(*engine.firstRender - command);
      racing = Clock::now();
      racingProcessor = ProcessorSeconds();
      figures.loadProcessorMs = 1000.0 * (racingProcessor - commandProcessor);
    } else if (drawn) {
      ++figures.frames;
    }
    figures.over = race.IsOver();
    if (figures.startFrame == 0 && StartSignalGiven()) figures.startFrame = frame;
    cut = framesAfterStart > 0 && figures.startFrame > 0 && frame - figures.startFrame >= framesAfterStart;
  }
  figures.raceSeconds = std::chrono::duration<double>(Clock::now() - racing).count();
  figures.raceProcessorSeconds = ProcessorSeconds() - racingProcessor;
  return figures;
}

void PrintRegistries(const char* when, const CQRNEngine& engine) {
  const CISAFRuleManager* rules = engine.GetRulesManager();
  std::printf(
      "  %-26s boats %d, pilots %d, rules caches %d, objects %d, bone meshes %d, textures %d, sounds %d, "
      "live engine objects %d\n",
      when, CBateau::GetBoatCount(), CIARegistry::Instance().GetCount(), rules != nullptr ? rules->GetCacheCount() : -1,
      CObjQRN::GetCount(), CBoneMesh::GetBoneMeshCount(), CTexRAM::GetCount(), CSound::GetCount(),
      CMWBase::LiveObjectCount());
}

// The process on the processor it runs on now, alone.
void HoldOnOneCore() {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(sched_getcpu(), &set);
  sched_setaffinity(0, sizeof set, &set);
}

int RunRaces(BenchEngine& engine, HeadlessRace& race, int races, int framesAfterStart) {
  std::vector<double> loads;
  std::vector<double> commands;
  std::vector<double> processors;
  long residentAtMark = 0;
  int started = 0;
  for (int i = 1; i <= races; ++i) {
    const RaceFigures figures = RunRace(engine, race, i == 1 ? 0 : framesAfterStart);
    started += figures.startFrame > 0 ? 1 : 0;
    if (figures.frames == 0) {
      std::printf("race %d did not load\n", i);
      return 1;
    }
    loads.push_back(figures.loadMs);
    commands.push_back(figures.commandMs);
    processors.push_back(figures.loadProcessorMs);
    const bool reported = i == 1 || i == kFirstSoakMark || i == races;
    if (i == 1) {
      std::printf(
          "race load (first race): %8.1f ms (goal <= 300), of which the quick-race command %.1f ms; processor %.1f ms\n",
          figures.loadMs, figures.commandMs, figures.loadProcessorMs);
      std::printf("whole race: %d frames, %.1f simulated s in %.3f wall s, start signal at frame %d, %s\n",
                  figures.frames, figures.frames * HeadlessRace::kFrameMs / 1000.0, figures.raceSeconds,
                  figures.startFrame, figures.over ? "every computer-steered boat done" : "cut at the frame limit");
      const double simulated = figures.frames * HeadlessRace::kFrameMs / 1000.0;
      std::printf("simulated s per wall s: %8.1f (goal >= 100)\n", simulated / figures.raceSeconds);
      std::printf("simulated s per processor s: %.1f\n", simulated / figures.raceProcessorSeconds);
      std::printf("soak: %d more races, each cut %d frames (%.0f s of racing) after its start signal\n", races - 1,
                  framesAfterStart, framesAfterStart * HeadlessRace::kFrameMs / 1000.0);
    }
    race.Finish(engine, figures.frames);
    if (reported) PrintRegistries(("end of race " + std::to_string(i) + ":").c_str(), engine);
    engine.RestartRace(true);
    // The player leaves the page the race's end opened, which would otherwise take the next
    // race's keys (and its fly-by would never end).
    if (CMenuManager* menus = engine.GetMenuManager()) menus->CloseMenus();
    if (reported) PrintRegistries(("race " + std::to_string(i) + " taken down:").c_str(), engine);
    if (i == kFirstSoakMark) residentAtMark = ResidentKiB();
    if (i == races && residentAtMark > 0) {
      const long last = ResidentKiB();
      std::printf("resident after race %d: %ld KiB, after race %d: %ld KiB: %+.2f %% (goal within 5 %%)\n",
                  kFirstSoakMark, residentAtMark, races, last,
                  100.0 * static_cast<double>(last - residentAtMark) / static_cast<double>(residentAtMark));
    }
  }
  std::printf("races past their start signal: %d of %d\n", started, races);
  std::sort(loads.begin(), loads.end());
  std::sort(commands.begin(), commands.end());
  std::sort(processors.begin(), processors.end());
  std::printf("race load (median of %d): %8.1f ms (goal <= 300), of which the quick-race command %.1f ms; processor %.1f ms\n",
              races, loads[loads.size() / 2], commands[commands.size() / 2], processors[processors.size() / 2]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int races = argc > 1 ? std::atoi(argv[1]) : kDefaultRaces;
  const int framesAfterStart = argc > 2 ? std::atoi(argv[2]) : kDefaultFramesAfterStart;
  if (races <= 0 || framesAfterStart <= 0) {
    std::puts("usage: bench_quick_race [RACES [FRAMES_AFTER_START [GAME_FOLDER]]]");
    return 1;
  }
  const bench_support::GeneratedGameFolder folder("quick-race-bench", argc > 3 ? argv[3] : nullptr);
  if (folder.Game().empty()) {
    std::puts("the game folder could not be generated");
    return 1;
  }
  HoldOnOneCore();
  HeadlessRaceSettings settings;
  settings.resultFile = folder.Game() / "quick-race-bench.txt";
  settings.computerBoats = kComputerBoats;
  settings.drawEvery = 0;
  HeadlessRace race(settings);
  std::unique_ptr<platform::Window> window = platform::Window::Open("Quarnel", kWidth, kHeight);
  if (window == nullptr) {
    std::puts("no off-screen window");
    return 1;
  }
  auto* engine = new (std::nothrow) BenchEngine();
  if (engine == nullptr) return 1;
  engine->AddRef();
  engine->UseInputSource(race.MakeInput());
  ScreenConfig screen;
  screen.width = kWidth;
  screen.height = kHeight;
  int status = 1;
  if (running_engine::StartEngineOn(*engine, *window, screen)) {
    if (CChampionnat* championship = engine->GetChampionship()) championship->SetStartDelay(kStartDelay);
    status = RunRaces(*engine, race, races, framesAfterStart);
  } else {
    std::puts("the engine did not start");
  }
  engine->Stop();
  engine->Release();
  window.reset();
  return status;
}
