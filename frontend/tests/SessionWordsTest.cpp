// The network session's words: the site and flags packed little-endian, unpacked, and a peer's site
// name accepted only when it names a site folder of the start folder.
#include "frontend/detail/SessionWords.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempFolder.h"

namespace {

using frontend::detail::JoinedSiteComposite;
using frontend::detail::PackSessionWords;
using frontend::detail::SessionWords;
using frontend::detail::UnpackFlags;
using frontend::detail::UnpackSiteName;

// The word's four bytes in memory order.
std::string WordBytes(std::uint32_t word) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
  return bytes;
}

TEST(SessionWordsTest, TheSiteTravelsInThreeWordsBehindItsLengthAndFlags) {
  const SessionWords words = PackSessionWords("AUCKLAND2", 0x13);
  EXPECT_EQ(words[0], 0x0913u);
  EXPECT_EQ(WordBytes(words[1]), "AUCK");
  EXPECT_EQ(WordBytes(words[2]), "LAND");
  EXPECT_EQ(WordBytes(words[3]), std::string("2\0\0\0", 4));
  EXPECT_EQ(UnpackSiteName(words), "AUCKLAND2");
  EXPECT_EQ(UnpackFlags(words), 0x13);
  const SessionWords longer = PackSessionWords("ABCDEFGHIJKLMNOP", 1);
  EXPECT_EQ(longer[0] >> 8, 16u) << "the whole length is told";
  EXPECT_EQ(UnpackSiteName(longer), "ABCDEFGHIJKL") << "twelve characters travel";
  EXPECT_EQ(UnpackSiteName(SessionWords{}), "");
}

TEST(SessionWordsTest, AJoinerAcceptsOnlyTheNameOfASiteFolderOfItsOwn) {
  test_support::TempFolder start;
  std::filesystem::create_directories(start.Path() / "BaseAuckland2" / "composite");
  std::filesystem::create_directories(start.Path() / "x");
  EXPECT_EQ(JoinedSiteComposite("AUCKLAND2", start.Path()), "BaseAUCKLAND2\\Composite\\AUCKLAND2.qrn")
      << "the folder found without case";
  for (const char* refused : {"..\\x", "../x", "", "TUTORIAL", "AUCK LAND2", "AUCKLAND2\\..", "ABCDEFGHIJKLM"}) {
    EXPECT_EQ(JoinedSiteComposite(refused, start.Path()), std::nullopt) << refused;
  }
}

}  // namespace
