// FileLock: an exclusive advisory lock (flock) on a file, held while the object lives. The kernel drops it
// when the process ends in any way, so a crashed holder never blocks the next one.
#pragma once

#include <filesystem>
#include <optional>

namespace platform::os {

// FileLock owns one open descriptor of the lock file with an exclusive flock on it. The
// descriptor is close-on-exec, so launched programs never inherit the lock. Locks taken through
// two separate FileLock objects exclude each other even inside one process. The lock file is
// left in place on release: removing it would let two holders lock two different files.
class FileLock {
 public:
  // Creates `path` when missing and locks it, waiting while another holder has it.
  // nullopt when the file cannot be opened or locked.
  static std::optional<FileLock> Acquire(const std::filesystem::path& path);
  // As Acquire, but returns nullopt at once when another holder has the lock.
  static std::optional<FileLock> TryAcquire(const std::filesystem::path& path);
  // Whether another holder has the lock of an existing `path`; never creates the file (a missing
  // one is not held) and holds nothing afterwards.
  static bool IsHeld(const std::filesystem::path& path);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : m_fd(fd) {}
  static std::optional<FileLock> Lock(const std::filesystem::path& path, bool wait);
  void Release();

  int m_fd = -1;
};

}  // namespace platform::os
