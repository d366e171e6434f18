// SaveFolder: locating, reading and crash-safe writing of the save files.
#include "race/detail/SaveFolder.h"

#include <system_error>

#include "platform/fs/Fs.h"
#include "platform/log/Log.h"

namespace race::detail {

namespace stdfs = std::filesystem;

// Maps bare file names to paths in the save folder and hands whole-file reads and writes to the
// platform layer. Reading, writing and the existence test share this lookup, so they agree on the
// spelling found on disk. The folder is resolved first because the name is then searched inside
// the resolved folder.
stdfs::path SaveFolder::Locate(const std::string& fileName) const {
  const stdfs::path folder = platform::fs::ResolveCaseInsensitive(m_folder).value_or(m_folder);
  return platform::fs::ResolveCaseInsensitive(folder / fileName).value_or(folder / fileName);
}

std::optional<std::vector<std::uint8_t>> SaveFolder::Read(const std::string& fileName) const {
  return platform::fs::ReadWholeFile(Locate(fileName), kMaxFileBytes);
}

bool SaveFolder::Exists(const std::string& fileName) const {
  std::error_code ec;
  // With an error code the test gives false on a failed lookup instead of throwing.
  return stdfs::is_regular_file(Locate(fileName), ec);
}

bool SaveFolder::Write(const std::string& fileName, std::span<const std::uint8_t> bytes) const {
  const stdfs::path target = Locate(fileName);
  std::error_code ec;
  stdfs::create_directories(target.parent_path(), ec);
  platform::fs::RemoveStaleTemporaries(target);
  std::string error;
  if (platform::fs::WriteFileAtomic(target, bytes, &error)) return true;
  platform::Log("race", "cannot save %s: %s", target.c_str(), error.c_str());
  return false;
}

}  // namespace race::detail
