// Single-instance guard over FileLock.
#include "platform/os/SingleInstance.h"

#include <string>

#include "platform/os/RuntimeFolder.h"

namespace platform::os {

namespace {

// Lock file name for an instance name: path separators and a leading dot cannot change where
// the file goes or hide it.
std::string LockFileName(std::string_view name) {
  std::string file;
  for (const char c : name) file.push_back((c == '/' || c == '\0') ? '_' : c);
  if (file.empty() || file[0] == '.') file.insert(file.begin(), '_');
  return file + ".lock";
}

}  // namespace

std::optional<FileLock> AcquireSingleInstance(std::string_view name) {
  const std::optional<std::filesystem::path> folder = RuntimeFolder();
  if (!folder) return std::nullopt;
  return AcquireSingleInstance(name, *folder);
}

std::optional<FileLock> AcquireSingleInstance(std::string_view name, const std::filesystem::path& folder) {
  return FileLock::TryAcquire(folder / LockFileName(name));
}

bool IsInstanceRunning(std::string_view name) {
  const std::optional<std::filesystem::path> folder = RuntimeFolder();
  return folder && IsInstanceRunning(name, *folder);
}

bool IsInstanceRunning(std::string_view name, const std::filesystem::path& folder) {
  return FileLock::IsHeld(folder / LockFileName(name));
}

}  // namespace platform::os
