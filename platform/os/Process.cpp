// Program launch over posix_spawnp.
#include "platform/os/Process.h"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string_view>
#include <thread>

// Starts programs and follows them to their end. LaunchProcess checks the request, builds the
// argument and environment arrays and returns the child's id. WaitForProcess then collects the
// child, directly or on the thread of ReapWhenEnded. WaitForExit only watches for the end and
// collects nothing, and RequestEnd and ForceEnd only send signals, so a child still has to be
// collected after them.
extern char** environ;

namespace platform::os {

namespace {

// An entry without '=' counts as a name as a whole, since substr takes npos as "to the end".
std::string_view VariableName(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// The inherited environment with the request's additions laid over it.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& additions) {
  std::vector<std::string> result;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view name = VariableName(*entry);
    bool replaced = false;
    // With PATH=/bin inherited and PATH=/opt added, the inherited entry is dropped and the child
    // sees only /opt.
    for (const std::string& addition : additions) replaced = replaced || VariableName(addition) == name;
    if (!replaced) result.emplace_back(*entry);
  }
  result.insert(result.end(), additions.begin(), additions.end());
  return result;
}

// Builds the null-terminated array that posix_spawnp expects. The pointers lead into `strings`,
// which must outlive the array and stay unchanged while it is in use.
std::vector<char*> PointerArray(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A descriptor that becomes readable when the process ends; -1 when the process is gone or the
// kernel has no process descriptors.
int OpenProcessDescriptor(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Fallback without process descriptors: polls for the process every 10 ms.
bool PollForExit(pid_t pid, int timeoutMs) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Signal 0 sends nothing and only tests whether the process exists; EPERM means that it does but
  // may not be signalled.
  while (::kill(pid, 0) == 0 || errno == EPERM) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace

std::optional<pid_t> LaunchProcess(const LaunchRequest& request, std::string* error) {
  if (request.program.empty()) {
    if (error) *error = "no program given";
    return std::nullopt;
  }
  // A zero byte would silently cut an argument short in the child.
  const auto holdsZero = [](const std::string& s) { return s.find('\0') != std::string::npos; };
  if (holdsZero(request.program) || holdsZero(request.workingFolder) ||
      std::any_of(request.arguments.begin(), request.arguments.end(), holdsZero)) {
    if (error) *error = "an argument holds a zero byte";
    return std::nullopt;
  }
  for (const std::string& addition : request.environment) {
    // "NAME=" passes as an empty value, while "=value" and "NAME" are refused.
    const size_t equals = addition.find('=');
    if (equals == std::string::npos || equals == 0 || holdsZero(addition)) {
      if (error) *error = "bad environment entry \"" + addition + "\"";
      return std::nullopt;
    }
  }
  // By convention argv[0] is the program itself, so the request's arguments begin at argv[1].
  std::vector<std::string> argv{request.program};
  argv.insert(argv.end(), request.arguments.begin(), request.arguments.end());
  std::vector<std::string> envp = ChildEnvironment(request.environment);
  std::vector<char*> argvPointers = PointerArray(argv);
  std::vector<char*> envPointers = PointerArray(envp);

  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  // The change of folder happens in the child before the program starts; this process keeps its
  // own.
  if (!request.workingFolder.empty()) {
    ::posix_spawn_file_actions_addchdir_np(&actions, request.workingFolder.c_str());
  }
  pid_t pid = 0;
  const int rc =
      ::posix_spawnp(&pid, request.program.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
  ::posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so strerror takes rc and not errno.
  if (rc != 0) {
    if (error) *error = "cannot start \"" + request.program + "\": " + std::strerror(rc);
    return std::nullopt;
  }
  return pid;
}

std::optional<int> WaitForProcess(pid_t pid) {
  int status = 0;
  pid_t rc;
  do {
    rc = ::waitpid(pid, &status, 0);
  } while (rc < 0 && errno == EINTR);
  if (rc != pid) return std::nullopt;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return std::nullopt;
}

std::optional<int> WaitForProcess(pid_t pid, int timeoutMs) {
  // The blocking wait below runs only once the end has been seen, so it does not outlast the time
  // limit.
  if (!WaitForExit(pid, timeoutMs)) return std::nullopt;
  return WaitForProcess(pid);
}

void ReapWhenEnded(pid_t pid) {
  // The thread is detached and holds its own copy of pid. A child can be collected only once, so
  // the caller must not wait for this pid as well.
  std::thread([pid] { static_cast<void>(WaitForProcess(pid)); }).detach();
}

bool WaitForExit(pid_t pid, int timeoutMs) {
  const int fd = OpenProcessDescriptor(pid);
  // ESRCH means that the process is already gone, which counts as ended; any other failure falls
  // back to polling.
  if (fd < 0) return errno == ESRCH || PollForExit(pid, timeoutMs);
  pollfd wanted{fd, POLLIN, 0};
  int rc;
  do {
    rc = ::poll(&wanted, 1, timeoutMs);
  } while (rc < 0 && errno == EINTR);
  ::close(fd);
  return rc > 0;
}

// kill takes 0 and negative ids as groups of processes, so the check on pid keeps the signal to a
// single one.
bool RequestEnd(pid_t pid) { return pid > 0 && ::kill(pid, SIGTERM) == 0; }

bool ForceEnd(pid_t pid) { return pid > 0 && ::kill(pid, SIGKILL) == 0; }

}  // namespace platform::os
