// SdlWindow: SDL2 backend of the main window: a desktop window with a double-buffered OpenGL context.
#pragma once

#include <memory>
#include <string>

#include "platform/window/Window.h"

struct SDL_Window;

namespace platform {

// SdlWindow is a fixed-size (not user-resizable) SDL window. Its events become WindowEvent records:
// focus gained/lost, close (window close box and the process's quit request), key and mouse
// events, and exposure as Paint. It keeps the SDL video subsystem initialised while it lives.
class SdlWindow final : public Window {
 public:
  // Null with `error` when SDL, the window or its OpenGL context cannot be created.
  static std::unique_ptr<SdlWindow> Open(const std::string& title, int width, int height, std::string* error);
  ~SdlWindow() override;

  void Move(int x, int y) override;
  WindowPosition Position() const override;
  void Resize(int width, int height) override;
  WindowSize ClientSize() const override;
  WindowSize DesktopSize() const override;
  bool MakeCurrent() override;
  void SwapBuffers() override;
  bool ReceivesSystemInput() const override { return true; }

 private:
  SdlWindow(SDL_Window* window, void* context);
  void PumpSystemEvents() override;
  void ApplyShowState(ShowState state) override;
  void ApplyCursorHidden(bool hidden) override;

  SDL_Window* m_window;
  void* m_context;  // SDL_GLContext
};

}  // namespace platform
