// Tests of the log unit: the three lines of a failure with one sequence number, their exact text,
// result names, the folder reset and the last error text while disabled.
#include "display_config/log/TraceLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "display_config/log/DxResultNames.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace display_config;
namespace stdfs = std::filesystem;

// A source path as the Direct3D module passes it: the head starts behind "airy\".
constexpr const char* kMyD3d = "D:\\Projets\\Tessalairy\\Tessaly\\MyD3d.cpp";

// Each test logs into a folder of its own that SetUp has just reset, so numbering starts at 1 and
// no log file exists yet. A failure goes to three files: one named after the source file,
// TRACE.LOG and ERRORS.LOG, while a plain trace goes to the first two only. The tests compare
// these files as whole text, so a changed width, space or line end shows up at once.
class TraceLogTest : public ::testing::Test {
 protected:
  void SetUp() override { m_log.LogResetFolder(m_logs.string()); }

  // A missing file reads as "<missing>", so a comparison fails with a telling text instead of
  // using an empty optional.
  std::string Read(const std::string& name) const {
    const auto bytes = platform::fs::ReadWholeFile(m_logs / name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : platform::fs::ListFolder(m_logs)) names.push_back(entry.name);
    return names;
  }

  test_support::TempFolder m_temp;
  // Built from m_temp, so it has to stay declared after it.
  stdfs::path m_logs = m_temp / "Logs" / "d3d";
  TraceLog m_log;
};

TEST_F(TraceLogTest, AFailureWritesThreeLinesWithOneSequenceNumber) {
  constexpr int32_t kWasStillDrawing = static_cast<int32_t>(0x8876021C);
  // The code comes back unchanged, so a caller can log and return a result in one expression.
  EXPECT_EQ(m_log.LogDxResult(kWasStillDrawing, kMyD3d, 123), kWasStillDrawing);
  EXPECT_EQ(Read("MyD3d.LOG"), "[ 123]    1: DDERR_WASSTILLDRAWING\r\n");
  EXPECT_EQ(Read("TRACE.LOG"), "[Tessaly\\MyD3d.cpp :          123]    1: DDERR_WASSTILLDRAWING\r\n");
  EXPECT_EQ(Read("ERRORS.LOG"), "[Tessaly\\MyD3d.cpp :          123]    1: DDERR_WASSTILLDRAWING\r\n");
  // SequenceNumber is the number the next entry will get: the failure used 1 in all three files
  // and moved it on to 2.
  EXPECT_EQ(m_log.SequenceNumber(), 2);
  EXPECT_EQ(m_log.ErrorCount(), 1);
  EXPECT_EQ(m_log.LastFailureCode(), kWasStillDrawing);
  EXPECT_EQ(m_log.LastErrorText(), "DDERR_WASSTILLDRAWING");

  m_log.LogDxResult(DxResultCode("DDERR_SURFACELOST"), kMyD3d, 7);
  EXPECT_EQ(Read("ERRORS.LOG"),
            "[Tessaly\\MyD3d.cpp :          123]    1: DDERR_WASSTILLDRAWING\r\n"
            "[Tessaly\\MyD3d.cpp :            7]    2: DDERR_SURFACELOST\r\n");
}

TEST_F(TraceLogTest, AZeroResultWritesNothing) {
  // Success leaves no trace at all: no file is created, not even an empty one, and no number is
  // used up.
  EXPECT_EQ(m_log.LogDxResult(0, kMyD3d, 10), 0);
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(m_log.SequenceNumber(), 1);
  EXPECT_EQ(m_log.LastFailureCode(), 0);
}

TEST_F(TraceLogTest, TheHeadTakesAtMost25CharactersAndIsPaddedTo28) {
  // This path lacks "airy\", so the head starts at its first character. "[", 16 characters and "
  // :" make 19, and 9 spaces pad the head to 28.
  m_log.LogTrace("/src/MyDDraw.cpp", 5, "mode %dx%d", 800, 600);
  // The cut after 25 characters loses the file name from the head, but the source's own log is
  // still named from the full path, so both lines land in MyDDraw.LOG.
  m_log.LogTrace("/home/builder/work/tessaly/src/MyDDraw.cpp", 6, "%s", "long");
  EXPECT_EQ(Read("TRACE.LOG"),
            "[/src/MyDDraw.cpp :             5]    1: mode 800x600\r\n"
            "[/home/builder/work/tessal :    6]    2: long\r\n");
  EXPECT_EQ(Read("MyDDraw.LOG"), "[   5]    1: mode 800x600\r\n[   6]    2: long\r\n");
  EXPECT_EQ(m_log.ErrorCount(), 0);
}

TEST(DxResultNamesTest, CodesAreNamedByTheTableAndEveryOtherOneIsGeneric) {
  const struct {
    uint32_t code;
    std::string_view name;
  } cases[] = {
      {0x8876021C, "DDERR_WASSTILLDRAWING"}, {0x80004001, "DDERR_UNSUPPORTED"},   {0x800401F0, "DDERR_NOTINITIALIZED"},
      {0x8007000E, "DDERR_OUTOFMEMORY"},     {0x80070057, "DDERR_INVALIDPARAMS"}, {0x80004005, "DDERR_GENERIC"},
      {0x12345678, "DDERR_GENERIC"},         {0x88760000, "DDERR_GENERIC"},
  };
  for (const auto& c : cases) EXPECT_EQ(DxResultName(static_cast<int32_t>(c.code)), c.name) << std::hex << c.code;
  // Each table code must lead back to the name at its own index, which would fail if two
  // differently named rows shared a code.
  for (size_t i = 0; i < kDxResultCount; ++i) EXPECT_EQ(DxResultName(DxResultCodeAt(i)), kDxResultNames[i]);
}

TEST_F(TraceLogTest, AResetDeletesTheLogsWhateverTheirCaseAndKeepsOtherFiles) {
  m_log.LogDxResult(DxResultCode("DDERR_NOEXCLUSIVEMODE"), kMyD3d, 1);
  std::ofstream(m_logs / "old.log") << "x";
  std::ofstream(m_logs / "notes.txt") << "x";
  // A folder whose name ends like a log must survive, since the reset deletes files only.
  stdfs::create_directory(m_logs / "kept.LOG");
  m_log.LogResetFolder(m_logs.string());
  EXPECT_EQ(Files(), (std::vector<std::string>{"kept.LOG", "notes.txt"}));
  EXPECT_TRUE(m_log.Enabled());
  EXPECT_EQ(m_log.SequenceNumber(), 1);
  EXPECT_EQ(m_log.ErrorCount(), 0);
}

TEST_F(TraceLogTest, DisabledAnErrorStillReplacesTheLastErrorText) {
  m_log.LogDisable();
  m_log.LogError(kMyD3d, 9, "failed %d", 3);
  // Both calls run while disabled, so the text of this later one replaces "failed 3"; no file is
  // written and the sequence number stays at 1.
  m_log.LogDxResult(DxResultCode("DDERR_NOTFOUND"), kMyD3d, 10);
  EXPECT_EQ(m_log.LastErrorText(), "DDERR_NOTFOUND");
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(m_log.SequenceNumber(), 1);
  EXPECT_TRUE(m_log.LastWarningText().empty());
}

TEST_F(TraceLogTest, TheLastErrorTextKeeps511Characters) {
  // The two limits differ: of 2000 characters the last error text keeps 511, while the line in the
  // file keeps 1023, giving 28 + 13 + 1023 + 2 = 1066 bytes.
  m_log.LogError(kMyD3d, 1, "%s", std::string(2000, 'e').c_str());
  EXPECT_EQ(m_log.LastErrorText(), std::string(511, 'e'));
  // The head, " <line>] <number>: ", the message cut to 1023 characters and the line end.
  EXPECT_EQ(Read("ERRORS.LOG").size(), 28u + 13u + TraceLog::kMessageLimit + 2u);
}

TEST(TraceLogFolderTest, ARelativeFolderIsCreatedInTheWorkingFolderWithItsParents) {
  test_support::TempFolder temp;
  const stdfs::path previous = stdfs::current_path();
  stdfs::current_path(temp.Path());
  TraceLog log;
  // Without a folder this line is dropped. The two files counted at the end, TRACE.LOG and
  // MyD3d.LOG, come from the later trace.
  log.LogTrace(kMyD3d, 1, "before any reset");
  log.LogResetFolder("Logs\\OpenGL");
  log.LogTrace(kMyD3d, 2, "after");
  // The working folder belongs to the whole process, so it is put back before the checks, which
  // use the absolute temporary path.
  stdfs::current_path(previous);
  EXPECT_TRUE(stdfs::is_regular_file(temp / "Logs" / "OpenGL" / "TRACE.LOG"));
  EXPECT_EQ(platform::fs::ListFolder(temp / "Logs" / "OpenGL").size(), 2u);
}

TEST(TraceLogFolderTest, FoldersAreFoundWithoutCaseAndOnlyMissingOnesCreated) {
  struct Case {
    const char* existing;  // made before the reset
    const char* reset;
    const char* logs;  // where the logs land
  };
  // A part of the path that exists in another case keeps its spelling on disk, and a missing part
  // is created as requested: with LOGS present, "Logs\OpenGL" leads to LOGS/OpenGL.
  const Case cases[] = {
      {"Logs/d3d", "LOGS\\Modeprobe", "Logs/Modeprobe"},
      {"Logs/d3d", "logs\\D3D", "Logs/d3d"},
      {"LOGS", "Logs\\OpenGL", "LOGS/OpenGL"},
      {"other", "Logs\\Glide", "Logs/Glide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reset);
    test_support::TempFolder temp;
    stdfs::create_directories(temp / c.existing);
    const stdfs::path previous = stdfs::current_path();
    stdfs::current_path(temp.Path());
    TraceLog log;
    log.LogResetFolder(c.reset);
    log.LogTrace(kMyD3d, 1, "line");
    stdfs::current_path(previous);
    EXPECT_TRUE(stdfs::is_regular_file(temp / c.logs / "TRACE.LOG"));
    std::vector<std::string> top;
    for (const platform::fs::FolderEntry& entry : platform::fs::ListFolder(temp.Path())) top.push_back(entry.name);
    const std::string first = stdfs::path(c.logs).begin()->string();
    EXPECT_EQ(std::count(top.begin(), top.end(), first), 1) << "no second log folder beside " << first;
    // Only the "other" case has nothing to reuse, so its folder and the new Logs make two;
    // elsewhere the existing folder stays the single entry.
    EXPECT_EQ(top.size(), std::string(c.existing) == "other" ? 2u : 1u);
  }
}

}  // namespace
