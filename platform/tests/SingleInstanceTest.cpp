/*
 * Tests a lock that lets one copy of a program run, kept as a file named after the program in a
 * given folder. The returned object holds the lock until it is reset or its process dies. Refusal
 * is tried within one process and against a forked holder. Further tests cover launched children,
 * odd names, the default folder and a probe that only looks.
 */
#include "platform/os/SingleInstance.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <csignal>

#include "platform/os/Process.h"
#include "platform/os/RuntimeFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::os::AcquireSingleInstance;

constexpr const char* kGameMutex = "Quarnel Fleetmark V1";

class SingleInstanceTest : public ::testing::Test {
 protected:
  // A new folder for each test keeps the locks apart from other tests and from a real running
  // copy.
  test_support::TempFolder m_temp;
};

TEST_F(SingleInstanceTest, SecondAcquirerIsRefusedUntilRelease) {
  auto first = AcquireSingleInstance(kGameMutex, m_temp.Path());
  ASSERT_TRUE(first);
  EXPECT_TRUE(std::filesystem::exists(m_temp / "Quarnel Fleetmark V1.lock"));
  EXPECT_FALSE(AcquireSingleInstance(kGameMutex, m_temp.Path()));
  EXPECT_TRUE(AcquireSingleInstance("Another Program", m_temp.Path())) << "names are independent";
  first.reset();
  EXPECT_TRUE(AcquireSingleInstance(kGameMutex, m_temp.Path()));
}

TEST_F(SingleInstanceTest, HolderInAnotherProcessBlocksUntilKilled) {
  // The pipe tells the parent when the child has tried for the lock. Without it the parent could
  // acquire first and the test would depend on timing.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = test_support::ForkChild([&] {
    auto lock = AcquireSingleInstance(kGameMutex, m_temp.Path());
    const char state = lock ? 'y' : 'n';
    if (::write(ready[1], &state, 1) != 1) return 1;
    for (;;) ::pause();
  });
  ::close(ready[1]);
  char state = 0;
  // The parent has closed its own write end, so a child that dies early ends this read with 0
  // instead of leaving it blocked.
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(state, 'y');

  EXPECT_FALSE(AcquireSingleInstance(kGameMutex, m_temp.Path())) << "a running holder refuses a second copy";
  ASSERT_EQ(::kill(holder, SIGKILL), 0);
  // Waiting first makes sure that the killed process is gone, and its lock with it, before the
  // next acquire.
  ASSERT_EQ(test_support::WaitChild(holder), 128 + SIGKILL);
  EXPECT_TRUE(AcquireSingleInstance(kGameMutex, m_temp.Path())) << "a killed holder never blocks the next start";
}

TEST_F(SingleInstanceTest, LaunchedProgramsDoNotInheritTheLock) {
  auto lock = AcquireSingleInstance(kGameMutex, m_temp.Path());
  ASSERT_TRUE(lock);
  // The sleeping child outlives the reset below. Had it inherited the lock's descriptor, it could
  // keep the lock held and the second acquire would fail.
  const auto child = platform::os::LaunchProcess({"sleep", {"30"}, {}, {}});
  ASSERT_TRUE(child);
  lock.reset();
  EXPECT_TRUE(AcquireSingleInstance(kGameMutex, m_temp.Path()));
  ::kill(*child, SIGKILL);
  platform::os::WaitForProcess(*child);
}

TEST_F(SingleInstanceTest, NamesCannotLeaveTheFolder) {
  auto lock = AcquireSingleInstance("../escape/x", m_temp.Path());
  ASSERT_TRUE(lock);
  // Slashes become underscores and a further underscore goes in front, so "../escape/x" turns into
  // one plain file name inside the folder.
  EXPECT_TRUE(std::filesystem::exists(m_temp / "_.._escape_x.lock"));
}

TEST_F(SingleInstanceTest, DefaultFolderIsTheRuntimeFolder) {
  const char* previous = std::getenv("XDG_RUNTIME_DIR");
  // Copied into a string, because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
  ::setenv("XDG_RUNTIME_DIR", m_temp.Path().c_str(), 1);
  EXPECT_EQ(platform::os::RuntimeFolder(), m_temp.Path());
  auto lock = AcquireSingleInstance(kGameMutex);
  EXPECT_TRUE(lock);
  EXPECT_TRUE(std::filesystem::exists(m_temp / "Quarnel Fleetmark V1.lock"));
  ::unsetenv("XDG_RUNTIME_DIR");
  // With the variable unset, the folder falls back to one per user under /tmp, open to its owner
  // alone.
  const auto fallback = platform::os::RuntimeFolder();
  ASSERT_TRUE(fallback);
  EXPECT_EQ(*fallback, std::filesystem::path("/tmp/quarnel-" + std::to_string(::getuid())));
  EXPECT_EQ(std::filesystem::status(*fallback).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  if (saved) ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
}

}  // namespace

namespace {

// The probe answers by whether the lock is held. It must leave no file behind and must not keep
// the lock itself, or it would block the real start that follows.
TEST(SingleInstanceProbeTest, ProbingSeesAHolderAndNeverCreatesTheLockFile) {
  test_support::TempFolder temp;
  EXPECT_FALSE(platform::os::IsInstanceRunning(kGameMutex, temp.Path()));
  EXPECT_FALSE(std::filesystem::exists(temp / "Quarnel Fleetmark V1.lock"));
  auto held = AcquireSingleInstance(kGameMutex, temp.Path());
  ASSERT_TRUE(held);
  EXPECT_TRUE(platform::os::IsInstanceRunning(kGameMutex, temp.Path()));
  held.reset();
  EXPECT_FALSE(platform::os::IsInstanceRunning(kGameMutex, temp.Path())) << "a released lock file is not held";
  EXPECT_TRUE(AcquireSingleInstance(kGameMutex, temp.Path())) << "probing holds nothing afterwards";
}

}  // namespace
