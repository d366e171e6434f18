// AtlasFile: the reader of a texture atlas's side file (extension "cuv"): a flat run of tokens in
// groups of five, a sub-texture's name and its pixel rectangle.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace frontend::detail {

// A sub-texture's pixel rectangle; right and bottom are inclusive.
struct AtlasRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// Names are at most this long; a longer name token never matches.
inline constexpr std::size_t kMaxSubTextureName = 255;

// The rectangle of the first group whose name token equals `name` (bytes, case-sensitive);
// nullopt when no complete group has it. Tokens are separated by runs of blanks, commas, tabs and
// line feeds, and a NUL byte ends the data, so a carriage return stays on its token. Token 5k is
// a name, tokens 5k+1 to 5k+4 left, top, right and bottom, each read as a C decimal conversion
// does: white space, a sign, digits, and whatever follows ignored; no digits give 0, and values
// beyond 32 bits stop at the nearest 32-bit limit.
std::optional<AtlasRect> FindAtlasRect(std::span<const std::uint8_t> data, std::string_view name);

}  // namespace frontend::detail
