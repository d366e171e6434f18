// DDrawMode: one display mode as the Direct3D module lists it and hands it to its clients by
// address, in a layout of 28 bytes that both sides read as this struct: the display layer's mode.
#pragma once

#include <cstddef>

#include "platform/display/DisplayTypes.h"

namespace display_config {

// Size in pixels, bits per pixel, bytes per row and the bits of red, green and blue in a pixel.
using DDrawMode = platform::display::DisplayMode;

static_assert(sizeof(DDrawMode) == 28 && offsetof(DDrawMode, bitsPerPixel) == 8 && offsetof(DDrawMode, pitch) == 12 &&
              offsetof(DDrawMode, blueMask) == 24);

}  // namespace display_config
