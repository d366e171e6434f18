// DisplayDevice: one open display device: its modes, how the program shares it, the display mode,
// its surfaces, the vertical blank and its 3-D part.
#pragma once

#include <memory>
#include <vector>

#include "platform/display/DisplayResult.h"
#include "platform/display/DisplayTypes.h"
#include "platform/display/Renderer3D.h"
#include "platform/display/Surface.h"

namespace platform::display {

// Everything made by the device must go before it. Operations answer kOk or a failure code and
// leave the device usable.
class DisplayDevice {
 public:
  virtual ~DisplayDevice() = default;

  // Every full-screen mode the device offers, in its own order.
  virtual Result EnumerateModes(std::vector<DisplayMode>* modes) = 0;
  // Sets the window the device draws for and how it shares the screen; the exclusive level needs
  // a window (kErrNoWindow).
  virtual Result SetCooperativeLevel(WindowHandle window, CooperativeLevel level) = 0;
  // Switches the screen to a mode the device offers (exclusive level only).
  virtual Result SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel) = 0;
  // Gives the screen back its desktop mode.
  virtual Result RestoreDisplayMode() = 0;
  // Makes the desktop's picture the one shown, before leaving full screen.
  virtual Result FlipToDesktop() = 0;
  virtual Result CreateSurface(const SurfaceRequest& request, std::unique_ptr<Surface>* surface) = 0;
  // Returns at the beginning of the next vertical blank.
  virtual Result WaitForVerticalBlank() = 0;
  // The device's 3-D part; kErrNo3D when it has none.
  virtual Result Open3D(std::unique_ptr<Renderer3D>* renderer) = 0;

 protected:
  DisplayDevice() = default;
  DisplayDevice(const DisplayDevice&) = delete;
  DisplayDevice& operator=(const DisplayDevice&) = delete;
};

}  // namespace platform::display
