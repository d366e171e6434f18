// The trace file's settings, its safe creation in the user's state folder, and a file held by
// another component left alone.
#include "lobby_launcher/TraceLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>

#include "HarbrixTestSupport.h"

namespace {

using harbrix::TraceLog;
namespace fs = std::filesystem;

// Opens trace logs on the real registry store and the real file in the user's state folder, and
// checks who gets the file and what is written to it. The fixture removes the file and the link's
// target before and after each test, so none meets another's leftovers. The settings are not
// reset, so each test sets or deletes them before calling TraceLog::Open.
class TraceLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code error;
    // Removing a link takes away the link and not what it points to, so the target is removed
    // separately. The error code keeps a failure from throwing.
    fs::remove(TraceLog::FilePath(), error);
    fs::remove(m_target, error);
  }
  void TearDown() override { SetUp(); }
  const fs::path m_target = TraceLog::FilePath().parent_path() / "elsewhere.txt";
};

TEST_F(TraceLogTest, MissingValuesAreWrittenAsZeroAndNoFileIsMade) {
  platform::registry::RegistryStore store;
  (void)store.DeleteTree(platform::registry::Root::Machine, TraceLog::kSettingsKey);
  TraceLog trace = TraceLog::Open(store);
  EXPECT_FALSE(trace.Enabled());
  for (const std::string_view name : {TraceLog::kModeDebug, TraceLog::kVerbose}) {
    const auto value = store.Query(platform::registry::Root::Machine, TraceLog::kSettingsKey, name, 4);
    ASSERT_EQ(value.status, platform::registry::Status::Ok) << name;
    EXPECT_EQ(value.value.AsDword(), 0u);
  }
  EXPECT_FALSE(fs::exists(TraceLog::FilePath()));
}

TEST_F(TraceLogTest, TheFileIsTheUsersAloneAndStartsEmpty) {
  harbrix_test::SetTrace(1, 0);
  fs::create_directories(TraceLog::FilePath().parent_path());
  // The temporary stream closes at the end of this statement, so the old text is in the file
  // before the log opens it.
  std::ofstream(TraceLog::FilePath()) << "old entries";
  ::chmod(TraceLog::FilePath().c_str(), 0644);
  platform::registry::RegistryStore store;
  TraceLog trace = TraceLog::Open(store);
  ASSERT_TRUE(trace.Enabled());
  EXPECT_FALSE(trace.Verbose());
  trace.Trace("one\r\n");
  // Verbose is 0, so this entry must not appear; the size check below counts only "one".
  trace.TraceCall("not this\r\n");
  struct stat status {};
  ASSERT_EQ(::stat(TraceLog::FilePath().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  const std::string text = harbrix_test::ReadFile(TraceLog::FilePath());
  // asctime's 24 characters and newline, a blank, the text.
  ASSERT_EQ(text.size(), 26u + 5u) << text;
  EXPECT_EQ(text[24], '\n');
  EXPECT_EQ(text.substr(25), " one\r\n");
}

TEST_F(TraceLogTest, ALinkInPlaceOfTheFileIsNotFollowed) {
  harbrix_test::SetTrace(1, 1);
  fs::create_directories(TraceLog::FilePath().parent_path());
  std::ofstream(m_target) << "keep";
  fs::create_symlink(m_target, TraceLog::FilePath());
  platform::registry::RegistryStore store;
  TraceLog trace = TraceLog::Open(store);
  EXPECT_FALSE(trace.Enabled());
  // Tracing to a log that is not enabled writes nothing, so callers need no check of their own.
  trace.Trace("entry\r\n");
  EXPECT_EQ(harbrix_test::ReadFile(m_target), "keep");
}

TEST_F(TraceLogTest, AFileHeldByAnotherComponentIsLeftAloneUntilItsHolderGoes) {
  harbrix_test::SetTrace(1, 0);
  platform::registry::RegistryStore store;
  // An optional lets the test destroy the holder at a chosen moment.
  std::optional<TraceLog> holder(TraceLog::Open(store));
  ASSERT_TRUE(holder->Enabled());
  holder->Trace("first\r\n");
  {
    TraceLog other = TraceLog::Open(store);
    EXPECT_FALSE(other.Enabled());
    other.Trace("other\r\n");
    // Written after the second log tried to open, this shows that the attempt neither emptied the
    // file nor took it from its holder.
    holder->Trace("second\r\n");
  }
  const std::vector<std::string> entries = harbrix_test::TraceEntries(harbrix_test::ReadFile(TraceLog::FilePath()));
  EXPECT_EQ(entries, (std::vector<std::string>{"first\r\n", "second\r\n"}));
  // Moved, the log still holds the file; once it goes, the next one starts it anew.
  TraceLog moved = std::move(*holder);
  // Destroying the moved-from log must not let go of the file, which now belongs to the new one.
  holder.reset();
  EXPECT_FALSE(TraceLog::Open(store).Enabled());
  // Assigning an empty log drops the hold, so the next open succeeds and empties the file.
  moved = TraceLog();
  TraceLog next = TraceLog::Open(store);
  ASSERT_TRUE(next.Enabled());
  EXPECT_EQ(harbrix_test::ReadFile(TraceLog::FilePath()), "");
}

}  // namespace
