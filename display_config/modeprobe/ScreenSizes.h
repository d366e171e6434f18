// ScreenSizes: the window and screen sizes the chooser's pages offer: the 4:3 rounding of a window
// size, the size tables of the Glide and OpenGL pages and the names of colour depths.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace display_config {

struct ScreenSize {
  int width = 0;
  int height = 0;

  bool operator==(const ScreenSize&) const = default;
};

// The width rounded down to a multiple of 32 with the height of 4:3 at the original width
// ((width / 32) x 24); when a smaller height is given, that height rounded down to a multiple of
// 32 with its 4:3 width instead.
ScreenSize FitTo4By3(int width, std::optional<int> height = std::nullopt);

inline constexpr std::array<ScreenSize, 16> kGlideSizes{{
    {320, 200},
    {320, 240},
    {400, 256},
    {400, 300},
    {512, 256},
    {512, 384},
    {640, 200},
    {640, 350},
    {640, 400},
    {640, 480},
    {800, 600},
    {856, 480},
    {960, 720},
    {1024, 768},
    {1280, 1024},
    {1600, 1200},
}};
inline constexpr std::array<ScreenSize, 7> kOpenGLSizes{{
    {320, 240},
    {512, 384},
    {640, 480},
    {800, 600},
    {1024, 768},
    {1280, 960},
    {1600, 1200},
}};

// The index of `size` in `table`; nullopt when it is not there.
std::optional<int> IndexOfSize(std::span<const ScreenSize> table, ScreenSize size);

// "paletized" (8), "high color" (16), "true color (24 bits)", "true color (32 bits)"; empty for any
// other depth.
std::string_view DepthName(uint32_t bitsPerPixel);

}  // namespace display_config
