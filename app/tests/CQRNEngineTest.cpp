// The game engine's life cycle (Init, Start, Stop) with its key-framer, and its frame against
// recording doubles, with a collision sound played through the sound library.
#include "app/CQRNEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "app/tests/EngineTestDoubles.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CGMRepere.h"
#include "engine3d/scene/COmniLight.h"
#include "engine3d/scene/CameraRegistry.h"
#include "engine3d/textures/GlobalTextureList.h"
#include "framework/nod/CNodList.h"
#include "framework/objects/CBhvSenderMsg.h"
#include "motion/CQRNKeyFramer.h"
#include "platform/fs/Fs.h"
#include "platform/window/Window.h"
#include "race/network/RaceEngineLink.h"
#include "simulation/behaviours/CBhvCameraLinked.h"
#include "simulation/boat/CBateau.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/collision/CCollisionDataCache.h"
#include "sound/CGenericSound.h"
#include "sound/CSoundObj.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaveFiles.h"

namespace engine_test {
namespace {

namespace stdfs = std::filesystem;

// Init runs inside MakeEngine(false), which leaves the engine set up but not started. The order in
// the log carries a dependency: the lobby connection is asked for before the movie, because a
// lobby-launched game skips the movie.
TEST_F(EngineFixture, InitWiresTheSubsystemsInOrder) {
  MakeEngine(false);
  EXPECT_EQ(log, (Log{"network.Init", "rules.Make", "archive.OpenDefaultBase", "network.GetLobbyConnection", "movie"}));
  ASSERT_NE(engine->GetRulesManager(), nullptr);
  EXPECT_EQ(engine->GetRulesManager()->GetRuleCount(), 8) << "the rules made at Init";
  EXPECT_EQ(CISAFRuleManager::Instance(), engine->GetRulesManager());
  EXPECT_EQ(simulation::Find<simulation::RulesLink>(), engine->GetRulesManager()) << "the sailing world's rules";
  ASSERT_NE(engine->GetCollisionManager(), nullptr);
  EXPECT_EQ(CCollisionManager::Instance(), engine->GetCollisionManager());
  // Init makes the collision manager and publishes it as the instance, but it stays idle until
  // Start, so code that runs between the two finds a manager that is not yet started.
  EXPECT_FALSE(engine->GetCollisionManager()->IsStarted());
  EXPECT_EQ(engine->network->GetApplicationGuid().Format(), CQRNEngine::kApplicationGuid);
  ASSERT_NE(engine->GetSoundEngine(), nullptr);
  EXPECT_EQ(engine->GetSoundEngine()->GetOutputMode(), CSoundEngine::kMode3D);
  EXPECT_EQ(engine->GetCurrentEngine(CQRNMainEngine::kSoundEngineKey), engine->GetSoundEngine());
  EXPECT_EQ(CEngineMain::GetMainEngine(), engine);
  EXPECT_EQ(TheGameEngine(), engine);
}

// Whether the movie plays is settled during Init, so lobbyLaunched has to be set through the
// callback given to MakeEngine; setting it after MakeEngine returns would be too late. Each round
// releases its engine so that the next one goes through Init again.
TEST_F(EngineFixture, TheIntroMoviePlaysUnlessTheGameWasLobbyLaunched) {
  for (const bool lobbied : {false, true}) {
    SCOPED_TRACE(lobbied ? "lobby-launched" : "started by the player");
    log.clear();
    MakeEngine(false, [&](TestEngine& made) { made.lobbyLaunched = lobbied; });
    EXPECT_EQ(engine->GetNetworkEngine()->IsLobbied(), lobbied);
    EXPECT_EQ(CountOf(log, "movie"), lobbied ? 0 : 1);
    ReleaseEngine();
  }
}

TEST_F(EngineFixture, StartResetsTheClockAndBuildsTheScene) {
  MakeEngine(false);
  // Each clock field set here starts away from its reset value, so a field that Start forgot would
  // show. With the time source at 5000, GameTime, RaceStartTime and LastClockTime become 5000,
  // FrameTime and PausedTime become 0 and TimeScale goes from 3 to 1.
  clock.GameTime = 77;
  clock.PausedTime = 12;
  clock.FrameTime = 5;
  clock.TimeScale = 3;
  now = 5000;
  log.clear();
  engine->SetRendererKind(4);
  // The flag is static and may still be set by an engine started earlier in the same process;
  // clearing it ties the check below to this Start.
  CBoneMesh::SetPipelineStarted(false);
  ASSERT_EQ(engine->Start(), 0);
  EXPECT_TRUE(CBoneMesh::IsPipelineStarted()) << "bone meshes scale and measure from now on";
  EXPECT_TRUE(engine->GetCollisionManager()->IsStarted());
  // The device comes before the textures, and the overlays come last, after the player limit is
  // set. The font fnt8.bmp is loaded twice, so two entries for it are expected. The four Build
  // entries match the overlay count of 4 checked below.
  EXPECT_EQ(log, (Log{"sound.Start", "network.Start", "device.Make", "texture traine.tga", "texture fnt8.bmp",
                      "texture fnt8.bmp", "texture TYPO_QL_Blanc.tga", "texture LensFlare.bmp",
                      "network.SetMaxPlayers 2", "radar.Build", "console.Build", "context.Build", "menu.Build"}));
  // The render manager, made by the factory as the engine-side one, is the current one, with its
  // scene and the scene's root frame.
  ASSERT_NE(engine->GetRenderManager(), nullptr);
  EXPECT_EQ(CRender::GetCurrent(), engine->GetRenderManager());
  ASSERT_NE(engine->GetRenderManager()->GetScene(), nullptr);
  EXPECT_NE(engine->GetRenderManager()->GetScene()->GetRoot(), nullptr);
  // GameTime, RaceStartTime, LastClockTime, FrameTime, PausedTime, TimeScale.
  EXPECT_EQ(std::tuple(clock.GameTime, clock.RaceStartTime, clock.LastClockTime, clock.FrameTime, clock.PausedTime,
                       clock.TimeScale),
            std::tuple(5000, 5000, 5000, 0, 0, 1));
  ASSERT_NE(engine->GetSession(), nullptr);
  EXPECT_EQ(engine->GetSession()->GetCompositePath(), CQRNEngine::kDefaultComposite);
  EXPECT_EQ(engine->GetOverlays().GetCount(), 4);
  EXPECT_NE(engine->GetWakeTexture(), nullptr);

  // A second Start on a running engine succeeds without doing the work again: it returns 0, and
  // the log still holds the single device.Make of the first call.
  ASSERT_EQ(engine->Start(), 0);
  EXPECT_EQ(CountOf(log, "device.Make"), 1) << "a running engine starts once";
}

// A boat has no flag of its own for being the player's: it asks through the link the engine
// installs, and the session's player boat decides. The answer therefore changes as soon as
// SetPlayerBoat is called, and both links must be gone once the engine is.
TEST_F(EngineFixture, BoatsKnowTheSessionsPlayerBoatWhileTheEngineLives) {
  MakeEngine(true);
  ASSERT_NE(engine->session, nullptr);
  const NodRef<CBateau> player = NodRef<CBateau>::Adopt(new CBateau());
  const NodRef<CBateau> other = NodRef<CBateau>::Adopt(new CBateau());
  EXPECT_FALSE(player->IsLocalPlayerBoat()) << "the session has no player boat yet";
  engine->session->SetPlayerBoat(player.Get());
  EXPECT_TRUE(player->IsLocalPlayerBoat());
  EXPECT_FALSE(other->IsLocalPlayerBoat());
  // The session forgets the boat before the engine is released, while the test's own references
  // still keep both boats alive.
  engine->session->SetPlayerBoat(nullptr);
  EXPECT_NE(race::GetEngineLink(), nullptr) << "the session's network commands reach the engine";
  ReleaseEngine();
  EXPECT_EQ(simulation::Find<simulation::RaceLink>(), nullptr) << "the link goes with the engine";
  EXPECT_EQ(race::GetEngineLink(), nullptr);
}

TEST_F(EngineFixture, StopReleasesTheSceneThenStopsTheEngines) {
  MakeEngine(true);
  // The engine double otherwise just logs the clearing of the registries; the boat count of 0
  // below needs the real clearing.
  engine->clearRegistries = true;
  NodRef<CBateau> boat = NodRef<CBateau>::Adopt(new CBateau());
  boat->RegisterBoat();
  log.clear();
  EXPECT_EQ(engine->Stop(), 0);
  EXPECT_EQ(CBateau::GetBoatCount(), 0) << "the boat registry is emptied with the scene's";
  // Compares the last two entries alone, so the scene's release may log what it likes before them,
  // but the sound engine and then the network must be the last to stop. Taking two from the end
  // needs a log of at least two entries.
  const Log stopping(log.end() - 2, log.end());
  EXPECT_EQ(stopping, (Log{"sound.Stop", "network.Stop"}));
  // Stop does not undo Init: the collision manager is still there and merely stopped, whereas the
  // render manager, the session and the overlays, which Start made, are gone.
  EXPECT_FALSE(engine->GetCollisionManager()->IsStarted());
  EXPECT_EQ(CountOf(log, "hud.deleted"), 5);
  for (const char* step : {"registries.Clear", "device.deleted"}) {
    EXPECT_EQ(CountOf(log, step), 1) << step;
  }
  EXPECT_EQ(engine->GetRenderManager(), nullptr);
  EXPECT_EQ(CRender::GetCurrent(), nullptr);
  EXPECT_EQ(engine->GetSession(), nullptr);
  EXPECT_EQ(engine->GetOverlays().GetCount(), 0);
  EXPECT_EQ(engine->IsRunning(), 0);
}

// A failed Start must leave nothing half built: no session, no overlay, and the registries cleared
// once. The wake texture is the exception among the textures, since Start goes on without it and
// returns 0 with a null wake texture, while a font that cannot be loaded ends Start with -1.
TEST_F(EngineFixture, StartFailuresReleaseTheScene) {
  struct Case {
    const char* name;
    int rendererConfig;
    int deviceKind;
    const char* missingTexture;
    int expected;
  };
  // The second column is the configured renderer, not the device kind: 4 selects kind 3, the
  // OpenGL one, and 2 selects kind 2, which Start refuses even though the device double would
  // report kind 3. The second row has the right configuration but a device of kind 0.
  for (const Case& c :
       {Case{"no OpenGL kind", 2, 3, "", -1}, Case{"device kind 0", 4, 0, "", -1},
        Case{"font missing", 4, 3, "TYPO_QL_Blanc.tga", -1}, Case{"wake texture missing", 4, 3, "traine.tga", 0}}) {
    SCOPED_TRACE(c.name);
    MakeEngine(false);
    engine->deviceKind = c.deviceKind;
    engine->missingTextures.insert(c.missingTexture);
    engine->SetRendererKind(static_cast<std::uint8_t>(c.rendererConfig));
    // Cleared after the setup, so the counts below cover Start alone.
    log.clear();
    EXPECT_EQ(engine->Start(), c.expected);
    EXPECT_EQ(CountOf(log, "radar.Build"), c.expected == 0 ? 1 : 0);
    if (c.expected != 0) {
      EXPECT_EQ(engine->GetSession(), nullptr);
      EXPECT_EQ(CountOf(log, "registries.Clear"), 1);
    } else {
      EXPECT_EQ(engine->GetWakeTexture(), nullptr);
    }
    ReleaseEngine();
  }
}

// The engine as the game builds it today: the real archive manager over a base holding the HUD
// textures, the real OpenGL device on an off-screen window; only the sound engine (without audio)
// is a double, and no other subsystem's maker is installed.
class BareEngine : public CQRNEngine {
 public:
  BareEngine(Log& log, framework::GameClock& clock) : CQRNEngine(clock), m_log(log) {}

 protected:
  // Swaps the one factory row for the sound engine and leaves every other row to the real factory,
  // which is how the test reaches the real device, archive manager, session and network engine.
  CNod* MakeInstance(const FactoryRow& row) override {
    if (row.kind == FactoryKind::kSoundEngine) return new FakeSoundEngine(m_log);
    return CQRNEngine::MakeInstance(row);
  }

 private:
  Log& m_log;
};

TEST_F(EngineFixture, StartMakesTheDeviceLoadsTheHudAndSkipsWhatIsNotBuilt) {
  test_support::TempFolder folder;
  // The engine looks for its base folder under the working directory, so the test moves into a
  // temporary folder holding base/data/texture and goes back at the end. The move has to come
  // before Init, which opens the default base.
  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path textures = folder.Path() / "base/data/texture";
  std::filesystem::create_directories(textures);
  for (const char* tga : {"traine.tga", "TYPO_QL_Blanc.tga"}) {
    ASSERT_TRUE(platform::fs::WriteFileAtomic(textures / tga, std::span<const std::uint8_t>(test_images::TinyTga())));
  }
  for (const char* bmp : {"fnt8.bmp", "LensFlare.bmp"}) {
    ASSERT_TRUE(platform::fs::WriteFileAtomic(textures / bmp, std::span<const std::uint8_t>(test_images::TinyBmp())));
  }
  std::filesystem::current_path(folder.Path());
  std::string error;
  auto window = platform::Window::Open("bare engine", 640, 480, &error);
  ASSERT_NE(window, nullptr) << error;
  auto* bare = new BareEngine(log, clock);
  // The test holds its own reference for as long as it uses the engine; the Release at the end
  // lets it go, after Stop has taken down the device that draws on the window.
  bare->AddRef();
  bare->SetMainWindow(window.get());
  bare->Init();
  bare->SetRendererKind(4);
  EXPECT_EQ(bare->Start(), 0);
  EXPECT_NE(bare->IsRunning(), 0);
  ASSERT_NE(bare->GetRenderDevice(), nullptr);
  EXPECT_EQ(bare->GetRenderDevice()->GetDeviceKind(), CRenderVirtual::kKindOpenGL);
  // The window was opened at 640 x 480; Start resized its client area to the size the device draws
  // at, which the screenshot below also has.
  EXPECT_EQ(window->ClientSize(), (platform::WindowSize{800, 600}));
  EXPECT_NE(bare->GetWakeTexture(), nullptr);
  // Five entries from four files: traine.tga, TYPO_QL_Blanc.tga and LensFlare.bmp once each, and
  // fnt8.bmp twice, because the second request for that name does not share the first entry.
  EXPECT_EQ(GlobalTextureList().GetCount(), 5) << "fnt8.bmp, named with its extension, twice";
  ASSERT_NE(bare->GetSession(), nullptr) << "the factory makes the race session";
  EXPECT_EQ(bare->GetSession()->GetCompositePath(), CQRNEngine::kDefaultComposite);
  ASSERT_NE(bare->GetNetworkEngine(), nullptr) << "the network engine is built";
  EXPECT_FALSE(bare->GetNetworkEngine()->IsLobbied());
  EXPECT_EQ(bare->GetNetworkEngine()->GetSessionRole(), SessionRole::kNone);
  EXPECT_EQ(bare->GetOverlays().GetCount(), 4) << "the radar, the console, the race messages and the menus";
  ASSERT_NE(bare->GetMenuManager(), nullptr);
  EXPECT_EQ(bare->GetMenuManager()->GetCurrentPage(), nullptr) << "no language file: no page";
  EXPECT_TRUE(bare->SaveScreenshot((folder.Path() / "shot.tga").string()));
  // An uncompressed 24-bit TGA: an 18-byte header and three bytes for each of the 800 x 600
  // pixels, 1,440,018 bytes in all. A change of the drawing size or of the pixel format changes
  // this number.
  EXPECT_EQ(platform::fs::ReadWholeFile(folder.Path() / "shot.tga")->size(), 18u + 800u * 600u * 3u);
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(bare->Run(), 0);
  EXPECT_EQ(bare->Stop(), 0);
  EXPECT_EQ(GlobalTextureList().GetCount(), 0) << "the scene's release lets the textures go";
  EXPECT_EQ(bare->GetRenderDevice(), nullptr);
  bare->Release();
  std::filesystem::current_path(previous);
}

TEST_F(EngineFixture, WithoutADisplayStartFailsAndSaysWhy) {
  MakeEngine(false);
  engine->deviceKind = 0;
  std::vector<std::string> boxes;
  // The handler must be in place before Start, which reports the failure through it. The message
  // is expected exactly once, and no font is loaded, because Start gives up before it reaches the
  // textures.
  engine->SetMessageBox([&](const std::string& text) { boxes.push_back(text); });
  engine->SetRendererKind(4);
  EXPECT_EQ(engine->Start(), -1);
  EXPECT_EQ(boxes, std::vector<std::string>{std::string(CQRNEngine::kNoDeviceMessage)});
  EXPECT_EQ(CountOf(log, "texture fnt8.bmp"), 0);
}

// The bare engine, whose registries are the real ones, neither set up (which needs a base) nor
// started (which needs a window): Stop releases the scene all the same.
TEST_F(EngineFixture, StopEmptiesTheCameraAndLightRegistries) {
  auto* bare = new BareEngine(log, clock);
  bare->AddRef();
  // Camera and light live on the stack, so emptying the registries may only forget them, not
  // delete them. Registering the camera is enough to make it current here: no call to
  // SetCurrentCamera is needed for HasCurrentCamera to be true.
  CGMCamera camera;
  COmniLight light;
  RegisterCamera(&camera);
  CLight::Register(&light);
  EXPECT_TRUE(bare->HasCurrentCamera());
  EXPECT_EQ(bare->Stop(), 0);
  EXPECT_EQ(GetCameraCount(), 0);
  EXPECT_EQ(CLight::GetLightCount(), 0);
  EXPECT_FALSE(bare->HasCurrentCamera());
  bare->Release();
}

// ResetCameraViewports returns how many cameras it changed: 0 before a device exists, when the
// default width of 799.99 stays, and 2 afterwards. The new size is the device's less a hundredth
// of a pixel, so 1024 x 768 gives 1023.99 x 767.99.
TEST_F(EngineFixture, CameraViewportsFollowTheDeviceSize) {
  MakeEngine(false);
  std::vector<std::unique_ptr<CGMCamera>> cameras;
  for (int i = 0; i < 2; ++i) {
    cameras.push_back(std::make_unique<CGMCamera>());
    RegisterCamera(cameras.back().get());
  }
  EXPECT_EQ(engine->ResetCameraViewports(), 0) << "no device yet: nothing changes";
  EXPECT_FLOAT_EQ(cameras[0]->GetViewWidth(), 799.99f);
  engine->SetRendererKind(4);
  ASSERT_EQ(engine->Start(), 0);
  EXPECT_EQ(engine->ResetCameraViewports(), 2);
  for (const auto& camera : cameras) {
    EXPECT_FLOAT_EQ(camera->GetViewX(), 0.0f);
    EXPECT_FLOAT_EQ(camera->GetViewWidth(), 1023.99f);
    EXPECT_FLOAT_EQ(camera->GetViewHeight(), 767.99f);
  }
  // Moves the viewports' left and top edges and leaves the width at the device's 1023.99, so the x
  // offset is not subtracted from it.
  engine->SetCameraViewports(485.0f, 111.3f);
  EXPECT_FLOAT_EQ(cameras[1]->GetViewX(), 485.0f);
  EXPECT_FLOAT_EQ(cameras[1]->GetViewY(), 111.3f);
  EXPECT_FLOAT_EQ(cameras[1]->GetViewWidth(), 1023.99f);
  // The registry is global and holds plain pointers to cameras that the local vector owns. It must
  // be emptied before the vector is destroyed at the end of the test, or it would keep pointers to
  // deleted cameras.
  ClearCameraRegistry();
}

TEST_F(EngineFixture, ClientStartBuildsTheMenusClosed) {
  MakeEngine(false);
  // The client role is set between Init and Start, because Start is what builds the menus and must
  // already find the role. The menu double notes the apply flag at the moment of its build, so the
  // checks cover both that moment and the state after Start.
  engine->network->SetSession(SessionRole::kClient, 2, 8);
  engine->SetRendererKind(4);
  log.clear();
  ASSERT_EQ(engine->Start(), 0);
  EXPECT_EQ(CountOf(log, "menu.Build"), 1);
  EXPECT_FALSE(engine->Menu().appliedAtBuild) << "the menus apply nothing from their build on";
  EXPECT_FALSE(engine->Menu().GetApplyFlag());
  EXPECT_EQ(engine->Menu().GetCurrentPage(), nullptr) << "and stay closed";
}

TEST_F(EngineFixture, RendererKindAndProgress) {
  MakeEngine(false);
  struct KindCase {
    std::uint8_t config;
    std::uint8_t kind;
    bool result;
  };
  // The configured number is mapped, not copied: 2 gives kind 2, 3 gives kind 1 and 4 gives kind
  // 3. A number outside 2 to 4, here 1 and 5, returns false and leaves kind 0 instead of keeping
  // the kind chosen before.
  for (const KindCase& c : {KindCase{2, 2, true}, KindCase{3, 1, true}, KindCase{4, 3, true}, KindCase{1, 0, false},
                            KindCase{5, 0, false}}) {
    EXPECT_EQ(engine->SetRendererKind(c.config), c.result) << int(c.config);
    EXPECT_EQ(engine->GetRendererKind(), c.kind) << int(c.config);
  }

  log.clear();
  // The target may not lie behind the progress: asked for 0.5 with a target of 0.3, the engine
  // raises the target to 0.5. An accepted step also draws the loading screen at once, hence the
  // single entry in the log.
  engine->SetProgress(0.5f, 0.3f);
  EXPECT_FLOAT_EQ(engine->GetProgress(), 0.5f);
  EXPECT_FLOAT_EQ(engine->GetProgressTarget(), 0.5f);
  EXPECT_EQ(log, Log{"RenderLoading"});
  // Progress only moves forward through SetProgress: 0.0 and 0.4 lie behind 0.5, and 0.5 itself is
  // no advance. 0.99 is refused although it is ahead, so this call cannot bring the load to its
  // end. A refused step draws nothing, and the log stays at one entry.
  for (float ignored : {0.99f, 0.0f, 0.5f, 0.4f}) {
    engine->SetProgress(ignored, 0.9f);
    EXPECT_FLOAT_EQ(engine->GetProgress(), 0.5f) << ignored;
  }
  EXPECT_EQ(log.size(), 1u);
  // An advance with a target ahead of it keeps that target: 0.6 with 0.9 gives 0.9.
  engine->SetProgress(0.6f, 0.9f);
  EXPECT_FLOAT_EQ(engine->GetProgressTarget(), 0.9f);
}

// The key-framer is the engine's own: made by Init, started and stopped with the engine, kept
// through its frames, and gone with the engine.
TEST_F(EngineFixture, KeyFramerLivesFromInitToDestruction) {
  // The instance is process-wide, so this also checks that the engines of earlier tests took
  // theirs with them.
  ASSERT_EQ(CQRNKeyFramer::Instance(), nullptr);
  MakeEngine(false);
  CQRNKeyFramer* keyFramer = CQRNKeyFramer::Instance();
  ASSERT_NE(keyFramer, nullptr);
  // One reference, the engine's own. The pointer held here adds none, so it must not be used once
  // ReleaseEngine has run; from there on the test asks Instance() instead.
  EXPECT_EQ(keyFramer->GetRefCount(), 1);
  EXPECT_EQ(CQRNKeyFramer::NodeManager(), keyFramer->GetOwnNodeManager());
  EXPECT_NE(CQRNKeyFramer::NodeManager(), nullptr);
  EXPECT_FALSE(keyFramer->IsRunning());

  engine->SetRendererKind(4);
  ASSERT_EQ(engine->Start(), 0);
  EXPECT_TRUE(keyFramer->IsRunning());
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(engine->Run(), 0);
  EXPECT_EQ(CQRNKeyFramer::Instance(), keyFramer);
  EXPECT_TRUE(keyFramer->IsRunning());

  ASSERT_EQ(engine->Stop(), 0);
  EXPECT_FALSE(keyFramer->IsRunning());
  EXPECT_EQ(CQRNKeyFramer::Instance(), keyFramer) << "stopping keeps it for the next start";
  ReleaseEngine();
  EXPECT_EQ(CQRNKeyFramer::Instance(), nullptr);
  EXPECT_EQ(CQRNKeyFramer::NodeManager(), nullptr);
}

// Behaviour owners A, B and C (held by the scene alone), each running one behaviour that writes
// its owner's letter on every step; an owner's first step may run an action.
class OwnerWalkScene {
 public:
  // Leaves a record of the order in which the walk reaches the owners, and can change the set of
  // owners in the middle of a step. The trace is a reference to the scene's string, so it can
  // still be read after this behaviour has been deleted.
  class TracingBhv : public CBhv {
   public:
    TracingBhv(std::string& trace, char owner) : m_trace(trace), m_owner(owner) { SetAnyHost(true); }
    int Process() override {
      // Written before the action runs, so an owner that leaves or dies during its own step still
      // has its letter in the trace.
      m_trace += m_owner;
      if (action) {
        // The action may delete this behaviour's owner, and with it this behaviour.
        const std::function<void()> once = std::move(action);
        // A moved-from std::function is left in an unspecified state, so this assignment is what
        // makes the action run once. It has to precede the call: once() may delete this object,
        // and no member may be touched after it.
        action = nullptr;
        once();
      }
      return 1;
    }
    std::function<void()> action;

   private:
    std::string& m_trace;
    char m_owner;
  };

  OwnerWalkScene() {
    for (char name : std::string("ABC")) MakeOwner(name);
  }
  // Owners deleted along the way are null in the map and are skipped. An owner that merely left
  // the walk is still in the map, still held, and is released here like the others.
  ~OwnerWalkScene() {
    for (const auto& [name, owner] : owners) {
      if (owner != nullptr) owner->Release();
    }
  }
  OwnerWalkScene(const OwnerWalkScene&) = delete;
  OwnerWalkScene& operator=(const OwnerWalkScene&) = delete;

  // Owners are stepped in the order they are made, so A, B and C give the trace "ABC". The id is
  // the letter added to 0x700, for example 0x741 for 'A', which keeps the ids distinct as long as
  // no letter is used twice.
  void MakeOwner(char name) {
    auto* owner = new CObjBhv();
    owner->AddRef();
    owner->SetId(0x700 + name);
    auto* b = new TracingBhv(trace, name);
    b->AddRef();
    owner->AddBehaviour(b);
    owner->ActivateBehaviour(b);
    owners[name] = owner;
    steps[name] = b;
  }
  // The map entry is nulled before the release, so nothing that runs during the owner's
  // destruction finds it there, and the scene's destructor does not release it again. The entry in
  // steps is left as it was and must not be used afterwards.
  void DeleteOwner(char name) {
    CObjBhv* owner = owners[name];
    owners[name] = nullptr;
    owner->Release();
  }
  // Arms the owner's behaviour; a second call for the same owner replaces the first action. The
  // stored action keeps a pointer to the scene, so the scene must outlive the walk.
  void OnFirstStep(char name, const std::function<void(OwnerWalkScene&)>& act) {
    steps[name]->action = [this, act] { act(*this); };
  }

  // Each owner by its letter, with one reference held by the scene; null once DeleteOwner has run.
  std::map<char, CObjBhv*> owners;
  // The tracing behaviour of each owner, valid for as long as that owner lives.
  std::map<char, TracingBhv*> steps;
  std::string trace;
};

// One change made to the owners during a walk: arm sets it up before the walk, stepped is the
// trace expected from a single walk, and ownersLeft is the size of the engine-wide owner list
// afterwards.
struct OwnerWalkCase {
  const char* name;
  std::function<void(OwnerWalkScene&)> arm;
  const char* stepped;
  int ownersLeft;
};

// The rules these cases fix: an owner removed before its turn is not stepped ("AC"); one that
// leaves or dies in its own turn does not stop the walk from reaching the next ("ABC"); one that
// joins during the walk is stepped in that same walk ("ABCD", which leaves 4 owners).
const OwnerWalkCase kOwnerWalkCases[] = {
    {"a sender's stored leave message takes the next owner out",
     [](OwnerWalkScene& s) {
       // The sender sits on A beside A's tracing behaviour, so A's step both writes "A" and sends
       // the message to B. B stays alive, held by the scene, but is out of the walk before its
       // turn.
       auto* sender = new CBhvSenderMsg();
       sender->AddRef();
       sender->SetMessageId(EMSG_GROUP_LEAVE);
       sender->AddReceiver(s.owners['B']);
       ASSERT_TRUE(s.owners['A']->AddBehaviour(sender));
       s.owners['A']->ActivateBehaviour(sender);
     },
     "AC", 2},
    {"a step deletes the next owner",
     [](OwnerWalkScene& s) { s.OnFirstStep('A', [](OwnerWalkScene& t) { t.DeleteOwner('B'); }); }, "AC", 2},
    {"a step takes its own owner out",
     [](OwnerWalkScene& s) {
       // B takes itself out through the same message, but from inside its own step. Its letter is
       // already written, and the walk must still find C after B's place in the list is gone.
       s.OnFirstStep('B', [](OwnerWalkScene& t) { t.owners['B']->HandleMessage(EMSG_GROUP_LEAVE, 0, 0); });
     },
     "ABC", 2},
    {"a step deletes its own owner",
     [](OwnerWalkScene& s) { s.OnFirstStep('B', [](OwnerWalkScene& t) { t.DeleteOwner('B'); }); }, "ABC", 2},
    {"a step brings in a new owner",
     [](OwnerWalkScene& s) { s.OnFirstStep('A', [](OwnerWalkScene& t) { t.MakeOwner('D'); }); }, "ABCD", 4},
};

TEST_F(EngineFixture, TheBehaviourWalkSurvivesOwnersLeavingJoiningAndDyingOnTheWay) {
  MakeEngine(false);
  for (const OwnerWalkCase& c : kOwnerWalkCases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, destroyed at the end of the round, so every walk begins with
    // exactly three owners. The exact counts in the table also need the engine to bring no
    // behaviour owner of its own.
    OwnerWalkScene scene;
    c.arm(scene);
    EXPECT_EQ(engine->RunBehaviours(), 0);
    EXPECT_EQ(scene.trace, c.stepped);
    EXPECT_EQ(CObjBhv::BehaviourOwners().GetCount(), c.ownersLeft);
  }
}

// The real registry clearing (the doubles' engine only logs it): every registry of the scene,
// the game sounds' among them, is emptied when the scene goes.
TEST(CQRNEngineSceneTest, ReleasingTheSceneEmptiesTheObjectAndSoundRegistries) {
  CObjGDB persistent;
  persistent.SetId(0x31);
  ASSERT_TRUE(CObjGDB::Register(&persistent));
  CGenericSound sound;
  ASSERT_TRUE(sound.Register());
  ASSERT_EQ(CSound::GetCount(), 1);
  // An engine that was neither set up nor started: releasing the scene has to work although none
  // was built. The two registered objects are on the stack, so they are forgotten, not deleted.
  auto* engine = new CQRNEngine();
  engine->AddRef();
  EXPECT_FALSE(engine->SetRendererKind(0)) << "kind 0 releases the scene";
  EXPECT_EQ(CSound::GetCount(), 0);
  EXPECT_EQ(CObjGDB::FindById(0x31), nullptr);
  engine->Release();
}

// A started engine in a networked, lobby-launched fleet race whose race is over, with one
// behaviour owner and collision records; its game folder is a fresh one.
class FrameFixture : public EngineFixture {
 protected:
  void SetUp() override {
    m_previousFolder = stdfs::current_path();
    // Entered before the engine is made, so the base and save folders it uses lie inside the
    // temporary game folder.
    stdfs::current_path(m_game.Path());
    MakeEngine(true);
    // Marks the loading as finished; otherwise the first frame would draw the loading screen
    // instead of the scene.
    engine->SetLoadingProgress(1.0f);
    CPartie& session = *engine->GetSession();
    session.SetRaceMode(kFleetRace);
    session.SetRaceOver(true);
    FakeNetwork& network = *engine->network;
    // A host with 2 of 2 players in a fleet race meets the automatic start's conditions, so frames
    // of this fixture send the start command unless a test changes the role, the mode or the
    // progress.
    network.SetSession(SessionRole::kHost, 2, 2);
    // Init has already asked for the lobby connection with the flag unset. Asking again after
    // setting it makes the session count as lobby-launched, without which no result would be sent
    // to the lobby.
    network.lobbied = true;
    network.GetLobbyConnection();
    owner = new CObjBhv();
    owner->AddRef();
    auto* behaviour = new LoggingBhv(log);
    behaviour->AddRef();
    ASSERT_TRUE(owner->AddBehaviour(behaviour));
    owner->ActivateBehaviour(behaviour);
    for (bool capsized : {false, true}) {
      auto* boat = new CBateau();
      boat->AddRef();
      boat->SetCapsized(capsized, true);
      boats.push_back(boat);
    }
    // Contacts of this frame: 3 for the upright boat, 2 for the capsized one, 4 for scenery; only
    // the upright boat's sound.
    other = new CObjQRN();
    other->AddRef();
    const std::pair<CObjQRN*, int> contacts[] = {{boats[0], 3}, {boats[1], 2}, {other, 4}};
    for (const auto& [object, count] : contacts) {
      engine->collisions->Register(object);
      for (int i = 0; i < count; ++i) {
        // The collision records are given a plain pointer, so touched keeps a reference to each
        // contact until the fixture is destroyed, after the records have been cleared in TearDown.
        touched.push_back(NodRef<CBhvCollision>::Adopt(new CBhvCollision()));
        engine->collisions->FindDataCache(object)->AddContact(touched.back().Get());
      }
    }
    // Drops what the setup logged, so a test that compares the whole log sees its own frames
    // alone.
    log.clear();
  }
  // The order matters: the collision records are cleared while the boats and the scenery they name
  // still exist, and the engine goes after its objects. The working directory is put back last,
  // before the temporary folder is destroyed with the fixture.
  void TearDown() override {
    owner->Clear();
    owner->Release();
    engine->collisions->Clear();
    for (CNod* boat : boats) boat->Release();
    other->Release();
    EngineFixture::TearDown();
    stdfs::current_path(m_previousFolder);
  }

  test_support::TempFolder m_game;
  stdfs::path m_previousFolder;
  CObjBhv* owner = nullptr;
  std::vector<CBateau*> boats;
  CObjQRN* other = nullptr;
  std::vector<NodRef<CBhvCollision>> touched;
};

TEST_F(FrameFixture, OneFrameRunsTheStepsInOrder) {
  EXPECT_EQ(engine->Run(), 0);
  // The simulation steps come first, then sound, network and overlays, then the drawing, and the
  // automatic start and the lobby result close the frame. The three plays are the upright boat's
  // three contacts; the capsized boat's 2 and the scenery's 4 add none.
  EXPECT_EQ(log, (Log{"banner",
                      "music MUSIC_GENERIQUE",
                      "behaviour.Process",
                      "session.Tick",
                      "collision.Update",
                      "rules.Update",
                      "sound.Run",
                      "sound.Run",
                      "network.Run",
                      "radar.Update",
                      "console.Update",
                      "context.Update",
                      "menu.Update",
                      "play Collision",
                      "play Collision",
                      "play Collision",
                      "Render",
                      "network.SetMaxPlayers 2",
                      "session.Send 0 14",
                      "network.SendLobbyResult 3"}));
}

// The championship records the round in the frame whose session tick makes the results final,
// into its automatic save in the default base's save folder.
TEST_F(FrameFixture, TheRoundIsRecordedInTheFrameThatMakesTheResultsFinal) {
  CChampionnat& championship = *engine->GetChampionship();
  championship.SetRaceList({"BaseA\\Composite\\A.qrn"});
  ASSERT_TRUE(championship.SetRounds(2));
  ASSERT_EQ(engine->StartChampionship(), 0);
  EXPECT_EQ(engine->GetSession()->GetCompositePath(), "BaseA\\Composite\\A.qrn");
  // Lets the session double load the composite, for which the new game folder holds no file.
  engine->session->compositesLoad = true;
  ASSERT_EQ(engine->GetSession()->Load(), 1);
  // The fixture's race is already over, but that is not enough to record a round: the results must
  // have been built as well.
  engine->Run();
  EXPECT_FALSE(championship.IsResultRecorded()) << "the results are not final yet";
  // Builds the results from within the session's tick. The recording comes later in the same
  // frame, so one Run is enough to see the round go from 1 to 2 and the save file appear.
  engine->session->onTick = [this] { engine->GetSession()->BuildResults(); };
  engine->Run();
  EXPECT_TRUE(championship.IsResultRecorded());
  EXPECT_EQ(championship.GetRound(), 2);
  EXPECT_TRUE(stdfs::exists(m_game.Path() / "base" / CQRNEngine::kSaveFolder / "Last.agp"));
}

TEST_F(FrameFixture, PausedFrameKeepsGameTimeAndSkipsTheSimulation) {
  // This first frame uses up the steps that happen once, the banner, the music and the lobby
  // result, so the paused frame's log holds recurring steps alone.
  engine->Run();
  const std::int32_t gameTime = clock.GameTime;
  engine->GetSession()->SetPause(true);
  // While paused, FrameTime still measures the 40 ms but GameTime does not take them in.
  // Behaviours, session, collisions and rules are skipped; sound, network, overlays, drawing and
  // the automatic start go on.
  now += 40;
  log.clear();
  engine->Run();
  EXPECT_EQ(clock.GameTime, gameTime);
  EXPECT_EQ(clock.FrameTime, 40);
  EXPECT_EQ(log, (Log{"sound.Run", "sound.Run", "network.Run", "radar.Update", "console.Update", "context.Update",
                      "menu.Update", "play Collision", "play Collision", "play Collision", "Render",
                      "network.SetMaxPlayers 2", "session.Send 0 14"}));

  engine->GetSession()->SetPause(false);
  // 50 ms have passed since the first frame, 40 of them paused, and GameTime has advanced by 10:
  // the paused time is left out and not caught up afterwards.
  now += 10;
  engine->Run();
  EXPECT_EQ(clock.GameTime, gameTime + 10) << "the game time goes on from where it stopped";
}

TEST_F(FrameFixture, FirstFrameOfAnUnnetworkedGameOnlyStartsTheMusic) {
  // Without a network role the first frame skips the banner and begins with the music. The second
  // frame shows that the music is started once, not on every frame.
  engine->network->SetSession(SessionRole::kNone, 2, 2);
  engine->Run();
  EXPECT_EQ(CountOf(log, "banner"), 0);
  EXPECT_EQ(log.front(), "music MUSIC_GENERIQUE");
  log.clear();
  engine->Run();
  EXPECT_EQ(CountOf(log, "music MUSIC_GENERIQUE"), 0);
}

TEST_F(FrameFixture, LoadingFramesDrawTheLoadingScreenUntilDone) {
  // A frame that finds the progress at 0.99 draws the loading screen one last time and sets the
  // progress to 1.0; the next frame is the first to draw the scene. The automatic start waits as
  // well, although the session is full.
  engine->SetLoadingProgress(0.99f);
  engine->Run();
  EXPECT_EQ(CountOf(log, "RenderLoading"), 1);
  EXPECT_EQ(CountOf(log, "Render"), 0);
  EXPECT_EQ(CountOf(log, "session.Send 0 14"), 0) << "no auto-start while loading";
  EXPECT_FLOAT_EQ(engine->GetProgress(), 1.0f);
  log.clear();
  engine->Run();
  EXPECT_EQ(CountOf(log, "Render"), 1);
}

TEST_F(FrameFixture, FleetRaceAutoStart) {
  struct Case {
    const char* name;
    RaceMode mode;
    SessionRole role;
    int players;
    int maxPlayers;
    // Time since the race clock's start. The wait must exceed 600000 ms: 600001 starts the race,
    // 600000 does not.
    std::int64_t elapsedMs;
    bool starts;
  };
  constexpr SessionRole kHost = SessionRole::kHost;
  // The start needs a host, a fleet race, more than one player, and either a full session or a
  // wait that is long enough. Each of the last three rows breaks one of the first three conditions
  // and meets the rest; the host alone, for instance, has a full session of 1 and has waited
  // 600001 ms.
  for (const Case& c : {Case{"session full", kFleetRace, kHost, 2, 2, 0, true},
                        Case{"waited long enough", kFleetRace, kHost, 2, 8, 600001, true},
                        Case{"not quite long enough", kFleetRace, kHost, 2, 8, 600000, false},
                        Case{"match race", kMatchRace, kHost, 2, 2, 600001, false},
                        Case{"host alone", kFleetRace, kHost, 1, 1, 600001, false},
                        Case{"client", kFleetRace, SessionRole::kClient, 2, 2, 600001, false}}) {
    SCOPED_TRACE(c.name);
    engine->session->SetRaceMode(c.mode);
    engine->network->SetSession(c.role, c.players, c.maxPlayers);
    clock.RaceStartTime = static_cast<std::int32_t>(now - c.elapsedMs);
    log.clear();
    engine->Run();
    EXPECT_EQ(CountOf(log, "session.Send 0 14"), c.starts ? 1 : 0);
    // When the race starts, the player limit becomes the number of players present: with 2 of 8 it
    // drops to 2, so the session counts as full from then on.
    EXPECT_EQ(CountOf(log, "network.SetMaxPlayers " + std::to_string(c.players)), c.starts ? 1 : 0);
  }
}

TEST_F(FrameFixture, SessionFinishedIsReportedOnce) {
  engine->Run();
  // The race is still over in the second frame; the engine's own flag, set when the result goes
  // out, is what prevents a second report.
  engine->Run();
  EXPECT_EQ(CountOf(log, "network.SendLobbyResult 3"), 1);
  EXPECT_TRUE(engine->WasLobbyResultSent());
}

TEST_F(FrameFixture, FlybyStartHidesTheRadarAndKeepsTheMessageFlags) {
  engine->GetSession()->SetFlyby(true);
  // A recognisable value: the fly-by has to move 0x55 into the session's saved flags before it
  // sets the live mask to 0, or the player's choice of messages would be lost.
  engine->GetContextInfo()->SetDisplayMask(0x55);
  NodRef<CBateau> boat = NodRef<CBateau>::Adopt(new CBateau());
  boat->RegisterBoat();
  engine->Run();
  EXPECT_TRUE(boat->AreSheetsEased()) << "every registered boat eases its sheets";
  EXPECT_EQ(engine->GetRadar()->GetMode(), 0u);
  EXPECT_EQ(CountOf(log, "boats.EaseSheets"), 1);
  EXPECT_EQ(engine->GetSession()->GetSavedMessageFlags(), 0x55u);
  EXPECT_EQ(engine->GetContextInfo()->GetDisplayMask(), 0u) << "no race message during the fly-by";
  EXPECT_FALSE(engine->GetShowBoatNames());
  // Turns the radar on again by hand to show that the fly-by's start is not a one-time step here:
  // the next frame hides it once more.
  engine->GetRadar()->SetMode(1);
  engine->Run();
  EXPECT_EQ(engine->GetRadar()->GetMode(), 0u) << "without a \"flyby\" camera the step repeats";
}

// A frame's collision sound reaches the game sound of that name: the archive manager finds its
// WAVE in the base and the engine's sound engine plays it.
TEST_F(FrameFixture, CollisionPlaysTheGameSoundThroughTheSoundEngine) {
  ASSERT_TRUE(engine->GetSoundEngine()->IsInitialised());
  const stdfs::path previous = stdfs::current_path();
  test_support::TempFolder temp;
  const stdfs::path base = temp.Path() / "base";
  for (const char* folder : {"composite", "atom", "data/sound"}) {
    stdfs::create_directories(base / folder);
  }
  const auto wave = soundtest::MakeWave(soundtest::Pcm(1, 16), soundtest::ToneBytes(2000));
  ASSERT_TRUE(platform::fs::WriteFileAtomic(base / "data/sound/Collision.wav", wave));
  // The base must be open before the sound's Init and Load, which look up "Collision" by name and
  // find the WAVE written above.
  ASSERT_EQ(TheArchiveMgr()->OpenBaseFolder(base.string(), false), 0u);

  auto* sound = new CGenericSound();
  sound->AddRef();
  ASSERT_EQ(sound->Init("Collision", nullptr), 0);
  ASSERT_NE(sound->GetSoundObject(), nullptr);
  ASSERT_EQ(sound->GetSoundObject()->Load(), 0);
  EXPECT_EQ(sound->GetSoundObject()->IsPlaying(), 0);
  // Until this is set, the engine double just logs the name of a collision sound. The frame asks
  // for the sound three times, once for each contact of the upright boat, and all three requests
  // go to the same sound object.
  engine->playGameSounds = true;
  engine->Run();
  EXPECT_EQ(CountOf(log, "play Collision"), 3);
  EXPECT_EQ(sound->GetSoundObject()->IsPlaying(), 1);

  sound->Release();
  stdfs::current_path(previous);
}

// A camera on its own frame, registered; the frame holds it and the caller holds the frame.
CGMRepere* RegisteredCamera(const char* name, CGMCamera** camera) {
  auto* frame = new CGMRepere();
  frame->AddRef();
  *camera = new CGMCamera();
  (*camera)->AddRef();
  (*camera)->SetName(name);
  (*camera)->AttachToFrame(frame);
  RegisterCamera(*camera);
  return frame;
}

TEST_F(EngineFixture, TheCameraRigIsTheLinkOfTheCurrentCameraOnThePlayerBoatsFrame) {
  using framework::CVect3;
  // The boat's frame carries one link for each camera, and the rig must be the one whose linked
  // object is the current camera. The two links differ in their height offset, 6 and 40, so the
  // height read back tells which was picked.
  MakeEngine(true);
  EXPECT_EQ(engine->GetCameraRig(), nullptr) << "no player boat";
  auto* boatFrame = new CGMRepere();
  boatFrame->AddRef();
  boatFrame->SetPosition(CVect3(100.0f, 0.0f, 0.0f), framework::kWorldFrame, false);
  auto* boat = new CBateau();
  boat->AddRef();
  boat->AttachToFrame(boatFrame);
  // The player boat comes from the race's play side.
  ASSERT_NE(engine->session, nullptr);
  engine->session->SetPlayerBoat(boat);
  CGMCamera* chase = nullptr;
  CGMCamera* high = nullptr;
  CGMRepere* chaseFrame = RegisteredCamera("Camera 1", &chase);
  CGMRepere* highFrame = RegisteredCamera("Camera 2", &high);
  CBhvCameraLinked* highLink = nullptr;
  for (CGMCamera* camera : {chase, high}) {
    auto* link = new CBhvCameraLinked();
    highLink = link;
    link->AddRef();
    ASSERT_TRUE(boatFrame->AddBehaviour(link));
    link->SetLinkedObject(camera);
    link->cameraOffset = CVect3(0.0f, camera == high ? 40.0f : 6.0f, -25.0f);
    // Stores the offset just set as the one that RestoreCameraOffset goes back to.
    link->SaveCameraOffset();
  }
  ASSERT_TRUE(SetCurrentCamera(high));
  CommandCameraRigLink* rig = engine->GetCameraRig();
  ASSERT_NE(rig, nullptr);
  EXPECT_FLOAT_EQ(rig->GetCameraOffset().y, 40.0f);
  rig->SetCameraHeight(12.0f);
  // Axis 1 is y, so the value must arrive in cameraSmoothY of the same link that took the pinned
  // height.
  rig->SetCameraSmoothing(1, 0.5f);
  EXPECT_EQ(highLink->pinnedHeight, 12.0f);
  EXPECT_EQ(highLink->cameraSmoothY, 0.5f);
  // The camera is put at a height of 40 while the pinned height is 12, so the 40 read back shows
  // that the rig reports where the camera is, not where it was told to go.
  highFrame->SetPosition(CVect3(100.0f, 40.0f, -25.0f), framework::kWorldFrame, false);
  const CVect3 place = rig->GetCameraPosition();
  EXPECT_NEAR(place.y, 40.0f, 1e-4f);
  EXPECT_NEAR(place.z, -25.0f, 1e-4f);
  // Going back to the saved offset also drops the pinned height, from 12 to 0.
  rig->RestoreCameraOffset();
  EXPECT_EQ(highLink->pinnedHeight, 0.0f);
  // The session and the camera registry let go first, so neither is left pointing at objects that
  // the frames release below. The current camera's index is global and would otherwise carry over
  // into the next test.
  engine->session->SetPlayerBoat(nullptr);
  ClearCameraRegistry();
  SetCurrentCameraIndex(0);
  chaseFrame->Release();
  highFrame->Release();
  boatFrame->Release();
}

}  // namespace
}  // namespace engine_test
