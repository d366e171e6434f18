// Main frame: frames run until a close request, activation reaches engine, window and input as the
// engine's state says, and the cursor hides only while the engine runs with a device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "app/CMainFrame.h"
#include "tests/support/InputTestSupport.h"

namespace {

using platform::ShowState;
using platform::WindowEvent;
using platform::WindowEventType;

// Records what the frame asks of the engine; its state is set by each test.
class RecordingEngine : public MainFrameEngineLink {
 public:
  void Run() override { ++frames; }
  bool IsRunning() const override { return running; }
  bool HasDevice() const override { return hasDevice; }
  bool IsDeviceWindowed() const override { return windowed; }
  void ReleaseAllTextures() override { ++textureReleases; }
  void SetWindowInactive(bool value) override { inactive = value; }

  bool running = true;
  bool hasDevice = true;
  bool windowed = true;
  int frames = 0;
  int textureReleases = 0;
  std::optional<bool> inactive;
};

class RecordingInput : public InputManagerLink {
 public:
  void SetSuspendedAll(bool value) override { suspended.push_back(value); }
  std::vector<bool> suspended;
};

class CMainFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("QUARNEL_VIDEO", "offscreen", 1);
    std::string error;
    ASSERT_TRUE(m_frame.Create("Quarnel", 640, 480, &error)) << error;
  }
  void TearDown() override {
    m_frame.SetEngine(nullptr);
    m_frame.SetInputManager(nullptr);
  }

  RecordingEngine m_engine;
  RecordingInput m_input;
  CMainFrame m_frame;
};

TEST_F(CMainFrameTest, CloseRequestOnlySetsTheFlagAndStopsFrames) {
  m_frame.SetEngine(&m_engine);
  EXPECT_EQ(m_frame.RunFrame(), 1);
  EXPECT_EQ(m_frame.RunFrame(), 1);
  EXPECT_EQ(m_engine.frames, 2);

  platform::Window& window = *m_frame.GetWindow();
  window.PushEvent({.type = WindowEventType::CloseRequest});
  while (std::optional<WindowEvent> event = window.PollEvent()) m_frame.HandleEvent(*event);

  EXPECT_TRUE(m_frame.IsClosing());
  EXPECT_EQ(m_frame.RunFrame(), 0);
  EXPECT_EQ(m_engine.frames, 2) << "no frame once closing";
  EXPECT_EQ(m_frame.GetWindow()->GetShowState(), ShowState::Restored) << "the window stays on screen";
}

TEST_F(CMainFrameTest, WithoutLinksFramesAndActivationAreSkippedQuietly) {
  EXPECT_EQ(m_frame.RunFrame(), 1);
  m_frame.HandleEvent({.type = WindowEventType::Deactivate});
  m_frame.HandleEvent({.type = WindowEventType::MouseMotion});
  EXPECT_EQ(m_frame.GetWindow()->GetShowState(), ShowState::Restored);
  EXPECT_FALSE(m_frame.GetWindow()->IsCursorHiddenOverClient());
}

struct ActivationCase {
  const char* name;
  bool active;
  bool hasDevice;
  bool windowed;
  int textureReleases;
  ShowState showState;
};

class CMainFrameActivationTest : public CMainFrameTest, public testing::WithParamInterface<ActivationCase> {};

TEST_P(CMainFrameActivationTest, ReachesEngineWindowAndInput) {
  const ActivationCase& c = GetParam();
  m_engine.hasDevice = c.hasDevice;
  m_engine.windowed = c.windowed;
  m_frame.SetEngine(&m_engine);
  m_frame.SetInputManager(&m_input);
  // Start from the opposite state so that a change shows.
  m_frame.GetWindow()->SetShowState(c.active ? ShowState::Minimised : ShowState::Restored);

  m_frame.HandleEvent({.type = c.active ? WindowEventType::Activate : WindowEventType::Deactivate});

  EXPECT_EQ(m_engine.inactive, std::optional<bool>(!c.active));
  EXPECT_EQ(m_engine.textureReleases, c.textureReleases);
  EXPECT_EQ(m_frame.GetWindow()->GetShowState(), c.showState);
  EXPECT_EQ(m_input.suspended, std::vector<bool>{!c.active});
}

INSTANTIATE_TEST_SUITE_P(
    States, CMainFrameActivationTest,
    testing::Values(ActivationCase{"ActiveWindowed", true, true, true, 1, ShowState::Restored},
                    ActivationCase{"InactiveWindowed", false, true, true, 0, ShowState::Minimised},
                    ActivationCase{"ActiveFullScreen", true, true, false, 1, ShowState::Minimised},
                    ActivationCase{"InactiveFullScreen", false, true, false, 0, ShowState::Restored},
                    ActivationCase{"ActiveNoDevice", true, false, false, 0, ShowState::Minimised},
                    ActivationCase{"InactiveNoDevice", false, false, false, 0, ShowState::Restored}),
    [](const testing::TestParamInfo<ActivationCase>& info) { return std::string(info.param.name); });

TEST_F(CMainFrameTest, CursorHidesOverTheClientOnlyWhileRunningWithADevice) {
  m_frame.SetEngine(&m_engine);
  m_engine.running = false;
  m_frame.HandleEvent({.type = WindowEventType::MouseMotion});
  EXPECT_FALSE(m_frame.GetWindow()->IsCursorHiddenOverClient());

  m_engine.running = true;
  m_frame.HandleEvent({.type = WindowEventType::MouseMotion});
  EXPECT_TRUE(m_frame.GetWindow()->IsCursorHiddenOverClient());

  m_engine.hasDevice = false;
  m_frame.HandleEvent({.type = WindowEventType::MouseMotion});
  EXPECT_FALSE(m_frame.GetWindow()->IsCursorHiddenOverClient());
}

// The game window's activation reaches the mouse through the input manager: the relative pointer
// is on while the window is active and off while it is not.
TEST_F(CMainFrameTest, RelativePointerFollowsTheWindowsActivation) {
  input_test::InputRig rig;
  m_frame.SetInputManager(rig.manager.get());
  for (const bool active : {false, true, false, true}) {
    m_frame.HandleEvent({.type = active ? WindowEventType::Activate : WindowEventType::Deactivate});
    EXPECT_EQ(rig.source.relative, active) << (active ? "activated" : "deactivated");
  }
  m_frame.SetInputManager(nullptr);
}

}  // namespace
