// WindowTestSupport: test helpers of the window tests: clear a window's frame to a colour and read it back, and pick
// one pixel of a read-back image.
#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "platform/window/Window.h"

namespace test_support {

// Clears the whole client area (its current size) to the colour and reads the frame back.
inline platform::FrameImage ClearAndRead(platform::Window& window, float red, float green, float blue) {
  window.MakeCurrent();
  const platform::WindowSize size = window.ClientSize();
  glViewport(0, 0, size.width, size.height);
  glClearColor(red, green, blue, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  return window.ReadPixels();
}

// The pixel at (x, y), y counted from the top, as 0xRRGGBBAA.
inline uint32_t PixelAt(const platform::FrameImage& image, int x, int y) {
  const uint8_t* p = image.rgba.data() + (static_cast<size_t>(y) * image.width + x) * 4;
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace test_support
