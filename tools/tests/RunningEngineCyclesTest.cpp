// The game engine on the generated folder, taken through twenty cycles of loading the default race
// site with its fly-by, boats, course and sounds, running it, unloading it and restarting: every
// registry and the texture list hold as many entries after the cycles as before the first, and
// nothing of a race outlives it (the leak checker sees the whole program).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CQRNEngine.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CLight.h"
#include "engine3d/scene/CameraRegistry.h"
#include "engine3d/textures/CTexRAM.h"
#include "engine3d/textures/GlobalTextureList.h"
#include "framework/nod/CNodList.h"
#include "framework/objects/CObjGDB.h"
#include "framework/objects/CObjQRN.h"
#include "framework/time/GameClock.h"
#include "platform/window/Window.h"
#include "simulation/boat/CBateau.h"
#include "simulation/sea/CMer.h"
#include "sound/CSound.h"
#include "sound/CSoundEngine.h"
#include "tests/support/ScopedEnv.h"
#include "tools/tests/GeneratedGameFolder.h"
#include "tools/tests/StartedEngine.h"

namespace {

constexpr int kCycles = 20;
constexpr int kFramesPerRace = 10;
constexpr int kFrameMs = 20;

struct Counted {
  const char* name;
  std::function<int()> count;
};

const std::vector<Counted>& Registries() {
  static const std::vector<Counted> registries = {
      {"persistent objects", [] { return static_cast<int>(CObjGDB::Registry().GetCount()); }},
      {"game objects", [] { return CObjQRN::GetCount(); }},
      {"world objects", [] { return CObjQRN::GetWorldObjectCount(); }},
      {"boats", [] { return CBateau::GetBoatCount(); }},
      {"seas", [] { return CMer::GetSeaCount(); }},
      {"bone meshes", [] { return CBoneMesh::GetBoneMeshCount(); }},
      {"cameras", [] { return GetCameraCount(); }},
      {"lights", [] { return CLight::GetLightCount(); }},
      {"sounds", [] { return CSound::GetCount(); }},
      {"sound engine's sounds", [] { return TheGameEngine()->GetSoundEngine()->GetSoundCount(); }},
      {"textures", [] { return CTexRAM::GetCount(); }},
      {"texture list", [] { return GlobalTextureList().GetCount(); }},
  };
  return registries;
}

std::vector<int> Counts() {
  std::vector<int> counts;
  for (const Counted& registry : Registries()) counts.push_back(registry.count());
  return counts;
}

class RunningEngineCyclesTest : public GeneratedGameFolder {
 protected:
  void SetUp() override {
    GeneratedGameFolder::SetUp();
    // The engine runs on the process-wide clock, which reads the scripted time from here on.
    m_savedClock = framework::TheGameClock();
    framework::TheGameClock() = framework::GameClock([this] { return m_now; });
    m_window = platform::Window::Open("Quarnel", 320, 240);
    ASSERT_NE(m_window, nullptr);
    engine = running_engine::StartEngine(*m_window);
    ASSERT_NE(engine, nullptr);
    // A window in the background: the frames run whole but draw nothing.
    engine->SetWindowInactive(true);
  }
  void TearDown() override {
    if (engine != nullptr) {
      engine->Stop();
      engine->Release();
    }
    m_window.reset();
    framework::TheGameClock() = m_savedClock;
    GeneratedGameFolder::TearDown();
  }

  void Frame() {
    m_now += kFrameMs;
    engine->Run();
  }

  CQRNEngine* engine = nullptr;

 private:
  test_support::ScopedEnv m_registry{"QUARNEL_REGISTRY", (Game() / "registry").c_str()};
  std::int64_t m_now = 1000;
  framework::GameClock m_savedClock;
  std::unique_ptr<platform::Window> m_window;
};

TEST_F(RunningEngineCyclesTest, TwentyLoadUnloadRestartCyclesOfTheSiteLeaveEveryRegistryAsItWas) {
  const std::vector<int> before = Counts();
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_EQ(engine->LoadRace(), 0);
    ASSERT_GT(CBateau::GetBoatCount() + CMer::GetSeaCount(), 0) << "the site was loaded";
    ASSERT_TRUE(engine->GetSession()->IsFlyby());
    for (int frame = 0; frame < kFramesPerRace; ++frame) Frame();
    ASSERT_TRUE(engine->IsRaceLoaded());
    EXPECT_EQ(engine->UnloadRace(false), 0);
    engine->RestartRace(false);
    ASSERT_NE(engine->GetSession(), nullptr);
    ASSERT_NE(engine->GetRenderManager(), nullptr);
  }
  const std::vector<int> after = Counts();
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << Registries()[i].name;
}

}  // namespace
