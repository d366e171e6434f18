// FlWindows: what the toolkit views do with their windows: show one and wait until it is on
// screen, and read back what it shows.
#pragma once

#include <optional>

#include "platform/ui/DialogResult.h"
#include "platform/window/FrameImage.h"

class Fl_Window;

namespace platform::ui::detail {

// Shows the window and handles events until the server has mapped it and the expose that follows
// is drawn, so that a capture right after reads the window.
void ShowAndWait(Fl_Window& window);
// The window's client area as it is on screen; empty when it is not shown.
FrameImage CaptureWindow(Fl_Window& window);
// A modal run: shows the window (when not yet shown) and handles events until `result` is set;
// a lost display ends it with Cancel.
DialogResult RunModal(Fl_Window& window, std::optional<DialogResult>& result);
// Ends the run with `ended` (the first end counts) and hides the window.
void EndModal(Fl_Window& window, std::optional<DialogResult>& result, DialogResult ended);

}  // namespace platform::ui::detail
