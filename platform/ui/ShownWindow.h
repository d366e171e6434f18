// ShownWindow: what every view does with its toolkit window: showing it until it is on screen,
// and reading back what it shows.
#pragma once

#include "platform/window/FrameImage.h"

class Fl_Window;

namespace platform::ui {

// Shows the window and waits until the server has mapped it and FLTK has handled the expose that
// follows, so a capture right after reads what it shows.
void ShowAndWait(Fl_Window& window);
// The window's client area as it is on screen; empty when it is not shown.
FrameImage CaptureWindow(Fl_Window& window);

}  // namespace platform::ui
