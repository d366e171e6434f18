// RunningRace: the fixture of the tests that run the game engine on the whole generated folder as
// the program runs it: the folder written once per test program, the engine started off-screen on
// a screen of the test's size with the default race site loaded inside a frame, its frames on a scripted clock,
// its sound rendered on the loopback device in step with that clock, and generated boats launched
// onto the site.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "app/CQRNEngine.h"
#include "app/detail/FrameTask.h"
#include "engine3d/scene/CRepere.h"
#include "framework/math/CVect3.h"
#include "framework/nod/NodRef.h"
#include "framework/time/GameClock.h"
#include "platform/random/Random.h"
#include "platform/window/Window.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "tests/support/AudioTestBackend.h"
#include "tests/support/RulesDouble.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tools/tests/GeneratedBoats.h"
#include "tools/tests/GeneratedFolderCopy.h"
#include "tools/tests/StartedEngine.h"

namespace running_race {

inline constexpr int kFrameMs = 20;
// The seeds of the game's random draws (the boats' places) and of the weather, which the game
// draws from the wall clock: fixed, so that every run of a test sails the same race.
inline constexpr std::uint32_t kRandomSeed = 7;
inline constexpr char kWeatherSeed[] = "4242";

// A copy of the generated folder, made once per test program; it goes when the program ends.
inline const std::filesystem::path& GameFolder() {
  static test_support::TempFolder root;
  static const std::filesystem::path game = [] {
    std::string error;
    EXPECT_TRUE(generated_folder::CopyGameFolder(root.Path() / "game", &error)) << error;
    return root.Path() / "game";
  }();
  return game;
}

class RunningRace : public ::testing::Test {
 protected:
  void TearDown() override {
    if (engine != nullptr) {
      engine->Stop();
      engine->Release();
    }
    m_window.reset();
    simulation::Install<simulation::RulesLink>(nullptr);
    if (m_clockTaken) framework::TheGameClock() = m_savedClock;
    if (!m_start.empty()) std::filesystem::current_path(m_start);
  }

  // The engine started in the game folder on a screen (and window) of width x height pixels, and
  // the default race of that game type (0 a match race, 1 a fleet race) loaded.
  void StartRace(int width, int height, std::int32_t gameType = 1) {
    m_start = std::filesystem::current_path();
    std::filesystem::current_path(GameFolder());
    // The engine runs on the process-wide clock, which reads the scripted time from here on.
    m_savedClock = framework::TheGameClock();
    m_clockTaken = true;
    framework::TheGameClock() = framework::GameClock([this] { return now; });
    m_window = platform::Window::Open("Quarnel", width, height);
    ASSERT_NE(m_window, nullptr);
    ScreenConfig screen;
    screen.width = width;
    screen.height = height;
    engine = running_engine::StartEngine(*m_window, screen);
    ASSERT_NE(engine, nullptr);
    platform::SeedRandom(kRandomSeed);
    engine->GetSession()->SetGameType(gameType);
    ASSERT_EQ(LoadRaceInAFrame(), 0);
  }

  // The race loaded as the menus load it: inside a frame, whose loading screen is then the load's
  // last, so that the next frame starts the fly-by on its own camera. The load's result.
  int LoadRaceInAFrame() {
    int loaded = -1;
    EXPECT_TRUE(app::detail::RunInNextFrame([this, &loaded] { loaded = engine->LoadRace(); }));
    Frame();
    return loaded;
  }

  // One frame of the engine, then its time of sound; nothing listens, so the recording is dropped
  // (a whole race's would fill the memory).
  void Frame(int milliseconds = kFrameMs) {
    now += milliseconds;
    engine->Run();
    m_sound.Render(milliseconds / 1000.0);
    m_sound.Take();
  }

  // The generated boat of that composite of the "Expert" level, drawn with the hull texture of
  // variant `variant`, placed on the world at that heading and position with some speed, and every
  // behaviour of its composite active (the boat's, its sails' and its crew's), as the race places
  // its boats.
  CBateau* LaunchBoat(const std::string& composite, float heading, const framework::CVect3& at, int variant = 0) {
    const std::set<CBateau*> before = Boats();
    TheArchiveMgr()->SetVariantIndex(variant);
    const std::uint32_t loaded = engine->LoadComposite("Expert\\Composite\\" + composite + ".qrn");
    TheArchiveMgr()->SetVariantIndex(0);
    EXPECT_EQ(loaded, 0u) << composite;
    // The registry orders boats by key, and the race's own boats hold keys of their own: the new
    // boat is the one that was not there before, wherever it stands.
    std::set<CBateau*> added = Boats();
    for (CBateau* boat : before) added.erase(boat);
    if (added.size() != 1) return nullptr;
    CBateau* boat = *added.begin();
    CRepere* frame = CRepere::FromLink(boat->GetFrame());
    frame->SetAngles(0.0f, heading, 0.0f, -1, true);
    frame->SetPosition(at, framework::kWorldFrame, true);
    frame->GetParentFrame()->ActivateBehavioursRecursive();
    boat->SetSpeed(5.0f);
    return boat;
  }

  static std::set<CBateau*> Boats() {
    std::set<CBateau*> boats;
    for (int i = 0; i < CBateau::GetBoatCount(); ++i) boats.insert(CBateau::GetBoat(i));
    return boats;
  }

  std::int64_t now = 1000;
  CQRNEngine* engine = nullptr;
  // Installed by the tests that give the boats their rules states; uninstalled once the scene,
  // whose boats leave the rules when it goes, is gone.
  test_support::RulesDouble rules;

 private:
  platform::audio::testing::LoopbackAudio m_sound;
  test_support::ScopedEnv m_registry{"QUARNEL_REGISTRY", (GameFolder() / "registry").c_str()};
  test_support::ScopedEnv m_weatherSeed{"QUARNEL_WEATHER_SEED", kWeatherSeed};
  std::filesystem::path m_start;
  framework::GameClock m_savedClock;
  bool m_clockTaken = false;
  std::unique_ptr<platform::Window> m_window;
};

}  // namespace running_race
