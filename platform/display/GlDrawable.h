// GlDrawable: an OpenGL context on an SDL window: a window of the caller's, or a hidden one of its
// own. The display layer's surfaces draw through it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/DisplayResult.h"

struct SDL_Window;

namespace platform::display {

// The context is double-buffered with a depth buffer of at least 16 bits. A window of the
// caller's may go first: the drawable then draws nothing and reports that. One thread.
class GlDrawable {
 public:
  // A context on `window`, which must be an OpenGL window and outlive the drawable.
  static Result OnWindow(SDL_Window* window, std::shared_ptr<GlDrawable>* drawable);
  // A context on a hidden window of `width` x `height` pixels made for it.
  static Result Hidden(int width, int height, std::shared_ptr<GlDrawable>* drawable);
  // Asks SDL for the context's buffers; an OpenGL window a drawable will use is made after this.
  static void SetContextAttributes();
  ~GlDrawable();
  GlDrawable(const GlDrawable&) = delete;
  GlDrawable& operator=(const GlDrawable&) = delete;

  // Makes the context current on the calling thread; false when it cannot be (its window is gone).
  bool MakeCurrent();
  // Shows the back buffer.
  void Swap();
  // The size of the drawing area in pixels; 0 x 0 when its window is gone.
  void Size(int* width, int* height) const;

 private:
  GlDrawable(SDL_Window* window, bool ownsWindow, void* context);
  static Result Make(SDL_Window* window, bool ownsWindow, std::shared_ptr<GlDrawable>* drawable);
  // The window while it exists, else null.
  SDL_Window* LiveWindow() const;

  uint32_t m_windowId;
  bool m_ownsWindow;
  void* m_context;  // SDL_GLContext
};

}  // namespace platform::display
