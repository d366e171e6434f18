// The game engine on the generated folder, taken through ten cycles of loading the default race
// site with its fly-by, the player's boat and seven computer-steered ones, course and sounds,
// running it, unloading it and restarting: every registry (the referee's rules caches and the
// pilots' registry too) and the texture list hold as many entries after the cycles as before the
// first, and nothing of a race outlives it (the leak checker sees the whole program).
#include <gtest/gtest.h>

#include <functional>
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
#include "race/ai/CIARegistry.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "simulation/sea/CMer.h"
#include "sound/CSound.h"
#include "sound/CSoundEngine.h"
#include "tools/tests/RunningEngineFixture.h"

namespace {

constexpr int kCycles = 10;
constexpr int kComputerBoats = 7;
constexpr int kFramesPerRace = 10;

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
      {"rules caches", [] { return TheGameEngine()->GetRulesManager()->GetCacheCount(); }},
      {"pilots", [] { return CIARegistry::Instance().GetCount(); }},
  };
  return registries;
}

std::vector<int> Counts() {
  std::vector<int> counts;
  for (const Counted& registry : Registries()) counts.push_back(registry.count());
  return counts;
}

class RunningEngineCyclesTest : public RunningEngineFixture {
 protected:
  RunningEngineCyclesTest() : RunningEngineFixture(320, 240) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RunningEngineFixture::SetUp());
    // A window in the background: the frames run whole but draw nothing.
    engine->SetWindowInactive(true);
  }
};

TEST_F(RunningEngineCyclesTest, TenLoadUnloadRestartCyclesOfTheSiteWithEightBoatsLeaveEveryRegistryAsItWas) {
  const std::vector<int> before = Counts();
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    SCOPED_TRACE(cycle);
    engine->GetSession()->SetComputerBoatCount(kComputerBoats);
    ASSERT_EQ(engine->LoadRace(), 0);
    ASSERT_EQ(CBateau::GetBoatCount(), 1 + kComputerBoats) << "the site was loaded with its boats";
    ASSERT_EQ(CIARegistry::Instance().GetCount(), kComputerBoats) << "each computer-steered boat has its pilot";
    ASSERT_TRUE(engine->GetSession()->IsFlyby());
    Frames(kFramesPerRace);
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
