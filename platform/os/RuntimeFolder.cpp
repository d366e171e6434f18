// Finds or makes the per-user run-time folder.
#include "platform/os/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

namespace platform::os {

// Takes the session's folder if it exists, or else a folder under /tmp that passes the checks
// below.
std::optional<std::filesystem::path> RuntimeFolder() {
  const char* session = std::getenv("XDG_RUNTIME_DIR");
  if (session && *session) {
    std::error_code ec;
    if (std::filesystem::is_directory(session, ec)) return std::filesystem::path(session);
  }
  const std::filesystem::path fallback = "/tmp/quarnel-" + std::to_string(::getuid());
  ::mkdir(fallback.c_str(), 0700);
  struct stat st {};
  // These checks decide, since mkdir also fails when the folder is already there. lstat does not
  // follow a symbolic link, so one is refused; mode 0700 passes and 0750 does not.
  if (::lstat(fallback.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
    return std::nullopt;
  return fallback;
}

}  // namespace platform::os
