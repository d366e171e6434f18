// GridGlyphs: the character of a glyph drawn from the 8-column grid of the codes 32-95.
#pragma once

#include <cmath>

#include "tests/support/RecordingRenderDevice.h"

namespace frontend_test {

inline char CharOf(const test_support::RecordingRenderDevice::DrawnQuad& quad) {
  const int column = static_cast<int>(std::lround(quad.topLeft.u * 8.0f));
  const int row = static_cast<int>(std::lround(quad.topLeft.v * 8.0f));
  return static_cast<char>(32 + row * 8 + column);
}

}  // namespace frontend_test
