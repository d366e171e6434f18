// The generated sea drawn: the game engine started off-screen on the generated folder draws the
// race site with the generated player boat ("acupPlayer" of the Expert base) moving across the
// sea, and its own screenshot shows the sea in more than one colour and the wake behind the boat
// (the same frame drawn without the wake differs there).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "app/CQRNEngine.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CScene.h"
#include "engine3d/scene/CameraRegistry.h"
#include "framework/time/GameClock.h"
#include "platform/fs/Fs.h"
#include "platform/window/Window.h"
#include "simulation/boat/CBateau.h"
#include "simulation/sea/CBhvAssiette.h"
#include "simulation/sea/CBhvTraine.h"
#include "simulation/sea/CMer.h"
#include "simulation/sea/CMerTraine.h"
#include "tools/basegen/CompositeContent.h"
#include "tools/basegen/SiteContent.h"
#include "tools/tests/GeneratedBoats.h"
#include "tools/tests/GeneratedGameFolder.h"

namespace {

namespace stdfs = std::filesystem;
using framework::CVect3;

constexpr int kShotFrameMs = 20;
constexpr int kShotFrames = 250;
constexpr float kShotBoatSpeed = 6.0f;
constexpr std::size_t kTgaHeader = 18;

// The pixels (blue, green, red) of a 24-bit TGA file, bottom row first.
std::vector<std::uint8_t> Pixels(const stdfs::path& file) {
  const auto bytes = platform::fs::ReadWholeFile(file);
  if (!bytes || bytes->size() <= kTgaHeader) return {};
  return std::vector<std::uint8_t>(bytes->begin() + kTgaHeader, bytes->end());
}

// A new frame of the engine's factory under parent, at the world position; the parent holds it.
CRepere* AddFrame(CRepere& parent, const char* name, const CVect3& position) {
  CNod* made = nullptr;
  if (framework::CreateObjectById(framework::ClassIdOf("CRepere"), &made) != 0) return nullptr;
  CRepere* frame = CRepere::FromNode(made);
  frame->Init(name, &parent);
  frame->Release();
  frame->SetPosition(position, framework::kWorldFrame, true);
  return frame;
}

class GeneratedSeaScreenshotTest : public GeneratedGameFolder {
 protected:
  void SetUp() override {
    GeneratedGameFolder::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    window = platform::Window::Open("sea", 800, 600, &error);
    ASSERT_NE(window, nullptr) << error;
    engine = new CQRNEngine();
    engine->AddRef();
    engine->SetMainWindow(window.get());
    engine->Init();
    // The OpenGL renderer, as the display configuration names it.
    engine->SetRendererKind(4);
    ASSERT_EQ(engine->Start(), 0);
    // The menus applied and closed, as the quick race leaves them.
    if (CMenuManager* menus = engine->GetMenuManager()) {
      menus->Update();
      menus->CloseMenus();
    }
  }
  void TearDown() override {
    player.Release();
    CBateau::ClearBoats();
    if (engine != nullptr) {
      engine->Stop();
      engine->Release();
    }
    window.reset();
    framework::TheGameClock().FrameTime = 0;
    GeneratedGameFolder::TearDown();
  }

  std::unique_ptr<platform::Window> window;
  CQRNEngine* engine = nullptr;
  generated_boats::PlayerComposite player;
};

TEST_F(GeneratedSeaScreenshotTest, TheSeaShowsMoreThanOneColourAndAWakeBehindTheMovingBoat) {
  CScene& scene = *engine->GetRenderManager()->GetScene();
  CQRNArchiveMgr& archive = *TheArchiveMgr();
  ASSERT_EQ(archive.OpenBaseFolder(basegen::kSiteBase, false), 0u);
  ASSERT_EQ(scene.Load(basegen::kSiteComposite), 0u);
  CMer* sea = CMer::GetActiveSea();
  ASSERT_NE(sea, nullptr);
  CRepere& root = *scene.GetRoot();
  // The boat: the player's, floating and leaving a wake, moved along +z (its heading).
  ASSERT_EQ(archive.OpenBaseFolder("Expert", false), 0u);
  CBateau* boat = player.Load("acup");
  ASSERT_NE(boat, nullptr);
  CRepere* boatFrame = CRepere::FromLink(boat->GetFrame());
  ASSERT_EQ(archive.OpenBaseFolder("base", false), 0u);
  // The camera: high behind the boat's end point, looking down at the water ahead of it.
  const float end = kShotBoatSpeed * kShotFrames * kShotFrameMs * 0.001f;
  CRepere* eye = AddFrame(root, "Camera test", CVect3(0.0f, 60.0f, end - 90.0f));
  auto* camera = new CGMCamera();
  camera->AddRef();
  camera->Init("Camera test", eye);
  camera->SetNear(0.5f);
  camera->SetFar(20000.0f);
  camera->SetFov(0.9f);
  RegisterCamera(camera);
  ASSERT_TRUE(SetCurrentCamera(camera));
  engine->ResetCameraViewports();
  camera->LookAt(0.0f, 0.0f, end - 20.0f, framework::kWorldFrame);
  generated_boats::StartBehavioursAround(*boat, {CBhvAssiette::ClassRecord(), CBhvTraine::ClassRecord()});
  ASSERT_FALSE(HasFatalFailure());

  framework::GameClock& clock = framework::TheGameClock();
  clock.RaceStartTime = 0;
  clock.FrameTime = kShotFrameMs;
  for (int frame = 0; frame < kShotFrames; ++frame) {
    clock.GameTime = frame * kShotFrameMs;
    CVect3 place;
    boatFrame->GetPosition(&place, framework::kWorldFrame);
    place.z += kShotBoatSpeed * kShotFrameMs * 0.001f;
    boatFrame->SetPosition(place, framework::kWorldFrame, true);
    CObjBhv::BehaviourOwners().ForEach([](CNod* owner) {
      static_cast<CObjBhv*>(owner)->ProcessBehaviours();
      return 0;
    });
  }
  ASSERT_EQ(sea->GetWakeCount(), 1);
  // The two pictures differ only by the wake: the colour pass's phases stand still, and each is
  // the second of two frames (the first after a change differs by the meshes' own updates).
  clock.FrameTime = 0;
  engine->Render();
  engine->Render();
  ASSERT_TRUE(engine->SaveScreenshot("with_wake.tga"));
  sea->GetWake(0)->SetVisible(false);
  engine->Render();
  engine->Render();
  ASSERT_TRUE(engine->SaveScreenshot("without_wake.tga"));

  const std::vector<std::uint8_t> with = Pixels("with_wake.tga");
  const std::vector<std::uint8_t> without = Pixels("without_wake.tga");
  ASSERT_EQ(with.size(), 800u * 600u * 3u);
  ASSERT_EQ(without.size(), with.size());
  // The lower half of the picture is water (bottom rows first in the file).
  std::set<std::uint32_t> seaColours;
  for (std::size_t i = 0; i < with.size() / 2; i += 3) {
    seaColours.insert(with[i] | (with[i + 1] << 8) | (with[i + 2] << 16));
  }
  EXPECT_GT(seaColours.size(), 1u) << "the sea is drawn in more than one colour";
  std::size_t changed = 0;
  for (std::size_t i = 0; i < with.size(); ++i) changed += with[i] != without[i];
  EXPECT_GT(changed, 300u) << "the wake shows behind the boat";
  sea->RemoveWakesOf(boatFrame);
  ClearCameraRegistry();
}

}  // namespace
