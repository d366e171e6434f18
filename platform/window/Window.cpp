// Backend choice, the shared event queue and frame-buffer read-back of the main window.
#include "platform/window/Window.h"

#include <GL/gl.h>

#include <cstring>

#include "platform/window/OffscreenWindow.h"
#include "platform/window/SdlWindow.h"
#include "platform/window/VideoBackend.h"

namespace platform {

// The size is checked before the backend is chosen, so neither backend is asked for an empty
// client area: 0 x 600 ends here with the message. Only the SDL backend receives the title.
std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string* error) {
  if (width < 1 || height < 1) {
    if (error != nullptr) *error = "window size must be at least 1 x 1";
    return nullptr;
  }
  if (SelectedVideoBackend() == VideoBackend::Offscreen) return OffscreenWindow::Open(width, height, error);
  return SdlWindow::Open(title, width, height, error);
}

std::optional<WindowEvent> Window::PollEvent() {
  // Pumping comes before the empty test, so something the system has just delivered can be
  // returned by this same call. New records join behind those already waiting.
  PumpSystemEvents();
  if (m_events.empty()) return std::nullopt;
  WindowEvent event = m_events.front();
  m_events.pop_front();
  return event;
}

void Window::PushEvent(const WindowEvent& event) { m_events.push_back(event); }

void Window::SetShowState(ShowState state) {
  // Stored before the hook runs, so GetShowState already answers the new state inside
  // ApplyShowState.
  m_showState = state;
  ApplyShowState(state);
}

void Window::SetCursorHiddenOverClient(bool hidden) {
  m_cursorHidden = hidden;
  ApplyCursorHidden(hidden);
}

void Window::SubmitDrawing() { glFlush(); }

FrameImage Window::ReadPixels() {
  FrameImage image;
  if (!MakeCurrent()) return image;
  const WindowSize size = ClientSize();
  image.width = size.width;
  image.height = size.height;
  const size_t rowBytes = static_cast<size_t>(size.width) * 4;
  std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(size.height));
  // With alignment 1 OpenGL adds no padding after a row, so each row takes exactly rowBytes, as
  // the copy below assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // OpenGL counts rows from the bottom; screenshots and tests want them from the top.
  image.rgba.resize(bottomUp.size());
  // For a height of 3, image row 0 comes from buffer row 2, row 1 from row 1 and row 2 from row 0.
  for (int row = 0; row < size.height; ++row) {
    std::memcpy(image.rgba.data() + static_cast<size_t>(row) * rowBytes,
                bottomUp.data() + static_cast<size_t>(size.height - 1 - row) * rowBytes, rowBytes);
  }
  return image;
}

}  // namespace platform
