// TestProcedure: the test a page's Test button runs on its module: a test window, activation,
// a cleared and presented back buffer, deactivation and a message box with the outcome.
#pragma once

#include <string>

#include "display_config/modeprobe/TestDisplay.h"
#include "display_config/tessaly/IDirect3DCfgKRO.h"
#include "platform/com/Result.h"

namespace display_config {

inline constexpr std::string_view kTestOk = "Test OK";
inline constexpr std::string_view kTestFailed = "Test failed";
// The start of a failed Direct3D test's message, before the module's warning and error texts.
inline constexpr std::string_view kDirect3DTestFailed = "Test failed :\n";

// The screen kind a Direct3D test sets before activating, with its size.
struct TestScreen {
  bool windowed = false;
  int32_t width = 0;
  int32_t height = 0;
};

// The Direct3D test on a `width` x `height` test window. The screen kind stays set in the module.
// The message is "Test OK" when activation succeeded, else "Test failed :\n", the module's last
// warning when there is one, and a line feed and its last error when there is one.
void RunDirect3DTest(IDirect3DCfgKRO& cfg, TestDisplay& display, int width, int height, const TestScreen& screen);

// The message of a Glide or OpenGL test: "Test OK" when activation succeeded, else "Test failed".
std::string ScreenTestMessage(bool activated);

// The Glide or OpenGL test of a module (IGlideCfgKRO or IOpenGLCfg) on a `width` x `height` test
// window.
template <typename Cfg>
void RunScreenTest(Cfg& cfg, TestDisplay& display, int width, int height) {
  display.SetWaitCursor();
  static_cast<void>(cfg.hrSetWinHandle(display.CreateTestWindow(width, height)));
  const bool activated = cfg.hrActivate() == platform::com::kOk;
  if (activated) {
    static_cast<void>(cfg.hrClearBack());
    static_cast<void>(cfg.hrFlip());
  }
  static_cast<void>(cfg.hrDeactivate());
  display.RestoreCursor();
  display.DestroyTestWindow();
  display.ShowMessage(ScreenTestMessage(activated));
}

}  // namespace display_config
