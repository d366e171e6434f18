// FrameImage: pixels read back from a window or a dialog, for screenshots and tests.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// RGBA bytes, rows from the top down, width x height x 4 bytes.
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

}  // namespace platform
