// RecordingTestDisplay: a test display for the chooser's tests that records what a page's test
// does with it (cursor, test window, message) and never blocks; it can open a real plain window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display_config/modeprobe/TestDisplay.h"
#include "platform/display/PlainWindow.h"

namespace display_config::test {

class RecordingTestDisplay final : public TestDisplay {
 public:
  // With `realWindows`, the test window is a real PlainWindow titled "Test"; `onWindow` then runs
  // once it is shown and `beforeDestroy` before it goes.
  explicit RecordingTestDisplay(bool realWindows = false) : m_realWindows(realWindows) {}

  void SetWaitCursor() override { events.push_back("wait cursor"); }
  void RestoreCursor() override { events.push_back("cursor restored"); }
  platform::display::WindowHandle CreateTestWindow(int width, int height) override;
  void DestroyTestWindow() override;
  void ShowMessage(const std::string& text) override {
    events.push_back("message " + text);
    messages.push_back(text);
  }

  // "wait cursor", "window WxH", "cursor restored", "window destroyed", "message <text>", in order.
  std::vector<std::string> events;
  std::vector<std::string> messages;
  std::function<void(const platform::display::PlainWindow&)> onWindow;
  std::function<void(const platform::display::PlainWindow&)> beforeDestroy;

 private:
  bool m_realWindows;
  std::unique_ptr<platform::display::PlainWindow> m_window;
};

}  // namespace display_config::test
