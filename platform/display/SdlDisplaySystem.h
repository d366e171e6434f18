// SdlDisplaySystem: the system's display layer: SDL's displays as devices, the desktop, window
// sizes and SDL's wait cursor.
#pragma once

#include "platform/display/DisplaySystem.h"

struct SDL_Cursor;

namespace platform::display {

// Starts SDL's video on first use and stops it when it goes. Device i is SDL display i; its id
// holds i (little-endian) in its first four bytes, so the primary display's is all zero. Its
// description is SDL's name of the display and its name the video driver's ("x11").
class SdlDisplaySystem final : public DisplaySystem {
 public:
  SdlDisplaySystem() = default;
  ~SdlDisplaySystem() override;

  std::vector<DeviceInfo> Devices() override;
  Result OpenDevice(const DeviceId& id, std::unique_ptr<DisplayDevice>* device) override;
  DesktopMode Desktop() override;
  Result ClientSize(WindowHandle window, int32_t* width, int32_t* height) override;
  void SetWaitCursor() override;
  void RestoreCursor() override;

 private:
  // False, said once in the log, under off-screen video or when SDL's video cannot start.
  bool VideoReady();

  bool m_videoTried = false;
  bool m_videoStarted = false;
  SDL_Cursor* m_waitCursor = nullptr;
  SDL_Cursor* m_replacedCursor = nullptr;
};

}  // namespace platform::display
