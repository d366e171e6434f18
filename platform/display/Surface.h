// Surface: a picture of the display layer: what the screen shows, a back buffer, an off-screen
// picture or a depth buffer, made by a DisplayDevice.
#pragma once

#include <cstdint>

#include "platform/display/DisplayResult.h"
#include "platform/display/DisplayTypes.h"

namespace platform::display {

// Each operation answers kOk or a failure code and leaves the surface usable. A surface lives as
// long as its owner keeps it; surfaces it hands out (a back buffer) live as long as it does.
class Surface {
 public:
  virtual ~Surface() = default;

  // The back buffer of a flipping primary surface (owned by it); kErrInvalidObject for others.
  virtual Result BackBuffer(Surface** back) = 0;
  // Draws with `depth` (a depth buffer of the same device) as this surface's Z buffer.
  virtual Result AttachDepthBuffer(Surface& depth) = 0;
  // Keeps drawing of a primary surface inside `window`.
  virtual Result ClipToWindow(WindowHandle window) = 0;
  // The colours of an 8-bit surface's pixel values.
  virtual Result SetPalette(const Palette& palette) = 0;
  // Fills the whole surface with `color` (0x00RRGGBB).
  virtual Result Fill(uint32_t color) = 0;
  // Shows the back buffer of a flipping primary surface; kErrNotFlippable for others.
  // kErrSurfaceLost asks for Restore, kErrWasStillDrawing for another try.
  virtual Result Flip() = 0;
  // Brings back a lost surface (its contents stay lost).
  virtual Result Restore() = 0;
  // Copies `sourceRect` of `source` into `destination` of this surface, scaled to fit.
  virtual Result Blit(const Rect& destination, Surface& source, const Rect& sourceRect) = 0;

 protected:
  Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
};

}  // namespace platform::display
