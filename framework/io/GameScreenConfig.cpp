// GameScreenConfig: the game side's positional reading of the screen record.
#include "framework/io/GameScreenConfig.h"

#include <array>
#include <optional>

#include "framework/io/ConfigLineReader.h"
#include "framework/io/detail/ConfigFileIo.h"

namespace framework {

// Takes the screen settings for the render window from the record's text by line position,
// starting from the defaults and overwriting one field per line read. The file reader hands its
// bytes to the parser, or returns plain defaults when there are none.
GameScreenConfig ParseGameScreenConfig(std::string_view bytes) {
  GameScreenConfig config;
  ConfigLineReader reader(bytes);
  // The first value only moves the reader on to the width line.
  if (!reader.NextValue()) return config;
  for (int32_t GameScreenConfig::*field :
       std::array{&GameScreenConfig::width, &GameScreenConfig::height, &GameScreenConfig::colorDepth}) {
    const std::optional<int32_t> value = reader.NextValue();
    // With only two value lines, width changes and height and depth stay 600 and 16.
    if (!value) break;
    config.*field = *value;
  }
  return config;
}

GameScreenConfig ReadGameScreenConfig(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = detail::ReadConfigFile(path);
  return bytes ? ParseGameScreenConfig(*bytes) : GameScreenConfig();
}

}  // namespace framework
