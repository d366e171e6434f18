// GameScreenConfig: the game's reading of "OpenCfg.txt" when it opens its render window: drawing
// width, height and colour depth.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace framework {

// The render window's screen: 800 x 600 at 16 bits per pixel unless the file says otherwise.
struct GameScreenConfig {
  int32_t width = 800;
  int32_t height = 600;
  int32_t colorDepth = 16;

  bool operator==(const GameScreenConfig&) const = default;
};

// Reads up to four lines by position (names unchecked): the first line's value is read and
// ignored (the game always runs in a window), then width, height and colour depth in turn.
// Reading stops at the first line that is missing or has no "="; values read before it are kept.
GameScreenConfig ParseGameScreenConfig(std::string_view bytes);
// ParseGameScreenConfig of the file; the defaults when it cannot be opened.
GameScreenConfig ReadGameScreenConfig(const std::filesystem::path& path);

}  // namespace framework
