// Tests of the Direct3D module's record text: its exact lines, reading by position part by part,
// option names matched without case and written in the table's spelling, and option counts out
// of range.
#include <gtest/gtest.h>

#include <string>

#include "framework/io/TessalyRecord.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace framework;
using test_support::TempFolder;

// The six lines that FullScreenRecord() formats to. Tests append an option count and option lines
// to it, so the two must be changed together.
const std::string kHead =
    "DDrawDevice=0\r\nFullScreen=1\r\nWidth=800\r\nHeight=600\r\nColorDepth=16\r\nD3dDriver=1\r\n";

TessalyRecord FullScreenRecord() {
  TessalyRecord record;
  record.ddrawDevice = 0;
  record.fullScreen = 1;
  record.width = 800;
  record.height = 600;
  record.colorDepth = 16;
  record.d3dDriver = 1;
  return record;
}

TEST(TessalyRecordTest, TheRecordListsItsFieldsAndOneLinePerOption) {
  TessalyRecord record = FullScreenRecord();
  // Any value other than zero is written as 1, so the text still begins with kHead although the
  // field holds 7.
  record.fullScreen = 7;
  // Each entry is an option number and its two flags, written as Y or N around an underscore.
  // Option 2 appears twice to show that order and duplicates are kept, not merged.
  record.options = {{2, true, false}, {8, true, true}, {2, false, true}};
  EXPECT_EQ(FormatTessalyRecord(record), kHead +
                                             "NbRenderOptions=3\r\n"
                                             "ZBuffering=Y_N\r\n"
                                             "Rendering in true color mode=Y_Y\r\n"
                                             "ZBuffering=N_Y\r\n");
  // An untouched record has 255 for both the device and the driver, and zero for the rest. The
  // option count line is written even when no option follows.
  TessalyRecord windowed;
  EXPECT_EQ(FormatTessalyRecord(windowed),
            "DDrawDevice=255\r\nFullScreen=0\r\nWidth=0\r\nHeight=0\r\nColorDepth=0\r\nD3dDriver=255\r\n"
            "NbRenderOptions=0\r\n");
}

TEST(TessalyRecordTest, AWrittenRecordReadsBackWhole) {
  TessalyRecord record = FullScreenRecord();
  // Covers every option number, and the two remainders vary the flags independently: numbers 0 to
  // 3 already give Y_Y, N_N, Y_N and N_Y.
  for (uint32_t number = 0; number < kRenderOptionCount; ++number)
    record.options.push_back({number, number % 2 == 0, number % 3 == 0});
  const TessalyRecordRead read = ParseTessalyRecord(FormatTessalyRecord(record));
  EXPECT_EQ(read.reached, TessalyRecordPart::kAll);
  EXPECT_EQ(read.record, record);
}

TEST(TessalyRecordTest, OptionNamesMatchWithoutCaseAndTakeTheTablesSpelling) {
  // Both names differ in case from the table, and the last line has no line break. Parsing stores
  // only the numbers 2 and 10, which is why writing the record again restores the table's
  // spelling.
  const TessalyRecordRead read = ParseTessalyRecord(kHead + "NbRenderOptions=2\nzbuffering=Y_N\nALPHA BLENDING=N_Y");
  ASSERT_EQ(read.reached, TessalyRecordPart::kAll);
  EXPECT_EQ(read.record.options, (std::vector<RenderOptionLine>{{2, true, false}, {10, false, true}}));
  EXPECT_EQ(FormatTessalyRecord(read.record), kHead + "NbRenderOptions=2\r\nZBuffering=Y_N\r\nAlpha blending=N_Y\r\n");
}

TEST(TessalyRecordTest, FlagsAreReadFromTheirPlaceAfterTheEqualsSign) {
  // The flags are the first and third characters after '='. The one between them is not checked,
  // so "YxY" reads like "Y_Y". Only a capital Y sets a flag, and a character missing from a short
  // line counts as not set.
  const struct {
    std::string line;
    RenderOptionLine option;
  } cases[] = {
      {"Dithering=Y_Y", {6, true, true}}, {"Dithering=YxY", {6, true, true}}, {"Dithering=y_y", {6, false, false}},
      {"Dithering=Y", {6, true, false}},  {"Dithering=", {6, false, false}},  {"Dithering=N_Y\r\n", {6, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const TessalyRecordRead read = ParseTessalyRecord(kHead + "NbRenderOptions=1\n" + c.line);
    ASSERT_EQ(read.reached, TessalyRecordPart::kAll);
    // Checked with ASSERT because the next line indexes the list, which would be out of bounds if
    // it were empty.
    ASSERT_EQ(read.record.options.size(), 1u);
    EXPECT_EQ(read.record.options[0], c.option);
  }
}

TEST(TessalyRecordTest, AFailedReadSaysWhichPartsWereReadWhole) {
  const struct {
    const char* name;
    std::string text;
    TessalyRecordPart reached;
    // The number of options kept, which can be above zero although `reached` stays at kDriver:
    // with an unknown second option, the first one read remains in the record. Callers that need a
    // complete list must check for kAll.
    size_t options;
  } cases[] = {
      {"empty", "", TessalyRecordPart::kNothing, 0},
      {"device only", "DDrawDevice=0\nFullScreen=1\n", TessalyRecordPart::kDevice, 0},
      {"no driver", "DDrawDevice=0\nFullScreen=1\nWidth=8\nHeight=6\nColorDepth=1\n", TessalyRecordPart::kScreen, 0},
      {"no option count", kHead, TessalyRecordPart::kDriver, 0},
      {"count above twelve", kHead + "NbRenderOptions=20\n" + std::string(20 * 15, 'x'), TessalyRecordPart::kDriver, 0},
      {"negative count", kHead + "NbRenderOptions=-1\nZBuffering=Y_N\n", TessalyRecordPart::kDriver, 0},
      {"unknown option", kHead + "NbRenderOptions=2\nZBuffering=Y_N\nFog=Y_N\n", TessalyRecordPart::kDriver, 1},
      {"option without '='", kHead + "NbRenderOptions=1\nZBuffering Y_N\n", TessalyRecordPart::kDriver, 0},
      {"fewer options than counted", kHead + "NbRenderOptions=3\nGouraud=Y_N\n", TessalyRecordPart::kDriver, 1},
      {"twelve options",
       kHead + "NbRenderOptions=12\n" +
           [] {
             // Twelve options are accepted, even when all of them name the same one.
             std::string lines;
             for (int i = 0; i < 12; ++i) lines += "Gouraud=Y_N\n";
             return lines;
           }(),
       TessalyRecordPart::kAll, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TessalyRecordRead read = ParseTessalyRecord(c.text);
    EXPECT_EQ(read.reached, c.reached);
    EXPECT_EQ(read.record.options.size(), c.options);
  }
}

TEST(TessalyRecordTest, NbRenderOptionsOf20ListsNoOption) {
  std::string text = kHead + "NbRenderOptions=20\n";
  // Twenty valid option lines follow, so the empty list can only come from the count itself being
  // refused, not from a line that failed to parse.
  for (int i = 0; i < 20; ++i) text += "Texturing=Y_N\n";
  const TessalyRecordRead read = ParseTessalyRecord(text);
  EXPECT_EQ(read.reached, TessalyRecordPart::kDriver);
  EXPECT_TRUE(read.record.options.empty());
}

TEST(TessalyRecordTest, FilesAreWrittenWholeOrNotAtAll) {
  TempFolder folder;
  TessalyRecord record = FullScreenRecord();
  record.options = {{11, true, false}};
  ASSERT_TRUE(WriteTessalyRecord(folder / "D3DCfg.txt", record));
  // The optional is empty only when there is no file to read; a file cut short would still give a
  // value, with `reached` telling how far the reading got.
  const std::optional<TessalyRecordRead> read = ReadTessalyRecord(folder / "D3DCfg.txt");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->reached, TessalyRecordPart::kAll);
  EXPECT_EQ(read->record, record);
  EXPECT_FALSE(ReadTessalyRecord(folder / "WindCfg.txt").has_value());
  // As with the screen record, a missing parent folder makes the write fail and is not created.
  EXPECT_FALSE(WriteTessalyRecord(folder / "missing" / "FullCfg.txt", record));
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

}  // namespace
