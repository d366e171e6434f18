// File-system services over POSIX and <filesystem>: game-path conversion, case-insensitive
// lookup, sorted listings, atomic whole-file writes and CRLF/LF line splitting.
#include "platform/fs/Fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/fs/KeptListings.h"

namespace platform::fs {

namespace stdfs = std::filesystem;

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// The folder a name is looked up in: "" is the working folder.
stdfs::path FolderToList(const stdfs::path& folder) { return folder.empty() ? stdfs::path(".") : folder; }

bool IsListedExactly(const std::vector<FolderEntry>& entries, std::string_view name) {
  const auto found = std::lower_bound(entries.begin(), entries.end(), name,
                                      [](const FolderEntry& e, std::string_view wanted) { return e.name < wanted; });
  return found != entries.end() && found->name == name;
}

// Whether something (a dangling link too) is there, from its folder's kept listing when the
// folder can be trusted, else from the disk.
bool Exists(const stdfs::path& path) {
  const stdfs::path name = path.filename();
  if (!name.empty() && name != "." && name != "..") {
    if (const auto listing = detail::TrustedListing(FolderToList(path.parent_path()))) {
      return IsListedExactly(*listing, name.string());
    }
  }
  std::error_code ec;
  return stdfs::exists(stdfs::symlink_status(path, ec));
}

// The name in `folder` that matches `wanted` without case, the first in byte order.
std::optional<std::string> FindNameNoCase(const stdfs::path& folder, std::string_view wanted) {
  if (const auto listing = detail::TrustedListing(FolderToList(folder))) {
    return FindListedNoCase(*listing, wanted);
  }
  std::optional<std::string> best;
  std::error_code ec;
  stdfs::directory_iterator it(FolderToList(folder), ec);
  for (const stdfs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (EqualsNoCase(name, wanted) && (!best || name < *best)) best = std::move(name);
  }
  return best;
}

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

AtomicWriteHook* g_writeHook = nullptr;

// A write the hook stopped: like a crash, it cleans nothing up.
bool Stopped(std::string* error) {
  SetError(error, "stopped by the write hook");
  return false;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Temporary files of `target` are hidden files named ".<name>.tmp-<pid>-<counter>". A long name is
// cut so that the temporary's name stays within the file systems' 255-byte limit: any name the
// target itself may have can then be written.
std::string TemporaryPrefix(const stdfs::path& target) {
  constexpr size_t kLongestKeptName = 200;
  return "." + target.filename().string().substr(0, kLongestKeptName) + ".tmp-";
}

// Opens a new temporary file beside `target`; its name is unique within this process and
// carries the process id, so concurrent writers never share one.
int OpenTemporaryBeside(const stdfs::path& target, stdfs::path* temporary) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    stdfs::path candidate = target;
    candidate.replace_filename(TemporaryPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      *temporary = std::move(candidate);
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

enum class InPlace { kWritten, kStopped, kNotDone };

// Overwrites the regular file `path` with `bytes` in one write when it already has exactly their
// size, at most a page: such a write is never cut by the end of the program, so the file holds
// the old bytes or the new ones. kNotDone (the file as it was, or a failed write the caller
// repairs) for anything else: no such file, a link, a file with other names, another size. The
// hook stops it as it would stop the write through a temporary file.
InPlace OverwriteInPlace(const stdfs::path& path, std::span<const uint8_t> bytes) {
  constexpr size_t kPage = 4096;
  if (bytes.empty() || bytes.size() > kPage) return InPlace::kNotDone;
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return InPlace::kNotDone;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
      static_cast<uint64_t>(st.st_size) != bytes.size()) {
    ::close(fd);
    return InPlace::kNotDone;
  }
  if (g_writeHook != nullptr &&
      (g_writeHook->BytesBeforeStop(bytes.size()) < bytes.size() || !g_writeHook->GoOnBeforeRename())) {
    ::close(fd);
    return InPlace::kStopped;
  }
  const bool written = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
  if (::close(fd) != 0 || !written) return InPlace::kNotDone;
  if (g_writeHook != nullptr && !g_writeHook->GoOnAfterRename()) return InPlace::kStopped;
  return InPlace::kWritten;
}

// Makes the rename itself durable; a folder that cannot be opened is no reason to fail.
void SyncFolderOf(const stdfs::path& path) {
  const stdfs::path folder = path.has_parent_path() ? path.parent_path() : stdfs::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Non-blocking, so opening a pipe never waits for its other end; O_NOCTTY, so a terminal never
// becomes ours.
constexpr int kOpenWithoutWaiting = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// Keeps a descriptor opened with kOpenWithoutWaiting when it is a regular file, with blocking
// reads and writes again; closes it otherwise. The descriptor or -1.
int KeepIfRegular(int fd, uint64_t* length) {
  if (fd < 0) return -1;
  struct stat st {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  if (length != nullptr) *length = static_cast<uint64_t>(st.st_size);
  return fd;
}

}  // namespace

stdfs::path FromGamePath(std::string_view gamePath) {
  std::string out;
  out.reserve(gamePath.size());
  for (const char c : gamePath) {
    const char native = (c == '\\') ? '/' : c;
    if (native == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(native);
  }
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return stdfs::path(out);
}

std::optional<stdfs::path> ResolveCaseInsensitive(const stdfs::path& path) {
  if (path.empty()) return std::nullopt;
  if (Exists(path)) return path;
  // Most often the folder is spelt as on disk and only the last name is not (or is missing):
  // every component of the folder would be found as given.
  const stdfs::path last = path.filename();
  if (!last.empty() && last != "." && last != ".." && path.has_parent_path() && Exists(path.parent_path())) {
    const std::optional<std::string> match = FindNameNoCase(path.parent_path(), last.string());
    if (!match) return std::nullopt;
    stdfs::path resolved = path.parent_path() / *match;
    if (!Exists(resolved)) return std::nullopt;
    return resolved;
  }
  stdfs::path resolved = path.root_path();
  for (const stdfs::path& component : path.relative_path()) {
    const std::string name = component.string();
    if (name.empty()) continue;  // the empty last element of a path ending in '/'
    if (name == "." || name == ".." || Exists(resolved / component)) {
      resolved /= component;
      continue;
    }
    const std::optional<std::string> match = FindNameNoCase(resolved, name);
    if (!match) return std::nullopt;
    resolved /= *match;
  }
  if (!Exists(resolved)) return std::nullopt;
  return resolved;
}

stdfs::path ResolveExistingPart(const stdfs::path& path) {
  stdfs::path resolved = path.root_path();
  bool missing = false;
  for (const stdfs::path& component : path.relative_path()) {
    const std::string name = component.string();
    if (name.empty()) continue;  // the empty last element of a path ending in '/'
    if (!missing && name != "." && name != ".." && !Exists(resolved / component)) {
      const std::optional<std::string> match = FindNameNoCase(resolved, name);
      if (match) {
        resolved /= *match;
        continue;
      }
      missing = true;
    }
    resolved /= component;
  }
  return resolved;
}

std::vector<FolderEntry> ListFolder(const stdfs::path& folder) {
  std::vector<FolderEntry> entries;
  std::error_code ec;
  stdfs::directory_iterator it(folder, ec);
  for (const stdfs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    FolderEntry entry;
    entry.name = it->path().filename().string();
    std::error_code typeError;
    entry.isFolder = it->is_directory(typeError);
    if (!entry.isFolder && it->is_regular_file(typeError)) {
      const uintmax_t size = it->file_size(typeError);
      entry.size = typeError ? 0 : static_cast<uint64_t>(size);
    }
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

std::shared_ptr<const std::vector<FolderEntry>> ListFolderKept(const stdfs::path& folder) {
  if (auto listing = detail::TrustedListing(folder)) return listing;
  return std::make_shared<const std::vector<FolderEntry>>(ListFolder(folder));
}

std::optional<std::string> FindListedNoCase(const std::vector<FolderEntry>& entries, std::string_view wanted) {
  if (IsListedExactly(entries, wanted)) return std::string(wanted);
  const auto match = std::find_if(entries.begin(), entries.end(),
                                  [wanted](const FolderEntry& e) { return EqualsNoCase(e.name, wanted); });
  if (match != entries.end()) return match->name;
  return std::nullopt;
}

std::optional<FileStamp> StampOf(const stdfs::path& path) {
  // Beyond the coarsest step of file times, with a second to spare.
  constexpr int64_t kTrustedAgeNs = 3'000'000'000;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const auto ns = [](const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
  if (ns(st.st_mtim) > ns(now) - kTrustedAgeNs) return std::nullopt;
  return FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                   static_cast<uint64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

std::vector<stdfs::path> ListFilesRecursive(const stdfs::path& folder) {
  std::vector<stdfs::path> files;
  std::error_code ec;
  // Without follow_directory_symlink the walk never enters a linked folder, so loops end.
  stdfs::recursive_directory_iterator it(folder, stdfs::directory_options::skip_permission_denied, ec);
  for (const stdfs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError)) files.push_back(it->path().lexically_relative(folder));
  }
  std::sort(files.begin(), files.end());
  return files;
}

int OpenRegularFile(const stdfs::path& path, uint64_t* length) {
  return KeepIfRegular(::open(path.c_str(), O_RDONLY | kOpenWithoutWaiting), length);
}

int CreateRegularFile(const stdfs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | kOpenWithoutWaiting, 0666);
  return KeepIfRegular(fd, nullptr);
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const stdfs::path& path, uint64_t maxBytes) {
  uint64_t length = 0;
  const int fd = OpenRegularFile(path, &length);
  if (fd < 0) return std::nullopt;
  const auto fail = [fd] {
    ::close(fd);
    return std::nullopt;
  };
  if (length > maxBytes) return fail();
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(length));
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail();
    if (n == 0) break;
    // A file that grows while it is read stays bound by the limit.
    if (static_cast<uint64_t>(n) > maxBytes - bytes.size()) return fail();
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return bytes;
}

void InstallAtomicWriteHook(AtomicWriteHook* hook) { g_writeHook = hook; }

bool WriteFileAtomic(const stdfs::path& path, std::span<const uint8_t> bytes, std::string* error,
                     Durability durability) {
  const bool flushed = durability == Durability::kSystemCrash;
  if (!flushed) {
    const InPlace overwritten = OverwriteInPlace(path, bytes);
    if (overwritten == InPlace::kWritten) return true;
    if (overwritten == InPlace::kStopped) return Stopped(error);
  }
  stdfs::path temporary;
  const int fd = OpenTemporaryBeside(path, &temporary);
  if (fd < 0) {
    SetError(error, ErrnoText("cannot create a temporary file"));
    return false;
  }
  // A replaced file keeps its permissions.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

  if (g_writeHook != nullptr) {
    const size_t allowed = std::min(g_writeHook->BytesBeforeStop(bytes.size()), bytes.size());
    if (allowed < bytes.size()) {
      WriteAll(fd, bytes.data(), allowed);
      ::close(fd);
      return Stopped(error);
    }
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  if (!ok) SetError(error, ErrnoText("cannot write the temporary file"));
  if (ok && flushed && ::fsync(fd) != 0) {
    SetError(error, ErrnoText("cannot flush the temporary file"));
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    SetError(error, ErrnoText("cannot close the temporary file"));
    ok = false;
  }
  if (ok && g_writeHook != nullptr && !g_writeHook->GoOnBeforeRename()) return Stopped(error);
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    SetError(error, ErrnoText("cannot replace the file"));
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (g_writeHook != nullptr && !g_writeHook->GoOnAfterRename()) return Stopped(error);
  if (flushed) SyncFolderOf(path);
  return true;
}

bool WriteFileAtomic(const stdfs::path& path, std::string_view text, std::string* error, Durability durability) {
  return WriteFileAtomic(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error,
                         durability);
}

void RemoveStaleTemporaries(const stdfs::path& path) {
  const std::string prefix = TemporaryPrefix(path);
  const stdfs::path folder = path.has_parent_path() ? path.parent_path() : stdfs::path(".");
  for (const FolderEntry& entry : ListFolder(folder))
    if (!entry.isFolder && entry.name.starts_with(prefix)) ::unlink((folder / entry.name).c_str());
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const size_t next = (end == std::string_view::npos) ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    size_t lineEnd = end;
    if (lineEnd > start && text[lineEnd - 1] == '\r') --lineEnd;
    lines.emplace_back(text.substr(start, lineEnd - start));
    start = next;
  }
  return lines;
}

std::optional<std::vector<std::string>> ReadTextLines(const stdfs::path& path) {
  const std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return SplitTextLines(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace platform::fs
