/*
 * Starts real system programs and checks what reaches them, how their end is reported and how they
 * show in the process list. Most launch cases go through one helper that lends the child a pipe as
 * standard output and returns its text and exit code. The others start a long sleep, end it by a
 * signal and collect it, so that no child is left behind when a case passes.
 */
#include "platform/os/Process.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>

#include "platform/os/ProcessList.h"
#include "platform/os/UserName.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::os::LaunchProcess;
using platform::os::LaunchRequest;
using platform::os::WaitForProcess;

// The exit code stays empty when the pipe or the launch failed, which keeps a failed start apart
// from a program that ran and returned non-zero.
struct Outcome {
  std::optional<int> exitCode;
  std::string output;
};

// Runs a program with its standard output on a pipe and returns what it printed.
Outcome RunCapturingOutput(const LaunchRequest& request) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  // The child inherits descriptor 1, so this process points its own at the pipe for the launch and
  // needs the copy to put it back.
  const int savedStdout = ::dup(STDOUT_FILENO);
  ::dup2(pipeEnds[1], STDOUT_FILENO);
  const std::optional<pid_t> pid = LaunchProcess(request);
  ::dup2(savedStdout, STDOUT_FILENO);
  ::close(savedStdout);
  ::close(pipeEnds[1]);
  Outcome outcome;
  char buffer[4096];
  // Reading ends only when no write end is open. That is why both of this process's copies,
  // descriptor 1 and the pipe's own, are gone before the loop.
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) outcome.output.append(buffer, n);
  ::close(pipeEnds[0]);
  // Waiting comes after reading: a child that prints more than the pipe holds would block on its
  // write and never exit.
  if (pid) outcome.exitCode = WaitForProcess(*pid);
  return outcome;
}

TEST(ProcessTest, ArgumentsReachTheProgramUnchanged) {
  test_support::TempFolder temp;
  // This file appears only if a shell runs one of the touch commands below.
  const std::string trap = (temp / "shell-ran").string();
  const std::vector<std::string> arguments{"two words",
                                           "$(touch " + trap + ")",
                                           "`touch " + trap + "`",
                                           "; touch " + trap,
                                           "*",
                                           "a'b\"c",
                                           "|&<>",
                                           "$HOME",
                                           "",
                                           "trailing space ",
                                           "new\nline",
                                           "\\back\\slash"};
  // printf repeats its format for each argument left, so every argument gets its own bracketed
  // line and the empty one still shows as [].
  std::vector<std::string> printfArguments{"[%s]\\n"};
  printfArguments.insert(printfArguments.end(), arguments.begin(), arguments.end());
  const Outcome outcome = RunCapturingOutput({"/usr/bin/printf", printfArguments, {}, {}});
  ASSERT_EQ(outcome.exitCode, 0);
  std::string expected;
  for (const std::string& argument : arguments) expected += "[" + argument + "]\n";
  EXPECT_EQ(outcome.output, expected);
  EXPECT_FALSE(std::filesystem::exists(trap)) << "no shell may see the arguments";
}

TEST(ProcessTest, EnvironmentAdditionsReachTheChild) {
  const Outcome added =
      RunCapturingOutput({"printenv", {"QUARNEL_LOBBY_SOCKET"}, {"QUARNEL_LOBBY_SOCKET=/run/a b;c"}, {}});
  EXPECT_EQ(added.exitCode, 0);
  EXPECT_EQ(added.output, "/run/a b;c\n");
  ::setenv("QUARNEL_TEST_INHERITED", "old", 1);
  // The variable is already set in this process, so the added value has to win over the inherited
  // one.
  const Outcome replaced =
      RunCapturingOutput({"printenv", {"QUARNEL_TEST_INHERITED"}, {"QUARNEL_TEST_INHERITED=new"}, {}});
  EXPECT_EQ(replaced.output, "new\n");
  // Without an addition the child sees "old" again: the launch before left this process's own
  // environment alone.
  const Outcome inherited = RunCapturingOutput({"printenv", {"QUARNEL_TEST_INHERITED"}, {}, {}});
  EXPECT_EQ(inherited.output, "old\n");
  ::unsetenv("QUARNEL_TEST_INHERITED");
}

TEST(ProcessTest, TheChildStartsInTheWorkingFolderAskedFor) {
  test_support::TempFolder folder;
  const Outcome moved = RunCapturingOutput({"pwd", {}, {}, folder.Path().string()});
  EXPECT_EQ(moved.exitCode, 0);
  // The expected path is resolved first, as the temporary folder may lie behind a symbolic link.
  EXPECT_EQ(moved.output, std::filesystem::canonical(folder.Path()).string() + "\n");
  EXPECT_FALSE(LaunchProcess({"pwd", {}, {}, (folder / "missing").string()})) << "a missing folder fails the start";
}

TEST(ProcessTest, TheUserNameIsTheLoginNameOfThisProcess) {
  const Outcome whoami = RunCapturingOutput({"id", {"-un"}, {}, {}});
  EXPECT_EQ(platform::os::UserName() + "\n", whoami.output);
}

TEST(ProcessTest, ExitCodesAndFailures) {
  EXPECT_EQ(RunCapturingOutput({"true", {}, {}, {}}).exitCode, 0);
  EXPECT_EQ(RunCapturingOutput({"/usr/bin/false", {}, {}, {}}).exitCode, 1);

  const auto sleeper = LaunchProcess({"sleep", {"30"}, {}, {}});
  ASSERT_TRUE(sleeper);
  ::kill(*sleeper, SIGKILL);
  // An end by a signal is reported as 128 plus its number, here 128 + 9 = 137.
  EXPECT_EQ(WaitForProcess(*sleeper), 128 + SIGKILL);
  EXPECT_FALSE(WaitForProcess(*sleeper)) << "already reaped";

  std::string error;
  // A program that cannot be started fails the launch itself, with its path in the error text,
  // instead of giving a child with an odd exit code.
  EXPECT_FALSE(LaunchProcess({"/nonexistent/program", {}, {}, {}}, &error));
  EXPECT_NE(error.find("/nonexistent/program"), std::string::npos);
  EXPECT_FALSE(LaunchProcess({"", {}, {}, {}}, &error));
  // An addition needs a name, then an equals sign; neither this entry nor the next one, with its
  // empty name, has both.
  EXPECT_FALSE(LaunchProcess({"true", {}, {"NO_EQUALS_SIGN"}, {}}, &error));
  EXPECT_FALSE(LaunchProcess({"true", {}, {"=value"}, {}}, &error));
  // The explicit length keeps the zero byte inside the string. Passed on as a C string, the
  // argument would silently end at "cut".
  EXPECT_FALSE(LaunchProcess({"true", {std::string("cut\0short", 9)}, {}, {}}, &error));
  EXPECT_FALSE(LaunchProcess({"true", {}, {std::string("A=cut\0short", 11)}, {}}, &error));
}

TEST(ProcessListTest, ListsThisProcessAndALaunchedOne) {
  const auto sleeper = LaunchProcess({"sleep", {"30"}, {}, {}});
  ASSERT_TRUE(sleeper);
  const auto processes = platform::os::ListProcesses();
  ASSERT_FALSE(processes.empty());
  EXPECT_TRUE(
      std::is_sorted(processes.begin(), processes.end(), [](const auto& a, const auto& b) { return a.id < b.id; }));
  const auto find = [&](pid_t id) {
    return std::find_if(processes.begin(), processes.end(), [&](const auto& p) { return p.id == id; });
  };
  const auto self = find(::getpid());
  ASSERT_NE(self, processes.end());
  // This is the name of the test program itself, so renaming that program breaks the check.
  EXPECT_EQ(self->name, "platform_tests");
  const auto child = find(*sleeper);
  ASSERT_NE(child, processes.end());
  EXPECT_EQ(child->name, "sleep");

  ::kill(*sleeper, SIGKILL);
  // The list is taken again only after the wait, because a killed child keeps its process id until
  // it is reaped.
  WaitForProcess(*sleeper);
  const auto after = platform::os::ListProcesses();
  EXPECT_TRUE(std::none_of(after.begin(), after.end(), [&](const auto& p) { return p.id == *sleeper; }));
}

}  // namespace

namespace {

TEST(ProcessEndTest, AProcessAskedToEndIsSeenEndedAndTheListKnowsItsOwner) {
  const std::optional<pid_t> pid = LaunchProcess({"sleep", {"60"}, {}, {}});
  ASSERT_TRUE(pid);
  const auto own = platform::os::ListOwnProcesses();
  const auto found = std::find_if(own.begin(), own.end(), [&](const auto& entry) { return entry.id == *pid; });
  ASSERT_NE(found, own.end());
  EXPECT_EQ(found->name, "sleep");
  EXPECT_EQ(found->owner, ::getuid());
  EXPECT_FALSE(platform::os::WaitForExit(*pid, 10)) << "still running";
  // Giving up at the time limit must leave the child collectable, since its exit code is asked for
  // again below.
  EXPECT_FALSE(WaitForProcess(*pid, 10)) << "a child still running is not reaped";
  ASSERT_TRUE(platform::os::RequestEnd(*pid));
  // This wait only sees that the process has ended; the exit code is still there for the next line
  // to collect, 128 + 15 = 143.
  EXPECT_TRUE(platform::os::WaitForExit(*pid, 30000));
  EXPECT_EQ(WaitForProcess(*pid, 30000), 128 + SIGTERM);
}

TEST(ProcessEndTest, ForcedEndAndWaitingForAProcessThatIsGone) {
  const std::optional<pid_t> pid = LaunchProcess({"sleep", {"60"}, {}, {}});
  ASSERT_TRUE(pid);
  ASSERT_TRUE(platform::os::ForceEnd(*pid));
  EXPECT_EQ(WaitForProcess(*pid, 30000), 128 + SIGKILL);
  EXPECT_TRUE(platform::os::WaitForExit(*pid, 10)) << "a reaped process has ended";
  // To kill(), id 0 means the caller's own process group, so passing it on would signal the tests
  // themselves.
  EXPECT_FALSE(platform::os::RequestEnd(0)) << "never the whole process group";
}

}  // namespace
