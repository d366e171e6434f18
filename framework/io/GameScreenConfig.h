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

// The record's first line is read and ignored; then width, height and colour depth are taken from
// the next lines in turn, by position (names unchecked), each only when its line has "="; reading
// stops at the first line without one.
GameScreenConfig ParseGameScreenConfig(std::string_view bytes);
// ParseGameScreenConfig of the file; the defaults when it cannot be opened.
GameScreenConfig ReadGameScreenConfig(const std::filesystem::path& path);

}  // namespace framework
