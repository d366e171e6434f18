// DisplaySystem: the display devices of the machine, the desktop, windows' client areas and the
// wait cursor; and the system's own display layer (SDL2 devices and modes, OpenGL for 3-D).
#pragma once

#include <memory>
#include <vector>

#include "platform/display/DisplayDevice.h"
#include "platform/display/DisplayResult.h"
#include "platform/display/DisplayTypes.h"

namespace platform::display {

// One thread (the caller's). Devices opened from it must go before it.
class DisplaySystem {
 public:
  virtual ~DisplaySystem() = default;

  // The display devices, the primary display first with an all-zero id.
  virtual std::vector<DeviceInfo> Devices() = 0;
  // Opens the device of `id`; kErrInvalidDeviceId when no device has it.
  virtual Result OpenDevice(const DeviceId& id, std::unique_ptr<DisplayDevice>* device) = 0;
  // The desktop of the primary display; all zero when there is no display.
  virtual DesktopMode Desktop() = 0;
  // The size of a window's client area in pixels; kErrNoWindow when the handle names none.
  virtual Result ClientSize(WindowHandle window, int32_t* width, int32_t* height) = 0;
  // Shows the wait cursor, remembering the one it replaces (nothing when it cannot be made);
  // RestoreCursor shows the remembered one again.
  virtual void SetWaitCursor() = 0;
  virtual void RestoreCursor() = 0;

 protected:
  DisplaySystem() = default;
  DisplaySystem(const DisplaySystem&) = delete;
  DisplaySystem& operator=(const DisplaySystem&) = delete;
};

// The system's display layer, made on first use and kept for the process (or for the library
// that links this code). Devices are the SDL displays; their 3-D driver is the OpenGL renderer.
// Under off-screen video (QUARNEL_VIDEO=offscreen) or without a display it has no device and says
// so once in the log.
DisplaySystem& SystemDisplay();

}  // namespace platform::display
