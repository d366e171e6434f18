// Windows-1252 text: capitals by the fixed table (accented letters too, whatever the locale), and
// UTF-8 for boxes and the log.
#include "frontend/Cp1252.h"

#include <gtest/gtest.h>

namespace {

using frontend::CodePointOfCp1252;
using frontend::UpperCopy;
using frontend::Utf8FromCp1252;

TEST(Cp1252Test, CapitalsComeFromTheFixedTable) {
  struct Case {
    const char* text;
    const char* upper;
  };
  // Most accented letters drop by 0x20 (E9 to C9), but 9A, 9C and 9E drop by 0x10 and FF goes to
  // 9F, so no single offset would do. F7, DF and B5 have no capital in this code page and must
  // come back unchanged.
  for (const Case& c :
       {Case{"abc xyz 09_-!", "ABC XYZ 09_-!"}, Case{"\xE9t\xE9 \xE0 No\xEBl", "\xC9T\xC9 \xC0 NO\xCBL"},
        Case{"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"}, Case{"\xF7\xDF\xB5", "\xF7\xDF\xB5"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UpperCopy(c.text), c.upper);
  }
}

TEST(Cp1252Test, TextLeavesAsUtf8) {
  // The literal is split because a hex escape takes in every hex digit after it: the 4 would join
  // B0.
  EXPECT_EQ(Utf8FromCp1252("Line n\xB0"
                           "4 : "),
            "Line n\xC2\xB0"
            "4 : ");
  EXPECT_EQ(Utf8FromCp1252("\x80 \xE9"), "\xE2\x82\xAC \xC3\xA9");
  EXPECT_EQ(Utf8FromCp1252("\x81"), "\xEF\xBF\xBD") << "an unassigned byte";
  // The length is given because a plain C string would end at the NUL, which has to pass through
  // as one byte.
  EXPECT_EQ(Utf8FromCp1252(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp1252Test, EachByteHasItsCharacter) {
  EXPECT_EQ(CodePointOfCp1252('A'), U'A');
  EXPECT_EQ(CodePointOfCp1252(0x80), U'\u20AC');
  EXPECT_EQ(CodePointOfCp1252(0x9C), U'\u0153');
  EXPECT_EQ(CodePointOfCp1252(0xE9), U'\u00E9');
  EXPECT_EQ(CodePointOfCp1252(0x8D), 0u) << "unassigned";
}

}  // namespace
