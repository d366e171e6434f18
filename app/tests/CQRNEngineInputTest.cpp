// The engine's input: the input and command managers it sets up, and key presses injected as SDL
// events that reach their commands through the engine's frame.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/tests/EngineTestDoubles.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CameraRegistry.h"
#include "input/CInputKeyboard.h"
#include "input/CInputMouse.h"
#include "platform/fs/Fs.h"
#include "platform/input/SdlInputSource.h"
#include "simulation/boat/CBateau.h"
#include "tests/support/TempFolder.h"

namespace engine_test {
namespace {

// SDL's event subsystem lives for one test, and each test makes its own engine. Key events are
// pushed into SDL and take effect in the next engine frame, so a test pushes first, runs a frame,
// then looks at the session.
class EngineInputTest : public EngineFixture {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void TearDown() override {
    // The engine's source stops watching SDL's events before they go.
    EngineFixture::TearDown();
    // Events left unread would otherwise reach the next test's engine.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    DropCameras();
  }

  // A started engine reading SDL's keyboard and mouse, with a race session that answers the
  // commands and `cameras` registered cameras, the first one current.
  void MakeSdlEngine(int cameras = 1) {
    MakeEngine(true,
               [](TestEngine& e) { e.makeInputSource = [] { return std::make_unique<platform::SdlInputSource>(); }; });
    engine->SetLoadingProgress(1.0f);
    // A test may call this more than once, so cameras of an earlier call go first.
    DropCameras();
    for (int i = 0; i < cameras; ++i) {
      m_cameras.push_back(std::make_unique<CGMCamera>());
      m_cameras.back()->SetId(i + 1);
      // The registry gets a plain pointer while m_cameras keeps ownership, so DropCameras has to
      // empty both.
      RegisterCamera(m_cameras.back().get());
    }
    SetCurrentCameraIndex(0);
  }
  void DropCameras() {
    m_cameras.clear();
    ClearCameraRegistry();
  }
  static void Key(SDL_Scancode scancode, bool down) {
    // Only the type and the scancode are filled in; the keycode stays 0, so bindings are reached
    // by the key's position. SDL copies the event, which may therefore be a local.
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
  }
  // Presses (or releases) the key, runs one frame and tells whether the session ran its step.
  bool FrameWithKey(SDL_Scancode scancode, bool down) {
    Key(scancode, down);
    // Cleared after the push and before the frame, so that exactly one "session.Tick" means this
    // frame simulated, and none means it was held.
    log.clear();
    engine->Run();
    return std::count(log.begin(), log.end(), "session.Tick") == 1;
  }
  FakeSession& Session() { return *engine->session; }

 private:
  std::vector<std::unique_ptr<CGMCamera>> m_cameras;
};

TEST_F(EngineInputTest, InitSetsUpTheKeyboardMouseAndDefaultBindings) {
  MakeSdlEngine();
  CInputManager* input = engine->GetInputManager();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(CInputManager::Instance(), input);
  ASSERT_NE(input->GetKeyboard(), nullptr);
  ASSERT_NE(input->GetMouse(), nullptr);
  EXPECT_EQ(input->GetMouse()->GetAxisMode(), 1);
  EXPECT_EQ(input->GetCommandCount(), static_cast<int>(DefaultBindings().size()));
}

// The commands run before the simulation, so a press already decides its own frame: the first P
// gives no tick, the release changes nothing, and the second P ticks again at once.
TEST_F(EngineInputTest, PressingPPausesTheRaceBeforeThatFramesSimulation) {
  MakeSdlEngine();
  engine->Run();
  EXPECT_FALSE(FrameWithKey(SDL_SCANCODE_P, true)) << "the pause holds in the frame of the press";
  EXPECT_TRUE(Session().IsPaused());
  EXPECT_FALSE(FrameWithKey(SDL_SCANCODE_P, false));
  EXPECT_TRUE(Session().IsPaused()) << "the release does nothing";
  EXPECT_TRUE(FrameWithKey(SDL_SCANCODE_P, true)) << "a second press resumes";
  EXPECT_FALSE(Session().IsPaused());
}

// The flags go from 0 to 1 with a single press.
TEST_F(EngineInputTest, FunctionKeyTogglesTheSessionsDisplayFlag) {
  MakeSdlEngine();
  FrameWithKey(SDL_SCANCODE_F2, true);
  EXPECT_EQ(Session().GetDisplayFlags(), 1u);
}

// Here the frame must tick, since a P that got through would have paused it. The second case has a
// camera, which leaves the inactive window as the one reason for the key being ignored.
TEST_F(EngineInputTest, NoCommandRunsWhileInactiveOrWithoutACamera) {
  struct Case {
    const char* name;
    bool camera;
    bool inactive;
  };
  for (const Case& c : {Case{"no camera", false, false}, Case{"window inactive", true, true}}) {
    SCOPED_TRACE(c.name);
    MakeSdlEngine(c.camera ? 1 : 0);
    engine->SetWindowInactive(c.inactive);
    EXPECT_TRUE(FrameWithKey(SDL_SCANCODE_P, true));
    EXPECT_FALSE(Session().IsPaused());
    // The key is let go before the engine is released, so the next case starts with a fresh press.
    Key(SDL_SCANCODE_P, false);
    ReleaseEngine();
  }
}

// The keys count from 1 and the camera indexes from 0, so key 3 gives index 2. Key 5 comes right
// after it and must leave index 2 in place; the later steps jump over a camera and go backwards.
TEST_F(EngineInputTest, CameraKeysOneToThreeChooseAmongThreeCamerasAndFiveDoesNothing) {
  MakeSdlEngine(3);
  NodRef<CBateau> boat = NodRef<CBateau>::Adopt(new CBateau());
  Session().SetPlayerBoat(boat.Get());
  struct Step {
    SDL_Scancode key;
    int camera;
  };
  for (const Step& step :
       {Step{SDL_SCANCODE_1, 0}, Step{SDL_SCANCODE_2, 1}, Step{SDL_SCANCODE_3, 2}, Step{SDL_SCANCODE_5, 2},
        Step{SDL_SCANCODE_1, 0}, Step{SDL_SCANCODE_3, 2}, Step{SDL_SCANCODE_2, 1}}) {
    SCOPED_TRACE(SDL_GetScancodeName(step.key));
    FrameWithKey(step.key, true);
    FrameWithKey(step.key, false);
    EXPECT_EQ(engine->GetCurrentCamera(), step.camera);
    // The engine and the camera registry each hold a current index, and the two must agree.
    EXPECT_EQ(GetCurrentCameraIndex(), step.camera);
  }
}

// No input source is given here, unlike in MakeSdlEngine. The input manager still exists but has
// no devices or bindings, and a frame must run without them.
TEST_F(EngineInputTest, WithoutInputThereAreNoDevicesAndNoBindings) {
  MakeEngine(true);
  CInputManager* input = engine->GetInputManager();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetKeyboard(), nullptr);
  EXPECT_EQ(input->GetMouse(), nullptr);
  EXPECT_EQ(input->GetCommandCount(), 0);
  EXPECT_EQ(engine->Run(), 0);
}

TEST_F(EngineInputTest, ScreenshotsGoThroughTheDevice) {
  MakeEngine(true);
  test_support::TempFolder folder;
  const std::filesystem::path shot = folder.Path() / "shot.tga";
  EXPECT_TRUE(engine->SaveScreenshot(shot.string()));
  EXPECT_EQ(log.back(), "device.Screenshot 0") << "as a TGA";
  const auto written = platform::fs::ReadWholeFile(shot);
  ASSERT_TRUE(written.has_value());
  // The fake device writes just these three letters, which proves that the path reached it.
  EXPECT_EQ(std::string(written->begin(), written->end()), "TGA");
  // The folder does not exist, so the failed write must come back as false.
  EXPECT_FALSE(engine->SaveScreenshot((folder.Path() / "no/folder/shot.tga").string()));
  engine->Stop();
  EXPECT_FALSE(engine->SaveScreenshot(shot.string())) << "no device, no screenshot";
}

TEST_F(EngineInputTest, CountryFlagsToggleTheBoatNames) {
  MakeEngine(true);
  // A fatal check inside a helper ends only that helper; this wrapper ends the test too, before
  // the flag is used.
  ASSERT_NO_FATAL_FAILURE(engine->GiveFlags());
  NodRef<CBateau> boat = NodRef<CBateau>::Adopt(new CBateau());
  boat->SetCountry(-1, 6);
  const CQuad2D* flag = engine->GetContextInfo()->GetBoatFlag(*boat);
  ASSERT_NE(flag, nullptr) << "the race messages gave the boat its flag";
  // The names start out shown, so the first toggle hides them and the second brings them back. The
  // flag is read through the same pointer throughout: toggling changes its visibility and does not
  // replace it.
  engine->ToggleCountryFlags();
  EXPECT_FALSE(engine->GetShowBoatNames());
  EXPECT_EQ(flag->visible, 0);
  engine->ToggleCountryFlags();
  EXPECT_TRUE(engine->GetShowBoatNames());
  EXPECT_EQ(flag->visible, 1);
}

}  // namespace
}  // namespace engine_test
