/*
 * Builds small SZDD files in memory and checks that they expand to the right bytes, that other
 * data passes through untouched and that damaged files are refused. The cases share one body that
 * expands to nine bytes, so the length stated in the header decides whether a file is sound. The
 * last case does the same with files on disk.
 */
#include "platform/lz/LzExpand.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// An SZDD file: the magic, the compression mode 'A', the missing last letter, the stated length,
// then the LZSS body as given.
Bytes Szdd(uint32_t statedLength, const Bytes& body) {
  Bytes file = BytesOf("SZDD\x88\xf0\x27\x33");
  file.push_back('A');
  file.push_back('l');
  // Lowest byte first: 9 is written as 09 00 00 00.
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(statedLength >> (8 * i)));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// "ABC" as literals (flag bits 1), then one match (flag bit 0) of 6 bytes from ring position
// 4080, where the first literal was written.
const Bytes kRepeatBody{0x07, 'A', 'B', 'C', 0xF0, 0xF3};

TEST(LzExpandTest, ExpandsLiteralsAndOverlappingMatches) {
  // The match has three bytes behind it but copies six, so its second half reads what its first
  // half has just written.
  EXPECT_EQ(platform::lz::ExpandBytes(Szdd(9, kRepeatBody)), BytesOf("ABCABCABC"));
}

TEST(LzExpandTest, DataThatIsNotCompressedComesBackUnchanged) {
  for (const Bytes& plain : {Bytes{}, BytesOf("MZ plain program"), BytesOf("SZDD but not the magic")})
    EXPECT_EQ(platform::lz::ExpandBytes(plain), plain);
}

TEST(LzExpandTest, BrokenCompressedDataIsRefused) {
  // The body gives 3 + 6 = 9 bytes: a stated 12 is never reached, and a stated 5 is passed inside
  // the match.
  EXPECT_FALSE(platform::lz::ExpandBytes(Szdd(12, kRepeatBody))) << "shorter than stated";
  EXPECT_FALSE(platform::lz::ExpandBytes(Szdd(5, kRepeatBody))) << "longer than stated";
  EXPECT_FALSE(platform::lz::ExpandBytes(Szdd(0xFFFFFFF0u, kRepeatBody))) << "stated beyond the limit";
  Bytes header = Szdd(9, kRepeatBody);
  // Ten bytes hold the magic, the mode and the letter, but none of the four length bytes.
  header.resize(10);
  EXPECT_FALSE(platform::lz::ExpandBytes(header)) << "a cut header";
}

TEST(LzExpandTest, ExpandFileReplacesTheTargetOnlyWhenTheSourceIsSound) {
  test_support::TempFolder temp;
  const std::filesystem::path source = temp / "npqrn.dl_";
  const std::filesystem::path target = temp / "Plugins" / "npqrn.dll";
  std::filesystem::create_directories(target.parent_path());
  ASSERT_TRUE(platform::fs::WriteFileAtomic(source, Szdd(9, kRepeatBody)));
  ASSERT_TRUE(platform::lz::ExpandFile(source, target));
  EXPECT_EQ(platform::fs::ReadWholeFile(target), BytesOf("ABCABCABC"));
  ASSERT_TRUE(platform::fs::WriteFileAtomic(source, Szdd(12, kRepeatBody)));
  EXPECT_FALSE(platform::lz::ExpandFile(source, target));
  EXPECT_EQ(platform::fs::ReadWholeFile(target), BytesOf("ABCABCABC")) << "the old target stays whole";
  EXPECT_FALSE(platform::lz::ExpandFile(temp / "missing", temp / "other"));
  EXPECT_FALSE(std::filesystem::exists(temp / "other"));
}

}  // namespace
