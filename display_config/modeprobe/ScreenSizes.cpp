// ScreenSizes: the 4:3 rounding, size lookup and depth names.
#include "display_config/modeprobe/ScreenSizes.h"

namespace display_config {

namespace {

// Rounds window sizes to whole 32-unit steps in 4:3, finds a size in a table and names colour
// depths.
constexpr int kStep = 32;
constexpr int kHeightPerStep = 24;  // 3/4 of a step

}  // namespace

ScreenSize FitTo4By3(int width, std::optional<int> height) {
  // Integer division comes first: width 1000 is 31 steps, giving 992 x 744.
  ScreenSize fitted{width / kStep * kStep, width / kStep * kHeightPerStep};
  if (height && *height < fitted.height) {
    // With width 1000 and height 500, 500 is below 744, so the height becomes 480 and the width
    // 640. The width need not be a multiple of 32: height 512 gives 682.
    fitted.height = *height / kStep * kStep;
    fitted.width = fitted.height * 4 / 3;
  }
  return fitted;
}

std::optional<int> IndexOfSize(std::span<const ScreenSize> table, ScreenSize size) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] == size) return static_cast<int>(i);
  return std::nullopt;
}

std::string_view DepthName(uint32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 8: return "paletized";
    case 16: return "high color";
    case 24: return "true color (24 bits)";
    case 32: return "true color (32 bits)";
    default: return {};
  }
}

}  // namespace display_config
