// PlainWindow: a plain top-level window that the display layer draws into: titled, white, at a
// given place and size, and named by a handle other modules pass to the display layer.
#pragma once

#include <memory>
#include <string>

#include "platform/display/DisplayTypes.h"

struct SDL_Window;

namespace platform::display {

// An SDL window able to carry an OpenGL context (the display layer's surfaces on it). It keeps
// SDL's video running while it lives. One thread.
class PlainWindow {
 public:
  // Opens the window titled `title` with its client area at (x, y) of the screen, `width` x
  // `height` pixels, painted white and shown. Null (with the reason in `error` when given) when
  // it cannot be made, e.g. under off-screen video.
  static std::unique_ptr<PlainWindow> Open(const std::string& title, int x, int y, int width, int height,
                                           std::string* error = nullptr);
  ~PlainWindow();
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;

  // The handle the display layer knows the window by; never kNoWindow.
  WindowHandle Handle() const;
  std::string Title() const;
  // The client area's size in pixels.
  void ClientSize(int* width, int* height) const;

 private:
  explicit PlainWindow(SDL_Window* window) : m_window(window) {}

  SDL_Window* m_window;
};

}  // namespace platform::display
