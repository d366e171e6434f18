// TraceLog: the settings, the file's safe opening and its entries.
#include "lobby_launcher/TraceLog.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <string>

#include "platform/log/Log.h"

namespace harbrix {

namespace {

using platform::registry::Root;
using platform::registry::Status;
using platform::registry::Value;
using platform::registry::ValueType;

// Reads two registry values and, when the first is not 0, opens a trace file that one log of the
// process may hold at a time. Open takes the hold before it empties the file, and hands hold and
// file to the log together only when every step worked; on failure the log has no file and its
// trace calls do nothing. The set of held files is shared by all logs and guarded by one mutex.
constexpr std::size_t kDwordBytes = 4;

// The trace files the logs of this process hold, by device and inode.
std::mutex g_heldMutex;
// Keyed by device and inode rather than by path, so two paths leading to the same file count as
// one.
std::set<std::pair<std::uint64_t, std::uint64_t>> g_heldFiles;

// The value, or 0 written back when it is missing or not a 32-bit number.
std::uint32_t ReadOrCreate(platform::registry::RegistryStore& store, std::string_view name) {
  const platform::registry::QueryResult found = store.Query(Root::Machine, TraceLog::kSettingsKey, name, kDwordBytes);
  if (found.status == Status::Ok && found.value.type == ValueType::Dword) return found.value.AsDword();
  if (store.SetValue(Root::Machine, TraceLog::kSettingsKey, name, Value::Dword(0)) != Status::Ok) {
    platform::Log("harbrix", "cannot write the trace setting \"%.*s\"", static_cast<int>(name.size()), name.data());
  }
  return 0;
}

bool WriteAll(int fd, std::string_view text) {
  // A write may take only part of the text, so the rest is offered again until nothing is left.
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::filesystem::path TraceLog::FilePath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // A relative or empty XDG_STATE_HOME counts as unset; without HOME either, the folder is
  // /.local/state.
  const std::filesystem::path folder = state != nullptr && *state == '/'
                                           ? std::filesystem::path(state)
                                           : std::filesystem::path(home != nullptr ? home : "/") / ".local" / "state";
  return folder / "quarnel" / "HARBRIX.txt";
}

TraceLog TraceLog::Open(platform::registry::RegistryStore& store) {
  TraceLog trace;
  if (store.CreateKey(Root::Machine, kSettingsKey) != Status::Ok) {
    platform::Log("harbrix", "cannot open the trace settings");
  }
  const std::uint32_t debug = ReadOrCreate(store, kModeDebug);
  // Read before the test of the debug value, so that both values exist in the registry even while
  // tracing is off.
  trace.m_verbose = ReadOrCreate(store, kVerbose);
  if (debug == 0) return trace;
  const std::filesystem::path path = FilePath();
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all, error);
  // No link is followed at the file itself, no pipe is waited on, and an existing file loses any
  // wider mode; it is emptied only once it is known that no other log holds it.
  platform::os::FileDescriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  struct stat status {};
  const bool regular = file.IsOpen() && ::fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode);
  FileHold hold;
  // The status is filled in only when the file is regular, so that test must stay in front of
  // Take.
  if (regular && !hold.Take(status.st_dev, status.st_ino)) {
    platform::Log("harbrix", "the trace file %s is held by another component: tracing stays off for this one",
                  path.c_str());
    return trace;
  }
  if (!regular || ::ftruncate(file.Get(), 0) != 0 || ::fchmod(file.Get(), 0600) != 0) {
    platform::Log("harbrix", "the trace file %s cannot be made: tracing stays off", path.c_str());
    return trace;
  }
  trace.m_hold = std::move(hold);
  trace.m_file = std::move(file);
  return trace;
}

TraceLog::FileHold& TraceLog::FileHold::operator=(FileHold&& other) noexcept {
  if (this != &other) {
    Release();
    // The exchange empties the source: a plain move would leave its optional engaged, and its
    // destructor would then drop the hold that now belongs here.
    m_key = std::exchange(other.m_key, std::nullopt);
  }
  return *this;
}

bool TraceLog::FileHold::Take(std::uint64_t device, std::uint64_t inode) {
  // Must run before the lock is taken, since Release locks the same mutex, which is not recursive.
  Release();
  const std::lock_guard lock(g_heldMutex);
  // On a refusal m_key stays empty, so this object's destructor cannot erase the other holder's
  // entry.
  if (!g_heldFiles.insert({device, inode}).second) return false;
  m_key.emplace(device, inode);
  return true;
}

void TraceLog::FileHold::Release() {
  if (!m_key) return;
  const std::lock_guard lock(g_heldMutex);
  g_heldFiles.erase(*m_key);
  m_key.reset();
}

void TraceLog::Trace(std::string_view text) {
  if (!Enabled()) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = "";
  // If the time cannot be formatted the stamp is empty, and the entry is still written, starting
  // with the blank.
  if (::localtime_r(&now, &local) == nullptr || ::asctime_r(&local, stamp) == nullptr) stamp[0] = '\0';
  if (!WriteAll(m_file.Get(), std::string(stamp) + " " + std::string(text))) {
    platform::Log("harbrix", "a trace entry was lost");
  }
}

}  // namespace harbrix
