// DialogDisplay: whether dialogs can be shown at all, and the screen they appear on.
#pragma once

#include <optional>

namespace platform::ui {

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// Opens the toolkit's connection to the display and returns the size of the main screen in
// pixels. nullopt, without any box or exit, when dialogs cannot be shown: off-screen video
// (QUARNEL_VIDEO=offscreen) or no reachable X display.
std::optional<ScreenSize> OpenDialogDisplay();

}  // namespace platform::ui
