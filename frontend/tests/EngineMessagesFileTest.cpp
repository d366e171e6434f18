// The reader of the race-message overlay's help file: a whole file, items that cannot be read
// keeping their defaults (a 5000-character name among them), line ends and long lines.
#include "frontend/detail/EngineMessagesFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using frontend::detail::EngineMessages;
using frontend::detail::HelpLine;

// The span borrows the bytes of text for the length of the call and carries their count, so the
// reader gets no closing NUL to stop at.
EngineMessages ReadMessagesText(const std::string& text) {
  return frontend::detail::ReadEngineMessages(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Checks a line's font record against a freshly made HelpLine. The text is left out because it is
// read from its own line and can be good when the font record is not.
void ExpectDefaultFont(const HelpLine& line, const char* name) {
  const HelpLine defaults;
  EXPECT_EQ(line.font, defaults.font) << name;
  EXPECT_EQ(line.glyphWidth, defaults.glyphWidth) << name;
  EXPECT_EQ(line.blankWidth, defaults.blankWidth) << name;
  EXPECT_EQ(line.colour, defaults.colour) << name;
}

TEST(EngineMessagesFileTest, AWholeFileGivesBothHelpLinesAndTheirFonts) {
  // The file is one height, then two pairs of a font line and a text line. A font line holds the
  // name, glyph width, glyph height, spacing, blank width and four colour values: the first has
  // spacing 10 and blank width 70, the second -5 and 30.
  const EngineMessages file = ReadMessagesText(
      "60\r\nTYPO_QL_blanc 16 18 10 70 255 255 255 200\r\nF1 : KEYS   ESC : MENU\r\n"
      "FujiyamaLight 20 22 -5 30 255 200 0 255\r\n   ARROWS : HELM\r\n");
  EXPECT_EQ(file.helpY, 60);
  EXPECT_EQ(file.lines[0].font, "TYPO_QL_blanc");
  EXPECT_EQ(file.lines[0].glyphWidth, 16);
  EXPECT_EQ(file.lines[0].glyphHeight, 18);
  EXPECT_EQ(file.lines[0].colour, (std::array<int, 4>{255, 255, 255, 200}));
  EXPECT_EQ(file.lines[0].text, "F1 : KEYS   ESC : MENU\n") << "its line feed kept, the carriage return dropped";
  EXPECT_EQ(file.lines[1].font, "FujiyamaLight");
  EXPECT_EQ(file.lines[1].spacing, -5);
  EXPECT_EQ(file.lines[1].blankWidth, 30);
  EXPECT_EQ(file.lines[1].text, "ARROWS : HELM\n") << "leading blanks skipped";
}

TEST(EngineMessagesFileTest, ItemsThatCannotBeReadKeepTheirDefaults) {
  // The eight numbers after the long name are valid, yet none may be kept: a font line counts as a
  // whole or not at all. The reader must still go past that whole line, or "first text" would not
  // land in lines[0].
  const EngineMessages longName =
      ReadMessagesText("12\n" + std::string(5000, 'X') + " 1 2 3 4 5 6 7 8\nfirst text\n" + "FONT 1 2 3 4 5 6 7 8\nsecond text\n");
  EXPECT_EQ(longName.helpY, 12);
  ExpectDefaultFont(longName.lines[0], "a 5000-character name");
  EXPECT_EQ(longName.lines[0].text, "first text\n");
  EXPECT_EQ(longName.lines[1].font, "FONT") << "the next record read as ever";
  EXPECT_EQ(longName.lines[1].colour, (std::array<int, 4>{5, 6, 7, 8}));

  // FONT, 1 and 2 come before the bad word and still must not stick, so values can only be stored
  // once the whole font line has been read.
  const EngineMessages broken = ReadMessagesText("no number\nFONT 1 2 three 4 5 6 7 8\ntext\n");
  EXPECT_EQ(broken.helpY, 50);
  ExpectDefaultFont(broken.lines[0], "a word for a value");
  EXPECT_EQ(broken.lines[0].text, "text\n");
  ExpectDefaultFont(broken.lines[1], "nothing left");
  // The input ends after the first pair, which leaves the second with an empty text and no line
  // feed.
  EXPECT_EQ(broken.lines[1].text, "");

  const EngineMessages empty = ReadMessagesText("");
  EXPECT_EQ(empty.helpY, 50);
  ExpectDefaultFont(empty.lines[1], "an empty file");
}

// The blank glyph's width is a share of its cell: a font line with one outside 0-100 is wrong.
TEST(EngineMessagesFileTest, ABlankWidthOutside0To100KeepsTheDefaultFontLine) {
  struct Case {
    int blankWidth;
    bool read;
  };
  // The cases sit on both sides of each limit: 0 and 100 are accepted, -1 and 101 are not. The
  // largest int checks that a huge value is refused as well and not cut down to 100.
  for (const Case& c :
       {Case{0, true}, Case{100, true}, Case{101, false}, Case{150, false}, Case{-1, false}, Case{2147483647, false}}) {
    SCOPED_TRACE(c.blankWidth);
    const EngineMessages file = ReadMessagesText("50\nFONT 16 16 10 " + std::to_string(c.blankWidth) +
                                                 " 1 2 3 4\ntext\nG 1 1 1 1 1 1 1 1\nlast\n");
    if (c.read) {
      EXPECT_EQ(file.lines[0].font, "FONT");
      EXPECT_EQ(file.lines[0].blankWidth, c.blankWidth);
    } else {
      ExpectDefaultFont(file.lines[0], "a blank width outside 0-100");
    }
    EXPECT_EQ(file.lines[0].text, "text\n");
    EXPECT_EQ(file.lines[1].font, "G") << "the next record read as ever";
  }
}

TEST(EngineMessagesFileTest, ALongLineIsCutAndValuesStopAtTheirLimits) {
  // Numbers too large for an int stop at its limits and still count as read, so the font line
  // holding one is kept.
  const EngineMessages file =
      ReadMessagesText("99999999999\nF -99999999999 2 3 4 5 6 7 8\n" + std::string(3000, 'y') + "\nG 1 1 1 1 1 1 1 1\nlast");
  EXPECT_EQ(file.helpY, 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so its negative cannot be
  // written directly as one.
  EXPECT_EQ(file.lines[0].glyphWidth, -2147483647 - 1);
  // Of the 3000 characters 1023 are kept, without a line feed. The other 1977 must be consumed
  // too, or they would be taken for the next font line in place of G.
  EXPECT_EQ(file.lines[0].text, std::string(1023, 'y')) << "the rest of the line skipped";
  EXPECT_EQ(file.lines[1].font, "G");
  // The last line has no line feed in the file, so none is added.
  EXPECT_EQ(file.lines[1].text, "last");
}

}  // namespace
