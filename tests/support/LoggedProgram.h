// LoggedProgram: a built program started as a player would start it, in its own working folder
// with extra environment settings, its output (standard output and error) going to a log file
// that the test reads while it runs: waiting for a line, reading what it has said so far, waiting
// for its end. A program still running when the object goes is killed.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/Fs.h"
#include "tests/support/WaitUntil.h"

extern char** environ;

namespace test_support {

class LoggedProgram {
 public:
  // Starts `program` with `arguments` in `folder`; `environment` holds "NAME=value" entries that
  // replace inherited variables of the same name. Running() tells whether it started.
  LoggedProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& folder, const std::vector<std::string>& environment,
                std::filesystem::path log)
      : m_log(std::move(log)) {
    std::vector<std::string> args{program.string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view inherited(*entry);
      const std::string_view name = inherited.substr(0, inherited.find('='));
      bool replaced = false;
      for (const std::string& own : environment) replaced |= own.compare(0, name.size() + 1, std::string(name) + "=") == 0;
      if (!replaced) env.emplace_back(inherited);
    }
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~LoggedProgram() {
    if (m_pid <= 0 || m_status) return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
  }
  LoggedProgram(const LoggedProgram&) = delete;
  LoggedProgram& operator=(const LoggedProgram&) = delete;

  bool Running() const { return m_pid > 0 && !m_status; }
  const std::filesystem::path& LogFile() const { return m_log; }

  // Everything the program has written so far.
  std::string Output() const {
    const auto bytes = platform::fs::ReadWholeFile(m_log);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  // How many times `text` appears in the output so far.
  int Count(std::string_view text) const {
    const std::string output = Output();
    int count = 0;
    for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size())) ++count;
    return count;
  }
  // Whether `then` appears in the output after the last `first`.
  bool SaidAfter(std::string_view first, std::string_view then) const {
    const std::string output = Output();
    const std::size_t at = output.rfind(first);
    return at != std::string::npos && output.find(then, at + first.size()) != std::string::npos;
  }
  // Waits until `text` has appeared `times` times in the output; false at the deadline or when
  // the program ended without it.
  bool WaitForText(std::string_view text, std::chrono::milliseconds deadline, int times = 1) {
    return WaitUntil([&] { return Count(text) >= times || Ended(); }, deadline) && Count(text) >= times;
  }
  // The exit code (128 + signal for a signal) once the program has ended, nullopt while it runs.
  std::optional<int> Ended() {
    if (m_status || m_pid <= 0) return m_status;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return std::nullopt;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_status;
  }
  // Waits for the program's end: its exit code, nullopt when it still runs at the deadline.
  std::optional<int> WaitForEnd(std::chrono::milliseconds deadline) {
    WaitUntil([&] { return Ended().has_value(); }, deadline);
    return Ended();
  }

 private:
  static std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
  }

  std::filesystem::path m_log;
  pid_t m_pid = -1;
  std::optional<int> m_status;
};

}  // namespace test_support
