// EngineMessagesFile: the reader of "Messages_Moteur.cfg", the race-message overlay's two help
// lines with their fonts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace frontend::detail {

// One help line: its font texture's name, glyph width and height (virtual pixels), letter spacing
// and the blank glyph's width (hundredths of a cell), colour (0-255), and its text.
struct HelpLine {
  std::string font = "TYPO_QL_blanc";
  int glyphWidth = 32;
  int glyphHeight = 32;
  int spacing = 10;
  int blankWidth = 70;
  std::array<int, 4> colour{255, 80, 0, 255};
  std::string text;
};

struct EngineMessages {
  // The top of the first help line (virtual pixels).
  int helpY = 50;
  std::array<HelpLine, 2> lines;
};

// A font name is at most this long; a text line at most this long (the rest of a longer line is
// skipped).
inline constexpr std::size_t kMaxFontName = 255;
inline constexpr std::size_t kMaxHelpText = 1023;

// The file: a first line with helpY, then per help line a line with the font name and eight
// integers (width, height, spacing, blank width, red, green, blue, alpha) and a line of text.
// Integers are read as "%d" does (white space, a sign, digits; a value beyond the int range stops
// at its limit); white space after every item, line ends included, is skipped, so a text starts at
// its first character that is not white space and keeps its line feed (a carriage return before it
// is dropped). An item that cannot be read keeps its default and reading goes on after its line:
// helpY 50; a font line with a missing or wrong value, a blank width outside 0-100 or a name
// longer than kMaxFontName keeps the whole default font line. A missing text line is empty.
EngineMessages ReadEngineMessages(std::span<const std::uint8_t> data);

}  // namespace frontend::detail
