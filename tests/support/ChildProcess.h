// ChildProcess: runs a piece of a test in a forked child process, for what must happen in a fresh
// process or in a second one (instance locks, shared memory, start-up state).
#pragma once

#include <functional>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

// Forks; the child runs `body` and ends with its result through _exit, so no test teardown or
// leak check runs twice. Returns the child's process id.
inline pid_t ForkChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

// Waits for a forked child: its exit code, or 128 + signal when a signal ended it, -1 on error.
inline int WaitChild(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

inline int RunInChild(const std::function<int()>& body) { return WaitChild(ForkChild(body)); }

}  // namespace test_support
