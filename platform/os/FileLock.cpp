// flock-based exclusive locks on lock files.
#include "platform/os/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

namespace platform::os {

// Ties an exclusive flock to the life of an open descriptor. Acquire and TryAcquire share Lock and
// differ only in LOCK_NB. A move leaves -1 behind, so one object alone closes the descriptor and
// drops the lock.
std::optional<FileLock> FileLock::Lock(const std::filesystem::path& path, bool wait) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::nullopt;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return FileLock(fd);
}

std::optional<FileLock> FileLock::Acquire(const std::filesystem::path& path) { return Lock(path, true); }

std::optional<FileLock> FileLock::TryAcquire(const std::filesystem::path& path) { return Lock(path, false); }

bool FileLock::IsHeld(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  int rc;
  do {
    // This descriptor comes from its own open, so the attempt conflicts even with a lock held by
    // this same process.
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  // Only EWOULDBLOCK shows another holder; other failures answer false. The result is worked out
  // before close, which may change errno.
  const bool held = rc != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

FileLock::FileLock(FileLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

FileLock::~FileLock() { Release(); }

void FileLock::Release() {
  if (m_fd >= 0) ::close(m_fd);  // closing the only descriptor drops the flock
  m_fd = -1;
}

}  // namespace platform::os
