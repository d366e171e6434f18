// SystemTestDisplay: the test display of this system: SDL's wait cursor, a plain window of the
// display layer as the test window, and the platform's message boxes.
#pragma once

#include <memory>

#include "display_config/modeprobe/TestDisplay.h"
#include "platform/display/PlainWindow.h"

namespace display_config {

class SystemTestDisplay final : public TestDisplay {
 public:
  // The caption of the outcome's message box.
  static constexpr const char* kCaption = "Configuration";

  void SetWaitCursor() override;
  void RestoreCursor() override;
  // kNoWindow, said in the log, when no window can be made (no display).
  platform::display::WindowHandle CreateTestWindow(int width, int height) override;
  void DestroyTestWindow() override { m_window.reset(); }
  void ShowMessage(const std::string& text) override;

 private:
  std::unique_ptr<platform::display::PlainWindow> m_window;
};

}  // namespace display_config
