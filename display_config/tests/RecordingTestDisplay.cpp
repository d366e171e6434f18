// RecordingTestDisplay: the recorded test window, real or not.
#include "display_config/tests/RecordingTestDisplay.h"

namespace display_config::test {

namespace {

// The handle of a test window that exists only in the record.
constexpr platform::display::WindowHandle kRecordedWindow = 0x7E57;

}  // namespace

platform::display::WindowHandle RecordingTestDisplay::CreateTestWindow(int width, int height) {
  events.push_back("window " + std::to_string(width) + "x" + std::to_string(height));
  if (!m_realWindows) return kRecordedWindow;
  m_window = platform::display::PlainWindow::Open("Test", 0, 0, width, height);
  if (!m_window) return platform::display::kNoWindow;
  if (onWindow) onWindow(*m_window);
  return m_window->Handle();
}

void RecordingTestDisplay::DestroyTestWindow() {
  events.push_back("window destroyed");
  if (m_window && beforeDestroy) beforeDestroy(*m_window);
  m_window.reset();
}

}  // namespace display_config::test
