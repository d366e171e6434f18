// SystemTestDisplay: the test window, cursor and message box through the platform.
#include "display_config/modeprobe/SystemTestDisplay.h"

#include "platform/display/DisplaySystem.h"
#include "platform/log/Log.h"
#include "platform/window/MessageBox.h"

namespace display_config {

namespace {

// Puts a module's test on the screen: the wait cursor, a window for the test to draw in and a
// message with the outcome. m_window owns the window, so the handle handed out is good until
// DestroyTestWindow or the next CreateTestWindow.
constexpr const char* kTestWindowTitle = "Test";

}  // namespace

void SystemTestDisplay::SetWaitCursor() { platform::display::SystemDisplay().SetWaitCursor(); }

void SystemTestDisplay::RestoreCursor() { platform::display::SystemDisplay().RestoreCursor(); }

platform::display::WindowHandle SystemTestDisplay::CreateTestWindow(int width, int height) {
  std::string error;
  // The new window is opened before the assignment lets go of a previous one; a failed opening
  // also leaves m_window empty.
  m_window = platform::display::PlainWindow::Open(kTestWindowTitle, 0, 0, width, height, &error);
  if (!m_window) {
    platform::Log("modeprobe", "no test window: %s", error.c_str());
    return platform::display::kNoWindow;
  }
  return m_window->Handle();
}

void SystemTestDisplay::ShowMessage(const std::string& text) { platform::ShowMessageBox(kCaption, text); }

}  // namespace display_config
