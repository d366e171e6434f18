// Main frame: frames run until a close request, activation reaches engine, window and input as the
// engine's state says, and the cursor hides only while the engine runs with a device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "app/CMainFrame.h"
#include "app/tests/EngineTestDoubles.h"
#include "input/CInputKeyboard.h"
#include "tests/support/InputTestSupport.h"

namespace {

using platform::ShowState;
using platform::WindowEvent;
using platform::WindowEventType;

// The game engine as the frame drives it: its frames counted, its running state and render
// device set by each test.
class FrameEngine : public CQRNEngine {
 public:
  explicit FrameEngine(engine_test::Log& log) : m_log(log) {}
  // Counts the call and gives 0. RunFrame is still expected to give 1 with this engine, so the
  // frame's result is not a copy of the engine's.
  int Run() override { return ++frames, 0; }
  // Hides the base method of the same name. The call must stay qualified: a plain SetRunning here
  // would pick this method again and never end.
  void SetRunning(bool running) { CNodContainerEngine::SetRunning(running ? 1 : 0); }
  // A device drawing in a window or on the full screen; none when absent.
  void SetDevice(bool present, bool windowed) {
    // The old device goes first, so an absent one leaves the pointer null and windowed is then
    // ignored.
    m_device.reset();
    if (!present) return;
    auto device = std::make_unique<engine_test::FakeDevice>(m_log, CRenderVirtual::kKindOpenGL);
    device->SetWindowed(windowed);
    m_device = std::move(device);
  }
  // Counts over the whole log, which is not cleared within a test, so the figure covers each
  // release since the fixture was built.
  int TextureReleases() const { return static_cast<int>(std::count(m_log.begin(), m_log.end(), "device.ReleaseAll")); }

  int frames = 0;

 private:
  engine_test::Log& m_log;
};

class CMainFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("QUARNEL_VIDEO", "offscreen", 1);
    std::string error;
    ASSERT_TRUE(m_frame.Create("Quarnel", 640, 480, &error)) << error;
  }
  void TearDown() override {
    // Both links are dropped while the engine and the input rig still exist, as the fixture's
    // members are destroyed only after TearDown.
    m_frame.SetEngine(nullptr);
    m_frame.SetInputManager(nullptr);
  }

  engine_test::Log m_log;
  // Must stay below m_log: members are built in order of declaration, and the engine keeps a
  // reference to the log.
  NodRef<FrameEngine> m_engine = NodRef<FrameEngine>::Adopt(new FrameEngine(m_log));
  input_test::InputRig m_input;
  CMainFrame m_frame;
};

TEST_F(CMainFrameTest, CloseRequestOnlySetsTheFlagAndStopsFrames) {
  m_frame.SetEngine(m_engine.Get());
  EXPECT_EQ(m_frame.RunFrame(), 1);
  EXPECT_EQ(m_frame.RunFrame(), 1);
  EXPECT_EQ(m_engine->frames, 2);

  platform::Window& window = *m_frame.GetWindow();
  // The request goes through the window's own queue and is polled out again, while the other tests
  // here hand their events straight to HandleEvent.
  window.PushEvent({.type = WindowEventType::CloseRequest});
  while (std::optional<WindowEvent> event = window.PollEvent()) m_frame.HandleEvent(*event);

  EXPECT_TRUE(m_frame.IsClosing());
  EXPECT_EQ(m_frame.RunFrame(), 0);
  // The count stays at the 2 of the earlier frames, so RunFrame gave its 0 without calling the
  // engine.
  EXPECT_EQ(m_engine->frames, 2) << "no frame once closing";
  EXPECT_EQ(m_frame.GetWindow()->GetShowState(), ShowState::Restored) << "the window stays on screen";
}

// Neither SetEngine nor SetInputManager is called here. A frame without an engine still gives 1,
// because 0 is the answer for a closing window, and deactivation leaves the window as it was.
TEST_F(CMainFrameTest, WithoutLinksFramesAndActivationAreSkippedQuietly) {
  EXPECT_EQ(m_frame.RunFrame(), 1);
  m_frame.HandleEvent({.type = WindowEventType::Deactivate});
  m_frame.HandleEvent({.type = WindowEventType::MouseMotion});
  EXPECT_EQ(m_frame.GetWindow()->GetShowState(), ShowState::Restored);
  EXPECT_FALSE(m_frame.GetWindow()->IsCursorHiddenOverClient());
}

// One row: the state the event brings, the device the engine has, and the releases and show state
// expected afterwards. The windowed field has no effect in the rows without a device.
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
  m_engine->SetDevice(c.hasDevice, c.windowed);
  m_frame.SetEngine(m_engine.Get());
  m_frame.SetInputManager(m_input.manager.get());
  // Start from the opposite state so that a change shows.
  m_frame.GetWindow()->SetShowState(c.active ? ShowState::Minimised : ShowState::Restored);
  // The flag's sense is reversed: an activation case passes true and so starts with an inactive
  // engine and suspended input, and a deactivation case starts with both in use.
  m_engine->SetWindowInactive(c.active);
  m_input.manager->SetSuspendedAll(c.active);

  m_frame.HandleEvent({.type = c.active ? WindowEventType::Activate : WindowEventType::Deactivate});

  EXPECT_EQ(m_engine->IsWindowInactive(), !c.active);
  EXPECT_EQ(m_engine->TextureReleases(), c.textureReleases);
  EXPECT_EQ(m_frame.GetWindow()->GetShowState(), c.showState);
  EXPECT_EQ(m_input.Keyboard().IsSuspended(), !c.active);
}

// The show state moves only in the two windowed rows. ActiveFullScreen starts minimised and must
// stay so, since only a windowed device has its window restored. Textures are released only on
// activation with a device, hence the two rows with 1.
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
  m_frame.SetEngine(m_engine.Get());
  m_engine->SetDevice(true, true);
  m_engine->SetRunning(false);
  // A motion event follows each change of state, as its handling is what brings the cursor up to
  // date.
  m_frame.HandleEvent({.type = WindowEventType::MouseMotion});
  EXPECT_FALSE(m_frame.GetWindow()->IsCursorHiddenOverClient());

  m_engine->SetRunning(true);
  m_frame.HandleEvent({.type = WindowEventType::MouseMotion});
  EXPECT_TRUE(m_frame.GetWindow()->IsCursorHiddenOverClient());

  // The engine is still marked as running, so only the missing device can bring the cursor back.
  m_engine->SetDevice(false, false);
  m_frame.HandleEvent({.type = WindowEventType::MouseMotion});
  EXPECT_FALSE(m_frame.GetWindow()->IsCursorHiddenOverClient());
}

// The game window's activation reaches the mouse through the input manager: the relative pointer
// is on while the window is active and off while it is not.
TEST_F(CMainFrameTest, RelativePointerFollowsTheWindowsActivation) {
  input_test::InputRig rig;
  m_frame.SetInputManager(rig.manager.get());
  // Starts with off and then goes both ways, so a pointer stuck in either state fails. No engine
  // is linked, so the input link alone has to be enough.
  for (const bool active : {false, true, false, true}) {
    m_frame.HandleEvent({.type = active ? WindowEventType::Activate : WindowEventType::Deactivate});
    EXPECT_EQ(rig.source.relative, active) << (active ? "activated" : "deactivated");
  }
  // The rig ends with this test body, before TearDown runs, so the frame must let go of its
  // manager here.
  m_frame.SetInputManager(nullptr);
}

}  // namespace
