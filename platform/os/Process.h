// Process: launching other programs with an argument vector (never through a shell) and waiting for them.
#pragma once

#include <sys/types.h>
#include <optional>
#include <string>
#include <vector>

namespace platform::os {

struct LaunchRequest {
  // The program: a path, or a bare name looked up in PATH.
  std::string program;
  // Arguments after the program name, each passed to the program byte for byte.
  std::vector<std::string> arguments;
  // "NAME=value" entries added to this process's environment for the child; an entry replaces
  // an inherited variable of the same name.
  std::vector<std::string> environment;
  // The child's working folder; empty: this process's.
  std::string workingFolder;
};

// Starts the program and returns its process id without waiting for it. nullopt when it cannot
// be started (missing program, no permission, an argument or environment entry holding a zero
// byte, an environment entry without a name); `error` then gets the reason.
// The child is the caller's to wait for (WaitForProcess).
std::optional<pid_t> LaunchProcess(const LaunchRequest& request, std::string* error = nullptr);

// Waits for a child started by LaunchProcess and returns its exit code; a child ended by a
// signal gives 128 + the signal number, as a shell reports it. nullopt when `pid` is not a child
// of this process.
std::optional<int> WaitForProcess(pid_t pid);
// As WaitForProcess, but gives up after `timeoutMs` milliseconds: nullopt then, with the child
// still running and still the caller's.
std::optional<int> WaitForProcess(pid_t pid, int timeoutMs);
// Waits for a child started by LaunchProcess on a thread of its own, so that a child nobody
// waits for leaves no zombie behind.
void ReapWhenEnded(pid_t pid);

// Waits until process `pid` (any of this user's, not only a child) has ended, at most
// `timeoutMs` milliseconds; true when it has ended (or never existed).
bool WaitForExit(pid_t pid, int timeoutMs);
// Asks process `pid` to end (SIGTERM); false when it cannot be signalled.
[[nodiscard]] bool RequestEnd(pid_t pid);
// Ends process `pid` at once (SIGKILL); false when it cannot be signalled.
[[nodiscard]] bool ForceEnd(pid_t pid);

}  // namespace platform::os
