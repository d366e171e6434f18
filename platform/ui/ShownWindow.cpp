// ShownWindow: the wait for the first expose and the read-back.
#include "platform/ui/ShownWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

namespace platform::ui {

void ShowAndWait(Fl_Window& window) {
  window.show();
  for (int i = 0; i < 50 && !(window.visible() && window.damage() == 0); ++i) {
    if (Fl::wait(0.02) < 0) break;
  }
  Fl::flush();
}

FrameImage CaptureWindow(Fl_Window& window) {
  FrameImage image;
  if (!window.visible()) return image;
  window.redraw();
  Fl::flush();
  window.make_current();
  image.width = window.w();
  image.height = window.h();
  image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  // A non-zero alpha argument makes FLTK write four bytes a pixel, which the buffer's size allows
  // for.
  if (fl_read_image(image.rgba.data(), 0, 0, image.width, image.height, 255) == nullptr) return FrameImage{};
  return image;
}

}  // namespace platform::ui
