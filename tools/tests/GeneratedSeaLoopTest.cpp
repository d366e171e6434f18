// The generated site's sea at work: the race site read by the game's scene reader, with the
// generated player boat ("acupPlayer" of the Expert base) sailing across it in the site's wind
// (its ship movement, floating, wake and bow foam at work) and the site's floating buoy, run
// through the behaviour pass at 50 frames a second for 60 simulated seconds: heave, pitch, the
// foam and the wake's vertices stay finite, the boat rides within the waves, the sea follows it
// and the wake spreads behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/CQRNArchiveMgr.h"
#include "app/CQRNEngine.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CGMRender.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CScene.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/NodRef.h"
#include "framework/services/ApplicationLinks.h"
#include "framework/time/GameClock.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CBhvShipMovement.h"
#include "simulation/sea/CBhvAssiette.h"
#include "simulation/sea/CBhvEcume.h"
#include "simulation/sea/CBhvMer.h"
#include "simulation/sea/CBhvTraine.h"
#include "simulation/sea/CMer.h"
#include "simulation/sea/CMerTraine.h"
#include "tools/basegen/BoatComposites.h"
#include "tools/basegen/CompositeContent.h"
#include "tools/basegen/SiteContent.h"
#include "tools/basegen/WeatherContent.h"
#include "tools/tests/ChildFrame.h"
#include "tools/tests/FiniteVector.h"
#include "tools/tests/GeneratedBoats.h"
#include "tools/tests/GeneratedGameFolder.h"

namespace {

namespace stdfs = std::filesystem;
using framework::CVect3;

constexpr int kLoopFrameMs = 20;
constexpr int kLoopFrames = 3000;
// The boat's speed when it starts, metres per second.
constexpr float kBoatSpeed = 5.0f;

using vector_checks::Finite;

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
    player.Release();
    CBateau::ClearBoats();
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
  generated_boats::PlayerComposite player;

 private:
  class WakeTexture : public simulation::MainEngineLink {
   public:
    CNod* GetWakeTexture() override { return texture.Get(); }
    NodRef<CTexRAM> texture = NodRef<CTexRAM>::Adopt(new CTexRAM());
  };

  WakeTexture m_wakeTexture;
};

TEST_F(GeneratedSeaLoopTest, ThePlayerBoatAndABuoyRideTheGeneratedSeaForAMinute) {
  CScene& scene = *render->GetScene();
  ASSERT_EQ(archive->OpenBaseFolder(basegen::kSiteBase, false), 0u);
  ASSERT_EQ(scene.Load(basegen::kSiteComposite), 0u);
  CRepere* top = scene.GetContainer();
  ASSERT_NE(top, nullptr);
  CMer* sea = CMer::GetActiveSea();
  ASSERT_NE(sea, nullptr);
  CRepere* buoyFrame = Child(*top, "Bouee");
  ASSERT_NE(buoyFrame, nullptr);
  ASSERT_EQ(archive->OpenBaseFolder("Expert", false), 0u);
  CBateau* boat = player.Load("acup");
  ASSERT_NE(boat, nullptr);
  CRepere* boatFrame = CRepere::FromLink(boat->GetFrame());
  CRepere* foamFrame = Child(*boatFrame, basegen::kFoamFrame);
  ASSERT_NE(foamFrame, nullptr);
  ASSERT_NE(foamFrame->GetAttachedObject(), nullptr);
  auto* foamer =
      static_cast<CBhvEcume*>(foamFrame->GetAttachedObject()->FindBehaviour(CBhvEcume::ClassRecord()->classId));
  ASSERT_NE(foamer, nullptr);
  // A race load ends on the default base's sounds: the wake's model is found there.
  ASSERT_EQ(archive->OpenBaseFolder("base", false), 0u);
  // Close-hauled in the site's wind (the step takes the wind direction as 2pi - d).
  const float heading = 0.75f - 3.1415927f + (6.2831855f - basegen::kSiteWindDirection);
  boatFrame->SetAngles(0.0f, heading, 0.0f, -1, true);
  boat->SetHeading(heading);
  boat->SetSpeed(kBoatSpeed);
  // The site's and the composite's behaviours; of the boat's, those a race needs stay off.
  generated_boats::StartBehavioursAround(
      *boat, {CBhvShipMovement::ClassRecord(), CBhvAssiette::ClassRecord(), CBhvTraine::ClassRecord()});
  if (HasFatalFailure()) return;

  framework::GameClock& clock = framework::TheGameClock();
  clock.RaceStartTime = 0;
  clock.FrameTime = kLoopFrameMs;
  float lowest = 1e9f;
  float highest = -1e9f;
  CVect3 start;
  boatFrame->GetPosition(&start, framework::kWorldFrame);
  CVect3 place;
  for (int frame = 0; frame < kLoopFrames; ++frame) {
    clock.GameTime = frame * kLoopFrameMs;
    CObjBhv::BehaviourOwners().ForEach([](CNod* owner) {
      static_cast<CObjBhv*>(owner)->ProcessBehaviours();
      return 0;
    });
    CVect3 angles;
    CVect3 foam;
    CVect3 buoy;
    boatFrame->GetPosition(&place, framework::kWorldFrame);
    boatFrame->GetAngles(&angles, -1);
    foamFrame->GetScale(&foam);
    buoyFrame->GetPosition(&buoy, framework::kWorldFrame);
    ASSERT_TRUE(Finite(place) && Finite(angles)) << frame;
    ASSERT_TRUE(Finite(buoy)) << frame;
    ASSERT_TRUE(Finite(foam) && foam.x <= foamer->maxScale[0] && foam.y <= foamer->maxScale[1] &&
                foam.z <= foamer->maxScale[2])
        << frame;
    if (frame > 500) {
      lowest = std::min(lowest, place.y);
      highest = std::max(highest, place.y);
    }
  }
  EXPECT_GT(std::hypot(place.x - start.x, place.z - start.z), 60.0f) << "the boat sailed";
  // The waves run from 0 to twice the amplitude: the boat heaves within them.
  const float amplitude = sea->GetBehaviour()->GetAmplitude();
  EXPECT_GE(lowest, -0.01f);
  EXPECT_LE(highest, 2.0f * amplitude + 0.01f);
  EXPECT_GT(highest - lowest, 0.05f) << "the boat heaves";
  // The sea followed the boat; its wake holds the last 25 points and lies on the water.
  CVect3 centre;
  sea->GetFrame()->GetPosition(&centre, framework::kWorldFrame);
  EXPECT_NEAR(centre.x, place.x, 0.01f);
  EXPECT_NEAR(centre.z, place.z, 0.01f);
  ASSERT_EQ(sea->GetWakeCount(), 1);
  CMerTraine* wake = sea->GetWake(0);
  EXPECT_EQ(wake->GetCount(), CMerTraine::kPointCount);
  ASSERT_NE(wake->GetMesh(), nullptr);
  sea->PrepareDrawing();
  for (const auto& v : wake->GetMesh()->GetVertices()) {
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.v));
    EXPECT_GE(v.y, -0.01f);
    EXPECT_LE(v.y, 2.0f * amplitude + 0.01f);
  }
  sea->RemoveWakesOf(boatFrame);
}

}  // namespace
