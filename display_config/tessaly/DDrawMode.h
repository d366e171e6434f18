// DDrawMode: one display mode as the Direct3D module lists it and hands it to its clients by
// address, in a layout of 28 bytes that both sides read as this struct.
#pragma once

#include <cstddef>
#include <cstdint>

namespace display_config {

// Size in pixels, bits per pixel, bytes per row and the bits of red, green and blue in a pixel.
struct DDrawMode {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bitsPerPixel = 0;
  uint32_t pitch = 0;
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
};

static_assert(sizeof(DDrawMode) == 28 && offsetof(DDrawMode, pitch) == 12 && offsetof(DDrawMode, blueMask) == 24);

}  // namespace display_config
