// Display check before FLTK is allowed to open it: FLTK ends the process when it cannot.
#include "platform/ui/DialogDisplay.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdio>

#include "platform/log/Log.h"
#include "platform/window/VideoBackend.h"

namespace platform::ui {

std::optional<ScreenSize> OpenDialogDisplay() {
  if (SelectedVideoBackend() == VideoBackend::Offscreen) return std::nullopt;
  if (fl_display == nullptr) {
    // Probe first: FLTK's own open reports a missing display by ending the program.
    ::Display* probe = XOpenDisplay(nullptr);
    if (probe == nullptr) {
      platform::Log("ui", "no display: dialogs cannot be shown");
      return std::nullopt;
    }
    XCloseDisplay(probe);
    fl_open_display();
  }
  int x = 0;
  int y = 0;
  ScreenSize size;
  Fl::screen_xywh(x, y, size.width, size.height, 0);
  return size;
}

}  // namespace platform::ui
