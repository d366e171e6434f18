// FlWindows: showing and reading back toolkit windows.
#include "platform/ui/detail/FlWindows.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

namespace platform::ui::detail {

namespace {

// How long to wait for the window to appear: this many rounds of at most kRoundSeconds.
constexpr int kShowRounds = 50;
constexpr double kRoundSeconds = 0.02;

}  // namespace

void ShowAndWait(Fl_Window& window) {
  window.show();
  // 50 rounds of 0.02 s give the window about one second to appear; after that the function
  // returns anyway, so a caller can still meet an unmapped window.
  for (int i = 0; i < kShowRounds && !(window.visible() && window.damage() == 0); ++i) {
    if (Fl::wait(kRoundSeconds) < 0) break;
  }
  Fl::flush();
}

FrameImage CaptureWindow(Fl_Window& window) {
  FrameImage image;
  if (!window.visible()) return image;
  window.redraw();
  Fl::flush();
  // fl_read_image reads from the current window, and the flush before it has drawn the redraw just
  // requested.
  window.make_current();
  image.width = window.w();
  image.height = window.h();
  image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  // The alpha argument 255 makes each pixel four bytes instead of three, matching the buffer size.
  if (fl_read_image(image.rgba.data(), 0, 0, image.width, image.height, 255) == nullptr) return FrameImage{};
  return image;
}

DialogResult RunModal(Fl_Window& window, std::optional<DialogResult>& result) {
  // A result set before the run skips both the showing and the loop.
  if (!window.shown() && !result) ShowAndWait(window);
  while (!result) {
    // EndModal fills `result`, which is what stops the loop.
    if (Fl::wait() < 0) EndModal(window, result, DialogResult::Cancel);
  }
  return *result;
}

void EndModal(Fl_Window& window, std::optional<DialogResult>& result, DialogResult ended) {
  if (result) return;
  result = ended;
  window.hide();
  Fl::flush();
}

}  // namespace platform::ui::detail
