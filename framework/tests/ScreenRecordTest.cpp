// Tests of the screen record: its exact bytes, the modules' positional reading that keeps what it
// read before a missing line, and the game's reading of "OpenCfg.txt" with its defaults.
#include <gtest/gtest.h>

#include <string>

#include "framework/io/GameScreenConfig.h"
#include "framework/io/ScreenRecord.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace framework;
using test_support::TempFolder;

// A record without its ColorDepth line, used wherever a short file must fall back to an earlier or
// default depth.
constexpr std::string_view kThreeLines = "FullScreen=1\r\nWidth=1024\r\nHeight=768\r\n";

TEST(ScreenRecordTest, TheRecordIsFourCrlfLinesInOrder) {
  EXPECT_EQ(FormatScreenRecord({0, 800, 600, 16}), "FullScreen=0\r\nWidth=800\r\nHeight=600\r\nColorDepth=16\r\n");
  // Numbers are written as they are, without a range check, so a negative width appears in the
  // text.
  EXPECT_EQ(FormatScreenRecord({1, -5, 0, 32}), "FullScreen=1\r\nWidth=-5\r\nHeight=0\r\nColorDepth=32\r\n");
}

TEST(ScreenRecordTest, AllFourLinesReadByPositionWithEitherLineEnd) {
  // The second text shows that the names before '=' are ignored and only the line's position
  // counts. It also ends without a line break, which must not lose the last value.
  for (const std::string_view text :
       {"FullScreen=1\r\nWidth=640\r\nHeight=480\r\nColorDepth=24\r\n", "A=1\nB=640\nC=480\nD=24"}) {
    ScreenRecord record{0, 800, 600, 16};
    EXPECT_TRUE(ParseScreenRecord(text, &record)) << text;
    EXPECT_EQ(record, (ScreenRecord{1, 640, 480, 24}));
  }
}

TEST(ScreenRecordTest, AThreeLineRecordFailsButKeepsTheValuesItRead) {
  ScreenRecord record{0, 800, 600, 16};
  EXPECT_FALSE(ParseScreenRecord(kThreeLines, &record));
  // The first three values replace the old ones, while the depth keeps the 16 it had before the
  // call. A false result therefore does not mean the record is unchanged.
  EXPECT_EQ(record, (ScreenRecord{1, 1024, 768, 16}));

  record = {0, 800, 600, 16};
  // The second line has no '=', so only the first value is taken. The valid Height and ColorDepth
  // lines after it are not reached, and 600 and 16 remain.
  EXPECT_FALSE(ParseScreenRecord("FullScreen=1\nWidth 1024\nHeight=768\nColorDepth=8\n", &record));
  EXPECT_EQ(record, (ScreenRecord{1, 800, 600, 16})) << "reading stops at the line without '='";
}

TEST(ScreenRecordTest, FilesAreWrittenWholeOrNotAtAll) {
  TempFolder folder;
  ASSERT_TRUE(WriteScreenRecord(folder / "OpenCfg.txt", {0, 800, 600, 16}));
  ScreenRecord record;
  EXPECT_EQ(ReadScreenRecord(folder / "OpenCfg.txt", &record), ScreenRecordRead::kComplete);
  EXPECT_EQ(record, (ScreenRecord{0, 800, 600, 16}));

  std::string error;
  // Writing does not create the parent folder. It fails, fills in the error text and leaves
  // nothing behind on disk.
  EXPECT_FALSE(WriteScreenRecord(folder / "missing" / "OpenCfg.txt", {0, 1, 2, 3}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

  // Unusual starting values make any write to the record visible. A missing file must leave all
  // four alone, and it is reported apart from a file that exists but is short.
  record = {7, 7, 7, 7};
  EXPECT_EQ(ReadScreenRecord(folder / "GlideCfg.txt", &record), ScreenRecordRead::kMissing);
  EXPECT_EQ(record, (ScreenRecord{7, 7, 7, 7}));
  ASSERT_TRUE(platform::fs::WriteFileAtomic(folder / "GlideCfg.txt", kThreeLines));
  EXPECT_EQ(ReadScreenRecord(folder / "GlideCfg.txt", &record), ScreenRecordRead::kIncomplete);
}

TEST(GameScreenConfigTest, TheGameTakesSizeAndDepthByPositionWithItsDefaultsForTheRest) {
  // The first line is skipped over but must still hold an '=': "FullScreen=junk" passes, while
  // "junk" stops the reading at once and leaves 800, 600 and 16. Each later value replaces its
  // default only if all lines before it could be read, so "Height 480" keeps both the default
  // height and the default depth.
  const struct {
    const char* name;
    std::string_view text;
    GameScreenConfig config;
  } cases[] = {
      {"full record", "FullScreen=1\r\nWidth=1024\r\nHeight=768\r\nColorDepth=32\r\n", {1024, 768, 32}},
      {"three lines keep depth 16", kThreeLines, {1024, 768, 16}},
      {"third line named Width", "FullScreen=0\nWidth=640\nWidth=480\nColorDepth=16\n", {640, 480, 16}},
      {"first line without '='", "junk\nWidth=640\nHeight=480\n", {800, 600, 16}},
      {"full-screen value ignored", "FullScreen=junk\nWidth=640\nHeight=480\n", {640, 480, 16}},
      {"stops at a line without '='", "FullScreen=0\nWidth=640\nHeight 480\nColorDepth=8\n", {640, 600, 16}},
      {"empty", "", {800, 600, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseGameScreenConfig(c.text), c.config);
  }
}

TEST(GameScreenConfigTest, AMissingFileGivesTheDefaults) {
  TempFolder folder;
  EXPECT_EQ(ReadGameScreenConfig(folder / "OpenCfg.txt"), GameScreenConfig());
  // The file is written in lower case and read back in mixed case, so the lookup must ignore case
  // even where the file system does not.
  ASSERT_TRUE(platform::fs::WriteFileAtomic(folder / "opencfg.txt", kThreeLines));
  EXPECT_EQ(ReadGameScreenConfig(folder / "OpenCfg.txt"), (GameScreenConfig{1024, 768, 16})) << "found without case";
}

}  // namespace
