// Process list from /proc/<pid>/exe and /proc/<pid>/comm.
#include "platform/os/ProcessList.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

namespace platform::os {

namespace {

// Walks /proc and makes entries from the folders whose names are all digits, taking the owner from
// stat and the name from ProcessName. A process can end between any two steps, so a failed step
// skips that process and the walk goes on. ListOwnProcesses filters the finished list and keeps
// its order.
bool IsProcessId(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Prefers the target of the exe link and falls back to comm when the link cannot be read. The name
// is empty when both fail, and ListProcesses then drops the process.
std::string ProcessName(const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink(folder / "exe", ec);
  if (!ec && !exe.empty()) {
    std::string name = exe.filename().string();
    // A replaced or deleted executable's link reads "name (deleted)".
    constexpr std::string_view kDeleted = " (deleted)";
    // "quarnel (deleted)" becomes "quarnel"; a name that is nothing but the suffix stays whole.
    if (name.size() > kDeleted.size() && name.ends_with(kDeleted)) name.resize(name.size() - kDeleted.size());
    return name;
  }
  std::ifstream comm(folder / "comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

std::vector<ProcessEntry> ListProcesses() {
  std::vector<ProcessEntry> processes;
  std::error_code ec;
  std::filesystem::directory_iterator it("/proc", ec);
  // A failed step sets ec instead of throwing, and the entries read so far are kept.
  for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::string id = it->path().filename().string();
    // Nine digits at most keep std::stoi within int, so it cannot throw.
    if (!IsProcessId(id) || id.size() > 9) continue;
    struct stat info {};
    if (::stat(it->path().c_str(), &info) != 0) continue;  // gone meanwhile
    std::string name = ProcessName(it->path());
    if (name.empty()) continue;
    processes.push_back(ProcessEntry{static_cast<pid_t>(std::stoi(id)), std::move(name), info.st_uid});
  }
  std::sort(processes.begin(), processes.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.id < b.id; });
  return processes;
}

std::vector<ProcessEntry> ListOwnProcesses() {
  std::vector<ProcessEntry> own = ListProcesses();
  const uid_t user = ::getuid();
  std::erase_if(own, [user](const ProcessEntry& entry) { return entry.owner != user; });
  return own;
}

}  // namespace platform::os
