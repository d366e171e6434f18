// TestProcedure: the Direct3D test and the outcome messages.
#include "display_config/modeprobe/TestProcedure.h"

#include "display_config/modeprobe/ModuleAnswers.h"

namespace display_config {

namespace {

// Turns a null pointer into an empty string, because constructing a std::string from null is
// undefined behaviour.
std::string TextOf(const char* text) { return text != nullptr ? text : ""; }

std::string Direct3DTestMessage(IDirect3DCfgKRO& cfg, bool activated) {
  if (activated) return std::string(kTestOk);
  std::string message(kDirect3DTestFailed);
  message += TextOf(AnswerOf(cfg, &IDirect3DCfgKRO::lpszGetLastWarning));
  // The warning above needs no test, since an empty one adds nothing, but an empty error would
  // leave a stray line feed. Warning "W" and error "E" give "Test failed :\nW\nE"; with no error
  // the message ends after "W".
  const std::string error = TextOf(AnswerOf(cfg, &IDirect3DCfgKRO::lpszGetLastError));
  if (!error.empty()) message += "\n" + error;
  return message;
}

}  // namespace

std::string ScreenTestMessage(bool activated) { return std::string(activated ? kTestOk : kTestFailed); }

void RunDirect3DTest(IDirect3DCfgKRO& cfg, TestDisplay& display, int width, int height, const TestScreen& screen) {
  display.SetWaitCursor();
  static_cast<void>(cfg.hrSetWinHandle(display.CreateTestWindow(width, height)));
  const platform::com::Result set = screen.windowed ? cfg.hrSetWindowedScreen(screen.width, screen.height)
                                                    : cfg.hrSetFullScreen(screen.width, screen.height);
  bool activated = false;
  // Only kOk counts as success. kFalse, which is 1 and no failure code, also skips activation and
  // leads to the failed message.
  if (set == platform::com::kOk) {
    activated = cfg.hrActivate() == platform::com::kOk;
    if (activated) {
      static_cast<void>(cfg.hrClearBack());
      static_cast<void>(cfg.hrFlip(0));
    }
    static_cast<void>(cfg.hrDeactivate());
  }
  display.RestoreCursor();
  // The window must go before ShowMessage, which waits for the OK button and would keep it open
  // meanwhile.
  display.DestroyTestWindow();
  display.ShowMessage(Direct3DTestMessage(cfg, activated));
}

}  // namespace display_config
