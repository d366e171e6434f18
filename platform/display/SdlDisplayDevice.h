// SdlDisplayDevice: one SDL display as a display device: its modes, full screen on the cooperative
// window, and surfaces drawn through OpenGL.
#pragma once

#include <memory>
#include <vector>

#include "platform/display/DisplayDevice.h"
#include "platform/display/GlDrawable.h"

struct SDL_Window;

namespace platform::display {

// The cooperative window is a window of this process's SDL (a PlainWindow). Surfaces on it share
// one OpenGL drawable: the primary surface is its front buffer, an off-screen or back buffer its
// back buffer. Without a window the primary surface is the desktop and an off-screen 3-D surface
// gets a hidden window of its own. Full screen is the window made full screen at the set mode.
// The window belongs to the caller and may go first; it gets its place and size back when it
// leaves full screen.
class SdlDisplayDevice final : public DisplayDevice {
 public:
  explicit SdlDisplayDevice(int display) : m_display(display) {}
  ~SdlDisplayDevice() override;

  Result EnumerateModes(std::vector<DisplayMode>* modes) override;
  Result SetCooperativeLevel(WindowHandle window, CooperativeLevel level) override;
  Result SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel) override;
  Result RestoreDisplayMode() override;
  Result FlipToDesktop() override { return kOk; }
  Result CreateSurface(const SurfaceRequest& request, std::unique_ptr<Surface>* surface) override;
  // Waits one refresh period of the display (60 Hz when it does not say).
  Result WaitForVerticalBlank() override;
  Result Open3D(std::unique_ptr<Renderer3D>* renderer) override;

 private:
  // The drawable on the cooperative window, shared by the surfaces made on it.
  Result WindowDrawable(std::shared_ptr<GlDrawable>* drawable);
  Result CreateOffscreen(const SurfaceRequest& request, std::unique_ptr<Surface>* surface);
  // The cooperative window while it exists; null without one.
  SDL_Window* Window() const;

  int m_display;
  WindowHandle m_window = kNoWindow;  // an SDL window id
  CooperativeLevel m_level = CooperativeLevel::kNormal;
  std::weak_ptr<GlDrawable> m_windowDrawable;
  // Place and size of the window before it went full screen.
  int m_windowedX = 0;
  int m_windowedY = 0;
  int m_windowedWidth = 0;
  int m_windowedHeight = 0;
};

}  // namespace platform::display
