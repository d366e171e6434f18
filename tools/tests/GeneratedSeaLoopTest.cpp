// The generated site's sea at work: the race site read by the game's scene reader, with a boat
// sailing across it (its floating behaviour always on, its wake asked for) and the site's
// floating buoy, run through the behaviour pass at 50 frames a second for 60 simulated seconds:
// heave, pitch and the wake's vertices stay finite, the boat rides within the waves and the wake
// spreads behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/CQRNArchiveMgr.h"
#include "app/CQRNEngine.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CGMRender.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CScene.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/NodRef.h"
#include "framework/services/ApplicationLinks.h"
#include "framework/time/GameClock.h"
#include "simulation/SimulationLinks.h"
#include "simulation/sea/CBhvAssiette.h"
#include "simulation/sea/CBhvMer.h"
#include "simulation/sea/CBhvTraine.h"
#include "simulation/sea/CBouee.h"
#include "simulation/sea/CMer.h"
#include "simulation/sea/CMerTraine.h"
#include "tools/basegen/CompositeContent.h"
#include "tools/basegen/SiteContent.h"
#include "tools/tests/GeneratedGameFolder.h"

namespace {

namespace stdfs = std::filesystem;
using framework::CVect3;

constexpr int kFrameMs = 20;
constexpr int kFrames = 3000;
// The boat's course: along +z at 4 m/s from near the start line.
constexpr float kBoatSpeed = 4.0f;
constexpr float kHullLength = 24.0f;

bool Finite(const CVect3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

CRepere* Child(CRepere& frame, const char* name) {
  for (CRepere* child = frame.GetFirstChildFrame(); child != nullptr; child = frame.GetNextChildFrame()) {
    if (child->GetName() == name) return child;
  }
  return nullptr;
}

class GeneratedSeaLoopTest : public GeneratedGameFolder {
 protected:
  void SetUp() override {
    GeneratedGameFolder::SetUp();
    if (HasFatalFailure()) return;
    engine = NodRef<CQRNEngine>::Adopt(new CQRNEngine());
    archive = NodRef<CQRNArchiveMgr>::Adopt(new CQRNArchiveMgr());
    archive->OpenDefaultBase();
    // The engine loads its wake texture when it starts with a device; any texture serves here.
    simulation::Install<simulation::MainEngineLink>(&m_wakeTexture);
    render = NodRef<CGMRender>::Adopt(new CGMRender());
    ASSERT_NE(render->CreateScene(0, 0, 0, 0), nullptr);
  }
  void TearDown() override {
    simulation::Install<simulation::MainEngineLink>(nullptr);
    render.Reset();
    archive.Reset();
    engine.Reset();
    framework::TheGameClock().FrameTime = 0;
    framework::TheGameClock().GameTime = 0;
    GeneratedGameFolder::TearDown();
  }

  NodRef<CQRNEngine> engine;
  NodRef<CQRNArchiveMgr> archive;
  NodRef<CGMRender> render;

 private:
  class WakeTexture : public simulation::MainEngineLink {
   public:
    CNod* GetWakeTexture() override { return texture.Get(); }
    NodRef<CTexRAM> texture = NodRef<CTexRAM>::Adopt(new CTexRAM());
  };

  WakeTexture m_wakeTexture;
};

TEST_F(GeneratedSeaLoopTest, ABoatAndABuoyRideTheGeneratedSeaForAMinute) {
  CScene& scene = *render->GetScene();
  ASSERT_EQ(archive->OpenBaseFolder(basegen::kSiteBase, false), 0u);
  ASSERT_EQ(scene.Load(basegen::kSiteComposite), 0u);
  CRepere* top = scene.GetContainer();
  ASSERT_NE(top, nullptr);
  CMer* sea = CMer::GetActiveSea();
  ASSERT_NE(sea, nullptr);
  CRepere* buoyFrame = Child(*top, "Bouee");
  ASSERT_NE(buoyFrame, nullptr);
  // A race load ends on the default base's sounds: the wake's model is found there.
  ASSERT_EQ(archive->OpenBaseFolder("base", false), 0u);

  // The boat: a game object on a frame of the scene, floating (always) and leaving a wake.
  CNod* made = nullptr;
  ASSERT_EQ(framework::CreateObjectById(framework::ClassIdOf("CRepere"), &made), 0);
  CRepere* boatFrame = CRepere::FromNode(made);
  boatFrame->Init("Bateau", scene.GetRoot());
  boatFrame->Release();
  auto* boat = new CObjQRN();
  boat->AddRef();
  boat->AttachToFrame(boatFrame);
  auto* floating = new CBhvAssiette();
  floating->AddRef();
  floating->always = 1;
  floating->SetLength(kHullLength);
  ASSERT_TRUE(boat->AddBehaviour(floating));
  auto* wakeAsker = new CBhvTraine();
  wakeAsker->AddRef();
  wakeAsker->sternOffset = -kHullLength / 2.0f;
  ASSERT_TRUE(boat->AddBehaviour(wakeAsker));
  for (int i = 0; i < CObjBhv::BehaviourOwners().GetCount(); ++i) {
    static_cast<CObjBhv*>(CObjBhv::BehaviourOwners().GetAtIndex(i))->ActivateAllBehaviours();
  }

  framework::GameClock& clock = framework::TheGameClock();
  clock.RaceStartTime = 0;
  clock.FrameTime = kFrameMs;
  float lowest = 1e9f;
  float highest = -1e9f;
  for (int frame = 0; frame < kFrames; ++frame) {
    clock.GameTime = frame * kFrameMs;
    CVect3 place;
    boatFrame->GetPosition(&place, framework::kWorldFrame);
    place.z += kBoatSpeed * kFrameMs * 0.001f;
    boatFrame->SetPosition(place, framework::kWorldFrame, true);
    CObjBhv::BehaviourOwners().ForEach([](CNod* owner) {
      static_cast<CObjBhv*>(owner)->ProcessBehaviours();
      return 0;
    });
    CVect3 angles;
    boatFrame->GetPosition(&place, framework::kWorldFrame);
    boatFrame->GetAngles(&angles, -1);
    ASSERT_TRUE(Finite(place) && Finite(angles)) << frame;
    CVect3 buoy;
    buoyFrame->GetPosition(&buoy, framework::kWorldFrame);
    ASSERT_TRUE(Finite(buoy)) << frame;
    if (frame > 500) {
      lowest = std::min(lowest, place.y);
      highest = std::max(highest, place.y);
    }
  }
  // The waves run from 0 to twice the amplitude: the boat heaves within them.
  const float amplitude = sea->GetBehaviour()->GetAmplitude();
  EXPECT_GE(lowest, -0.01f);
  EXPECT_LE(highest, 2.0f * amplitude + 0.01f);
  EXPECT_GT(highest - lowest, 0.05f) << "the boat heaves";
  // The sea followed the boat; its wake holds the last 25 points and lies on the water.
  CVect3 centre;
  sea->GetFrame()->GetPosition(&centre, framework::kWorldFrame);
  EXPECT_NEAR(centre.z, kBoatSpeed * kFrames * kFrameMs * 0.001f, 1.0f);
  ASSERT_EQ(sea->GetWakeCount(), 1);
  CMerTraine* wake = sea->GetWake(0);
  EXPECT_EQ(wake->GetCount(), CMerTraine::kPointCount);
  ASSERT_NE(wake->GetMesh(), nullptr);
  for (const auto& v : wake->GetMesh()->GetVertices()) {
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.v));
    EXPECT_GE(v.y, -0.01f);
    EXPECT_LE(v.y, 2.0f * amplitude + 0.01f);
  }
  sea->RemoveWakesOf(boatFrame);
}

}  // namespace
