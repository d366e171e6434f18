// A whole race without drawing: the real engine, started off-screen in a generated game folder with
// its window inactive (so nothing is drawn), loads the default race site as a fleet race and eight
// "acupIA" boats under their computer pilots placed on the start by the course; its frames run on
// the scripted clock of 20 ms frames (boats, sails, sea, wakes, wind, collisions, referee, pilots,
// sound and network steps), the race time given frame by frame and the race started, as the
// headless race test runs it. Prints simulated seconds per wall-clock second (goal: at least 100
// on one core, Release build), the collision manager's and the referee's shares, and checksums of
// the boats' final states and of every bone mesh's vertices, colours and placement (the meshes the
// sails, sea, wakes and foam prepare for drawing): the same seeds give the same checksums, so a
// change that keeps behaviour keeps them.
// Usage: bench_headless_race [SIMULATED_SECONDS [GAME_FOLDER]] (300 s and a generated folder by
// default).
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/CQRNEngine.h"
#include "bench/GeneratedGameFolder.h"
#include "bench/HeadlessFleet.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "simulation/collision/CCollisionManager.h"
#include "simulation/course/CParcours.h"

namespace {

using Clock = std::chrono::steady_clock;
using framework::CVect3;
using headless_fleet::kFrameMs;

constexpr int kBoats = 8;
constexpr int kDefaultSeconds = 300;
// Every seed of the race fixed, so that races repeat.
constexpr char kWeatherSeed[] = "7";
constexpr std::uint32_t kPlacementSeed = 5;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The process's processor time in seconds: on a shared machine it varies less than the wall time.
double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The share of one manager's frames in the wall time.
struct Share {
  Clock::duration time{};
  template <class Step>
  bool Timed(Step step) {
    const Clock::time_point start = Clock::now();
    const bool result = step();
    time += Clock::now() - start;
    return result;
  }
};

class TimedCollisions : public CCollisionManager {
 public:
  bool Update() override {
    return share.Timed([this] { return CCollisionManager::Update(); });
  }
  Share share;
};

class TimedRules : public CISAFRuleManager {
 public:
  bool UpdateRules() override {
    return share.Timed([this] { return CISAFRuleManager::UpdateRules(); });
  }
  Share share;
};

// The game engine with its managers timed.
class BenchEngine : public CQRNEngine {
 public:
  TimedCollisions* collisions = nullptr;
  TimedRules* rules = nullptr;

 protected:
  CISAFRuleManager* MakeRulesManager() override { return rules = new TimedRules(); }
  CCollisionManager* MakeCollisionManager() override { return collisions = new TimedCollisions(); }
};

// FNV-1a over the bits of floats.
class Checksum {
 public:
  void Add(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      m_hash ^= (bits >> (8 * i)) & 0xffu;
      m_hash *= 1099511628211ull;
    }
  }
  unsigned long long Value() const { return m_hash; }

 private:
  std::uint64_t m_hash = 14695981039346656037ull;
};

// The boats' final positions, angles and speeds.
unsigned long long BoatChecksum(const std::vector<CBateau*>& boats) {
  Checksum sum;
  for (CBateau* boat : boats) {
    CVect3 position;
    CVect3 angles;
    boat->GetBoatFrame()->GetPosition(&position, framework::kWorldFrame);
    boat->GetBoatFrame()->GetAngles(&angles, -1);
    for (float value : {position.x, position.y, position.z, angles.x, angles.y, angles.z, boat->GetSpeed()}) {
      sum.Add(value);
    }
  }
  return sum.Value();
}

// Every bone mesh's vertices, front colours, colour and texture placement.
unsigned long long MeshChecksum() {
  Checksum sum;
  for (int i = 0; i < CBoneMesh::GetBoneMeshCount(); ++i) {
    const CBoneMesh* mesh = CBoneMesh::GetBoneMesh(i);
    for (const CBoneMesh::Vertex& v : mesh->GetVertices()) {
      for (float value : {v.x, v.y, v.z, v.u, v.nx, v.ny, v.nz, v.v}) sum.Add(value);
    }
    for (const framework::CVect4& c : mesh->GetFrontColours()) {
      for (float value : {c.x, c.y, c.z, c.w}) sum.Add(value);
    }
    const framework::CVect4 colour = mesh->GetColour();
    for (float value : {colour.x, colour.y, colour.z, colour.w}) sum.Add(value);
    for (float value : mesh->GetPlacement()) sum.Add(value);
  }
  return sum.Value();
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : kDefaultSeconds;
  if (seconds <= 0) {
    std::puts("usage: bench_headless_race [SIMULATED_SECONDS [GAME_FOLDER]]");
    return 1;
  }
  const bench_support::GeneratedGameFolder folder("headless-race-bench", argc > 2 ? argv[2] : nullptr);
  if (folder.Game().empty()) {
    std::puts("the game folder could not be generated");
    return 1;
  }
  setenv("QUARNEL_WEATHER_SEED", kWeatherSeed, 1);
  headless_fleet::Fleet<BenchEngine> fleet(kPlacementSeed, kBoats);
  if (!fleet.IsReady()) return 1;
  const int frames = seconds * 1000 / kFrameMs;
  const Clock::time_point start = Clock::now();
  const double processorStart = ProcessorSeconds();
  for (int frame = 0; frame < frames; ++frame) fleet.Step();
  const double wall = Seconds(Clock::now() - start);
  const double processor = ProcessorSeconds() - processorStart;
  std::printf("headless race: %d acupIA boats, fleet race, %d simulated s in %d frames of %d ms, %s\n", kBoats, seconds,
              frames, kFrameMs, fleet.GetCourse().IsStarted() ? "started" : "not started");
  std::printf("wall time:             %9.3f s (%.3f ms per frame)\n", wall, 1000.0 * wall / frames);
  std::printf("simulated s per wall s: %8.1f (goal >= 100)\n", seconds / wall);
  std::printf("simulated s per processor s: %.1f\n", seconds / processor);
  const BenchEngine& engine = fleet.GetEngine();
  std::printf("collision manager:     %9.3f ms per frame\n", 1000.0 * Seconds(engine.collisions->share.time) / frames);
  std::printf("referee:               %9.3f ms per frame\n", 1000.0 * Seconds(engine.rules->share.time) / frames);
  std::printf("boat checksum:         %016llx\n", BoatChecksum(fleet.GetBoats()));
  std::printf("mesh checksum:         %016llx (%d meshes)\n", MeshChecksum(), CBoneMesh::GetBoneMeshCount());
  return 0;
}
