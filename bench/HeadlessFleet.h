// A fleet race run without drawing, as the whole-race benchmarks run it: the real engine started
// off-screen with its window inactive, the fleet race loaded with its placement seed fixed, "acupIA"
// boats under their computer pilots placed on the start by the course, and 20 ms frames on a
// scripted clock with the race time given frame by frame and the race started.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "app/CQRNEngine.h"
#include "engine3d/render/ScreenConfig.h"
#include "engine3d/scene/CRepere.h"
#include "framework/time/GameClock.h"
#include "platform/random/Random.h"
#include "platform/window/Window.h"
#include "race/CPartie.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CParcours.h"
#include "tools/tests/EngineStart.h"

namespace headless_fleet {

inline constexpr int kFrameMs = 20;
inline constexpr std::int32_t kFleetRace = 1;
// The shortest start delay the menus offer.
inline constexpr std::int32_t kStartDelay = 60000;
// The window's size: nothing is drawn into it.
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;

// The game clock, moved on only by the frames.
class ScriptedClock {
 public:
  ScriptedClock() {
    framework::TheGameClock() = framework::GameClock([this] { return m_now; });
  }
  ScriptedClock(const ScriptedClock&) = delete;
  ScriptedClock& operator=(const ScriptedClock&) = delete;
  void Advance(int ms) { m_now += ms; }

 private:
  std::int64_t m_now = 1000;
};

// An Engine (the game engine or a kind of it) started as the program starts it, drawing into
// `window` (which stays inactive), the fleet race loaded with the random stream seeded with
// `placementSeed`; null after a message.
template <class Engine>
Engine* StartEngine(platform::Window& window, std::uint32_t placementSeed) {
  auto* engine = new Engine();
  engine->AddRef();
  ScreenConfig screen;
  screen.width = kWidth;
  screen.height = kHeight;
  if (!running_engine::StartEngineOn(*engine, window, screen)) {
    std::puts("the engine did not start");
    engine->Release();
    return nullptr;
  }
  // The engine seeded the random stream from the wall clock: the race is loaded once it is seeded
  // again, as the wind's shifts and the boats' places are drawn from that stream.
  platform::SeedRandom(placementSeed);
  engine->GetSession()->SetGameType(kFleetRace);
  if (engine->LoadRace() != 0) {
    std::puts("the race did not load");
    engine->Stop();
    engine->Release();
    return nullptr;
  }
  engine->SetWindowInactive(true);
  return engine;
}

// `count` boats of the "Expert" level's computer-steered composite, every behaviour of their
// composite active, placed on the start by the course (the engine's stop releases what their
// objects keep for the 3-D engine). Empty after a message.
inline std::vector<CBateau*> LaunchFleet(CQRNEngine& engine, CParcours& course, int count) {
  std::vector<CBateau*> boats;
  for (int i = 0; i < count; ++i) {
    const int before = CBateau::GetBoatCount();
    if (engine.LoadComposite("Expert\\Composite\\acupIA.qrn") != 0 || CBateau::GetBoatCount() != before + 1) {
      std::puts("a boat did not load");
      return {};
    }
    CBateau* boat = CBateau::GetBoat(before);
    CRepere* frame = CRepere::FromLink(boat->GetFrame());
    // Far apart until every boat is there: the course spreads them behind the line.
    frame->SetPosition(framework::CVect3(3000.0f + 100.0f * static_cast<float>(i), 0.0f, 0.0f), framework::kWorldFrame,
                       true);
    frame->GetParentFrame()->ActivateBehavioursRecursive();
    boat->SetSpeed(5.0f);
    boats.push_back(boat);
  }
  for (CBateau* boat : boats) {
    framework::CVect3 position;
    framework::CVect3 angles;
    course.GetStartPlacement(&position, &angles);
    CRepere* frame = boat->GetBoatFrame();
    frame->SetPosition(position, framework::kWorldFrame, true);
    frame->SetAngles(angles.x, angles.y, angles.z, 0, true);
    boat->SetRudder(0, false);
  }
  return boats;
}

// The race as the course, the referee and the pilots read it while this object lives: started, its
// time given by the frames, as the race session will give it.
class StartedRace : public simulation::RaceLink {
 public:
  StartedRace() { simulation::Install<simulation::RaceLink>(this); }
  ~StartedRace() override { simulation::Install<simulation::RaceLink>(nullptr); }
  StartedRace(const StartedRace&) = delete;
  StartedRace& operator=(const StartedRace&) = delete;

  CBateau* GetPlayerBoat() override { return nullptr; }
  std::optional<SessionState> GetSessionState() override { return SessionState{kFleetRace, elapsed, false, true, 0}; }

  // The race time so far (ms).
  float elapsed = 0.0f;
};

// The scripted clock, the off-screen window, an Engine (the game engine or a kind of it) started
// with the fleet race loaded (the random stream seeded with `placementSeed`), `count` boats
// launched, the start delay set, the fly-by over and the race started; not ready after a message.
// The race weather's seed is read from the environment as the engine starts.
template <class Engine>
class Fleet {
 public:
  Fleet(std::uint32_t placementSeed, int count) {
    m_window = platform::Window::Open("Quarnel", kWidth, kHeight);
    if (m_window == nullptr) {
      std::puts("no off-screen window");
      return;
    }
    m_engine = StartEngine<Engine>(*m_window, placementSeed);
    m_course = m_engine != nullptr ? CParcours::GetCurrent() : nullptr;
    m_boats = m_course != nullptr ? LaunchFleet(*m_engine, *m_course, count) : std::vector<CBateau*>{};
    if (m_boats.empty()) return;
    m_course->SetStartDelay(kStartDelay);
    m_engine->GetSession()->SetFlyby(false);
    m_race.emplace();
  }
  // The race link gone before the engine stops, the window closed after.
  ~Fleet() {
    m_race.reset();
    if (m_engine == nullptr) return;
    m_engine->Stop();
    m_engine->Release();
  }
  Fleet(const Fleet&) = delete;
  Fleet& operator=(const Fleet&) = delete;

  bool IsReady() const { return m_race.has_value(); }
  // Valid once ready.
  Engine& GetEngine() const { return *m_engine; }
  CParcours& GetCourse() const { return *m_course; }
  const std::vector<CBateau*>& GetBoats() const { return m_boats; }
  // The race time so far (ms).
  float Elapsed() const { return m_race->elapsed; }

  // One frame: the race time and the clock moved on by kFrameMs, then the engine's frame.
  void Step() {
    m_race->elapsed += static_cast<float>(kFrameMs);
    m_engine->GetSession()->SetElapsedRaceTime(m_race->elapsed);
    m_clock.Advance(kFrameMs);
    m_engine->Run();
  }

 private:
  ScriptedClock m_clock;
  std::unique_ptr<platform::Window> m_window;
  Engine* m_engine = nullptr;
  CParcours* m_course = nullptr;
  std::vector<CBateau*> m_boats;
  std::optional<StartedRace> m_race;
};

}  // namespace headless_fleet
