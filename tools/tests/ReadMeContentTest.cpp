/*
 * Has the generator write both read-me files into a temporary folder, then reads them back as raw
 * bytes to check their line ends and letter encoding.
 */
#include "tools/basegen/ReadMeContent.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(ReadMeContentTest, BothFilesAreWindows1252WithCrLfLines) {
  test_support::TempFolder temp;
  std::string error;
  ASSERT_TRUE(basegen::WriteReadMeFiles(temp.Path(), &error)) << error;
  for (const char* name : {"README_UK.TXT", "README_FR.TXT"}) {
    const auto bytes = platform::fs::ReadWholeFile(temp / name);
    ASSERT_TRUE(bytes && !bytes->empty()) << name;
    EXPECT_EQ(bytes->back(), '\n') << name;
    for (size_t i = 0; i < bytes->size(); ++i) {
      // The i > 0 test comes first, so a line feed opening the file fails the check instead of
      // indexing before the start.
      if ((*bytes)[i] == '\n') EXPECT_TRUE(i > 0 && (*bytes)[i - 1] == '\r') << name << " at " << i;
      // Windows-1252 letters stand alone: no UTF-8 lead byte (0xC2-0xF4) followed by a continuation.
      if (i + 1 < bytes->size() && (*bytes)[i] >= 0xC2 && (*bytes)[i] <= 0xF4)
        EXPECT_FALSE(((*bytes)[i + 1] & 0xC0) == 0x80) << name << " at " << i;
    }
  }
  const auto french = platform::fs::ReadWholeFile(temp / "README_FR.TXT");
  // In UTF-8 the letter would be the pair 0xC3 0xA9, which holds no 0xE9.
  EXPECT_NE(std::find(french->begin(), french->end(), 0xE9), french->end()) << "e acute as one byte";
}

}  // namespace
