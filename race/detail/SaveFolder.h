// SaveFolder: the folder of the championship saves and the hall of fame, and the one way their
// files are read and written: whole, crash-safe, names found without regard to case.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace race::detail {

// The folder is given by full path, so saves land in the same place whatever the working folder
// is; it is made when a file is first written into it. File names are bare names (no separator).
class SaveFolder {
 public:
  // No save of this game comes near this size; a larger file is not read at all.
  static constexpr std::uint64_t kMaxFileBytes = 16u << 20;

  explicit SaveFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {}

  const std::filesystem::path& GetPath() const { return m_folder; }
  // The file's bytes; nullopt when it is missing, no regular file, unreadable or too large.
  std::optional<std::vector<std::uint8_t>> Read(const std::string& fileName) const;
  // True when a file of that name is there.
  bool Exists(const std::string& fileName) const;
  // The bytes become the whole file: written to a temporary file in the folder, flushed and
  // renamed over the old one, so a crash leaves the old file or the new one. False, with the old
  // file kept and a log line, when any step fails. Temporary files that an earlier crash left
  // beside it are removed first (one game writes this folder at a time); none is ever read.
  bool Write(const std::string& fileName, std::span<const std::uint8_t> bytes) const;

 private:
  // The file as it is spelled on disk when it exists (folder and name matched without case), else
  // where it goes.
  std::filesystem::path Locate(const std::string& fileName) const;

  std::filesystem::path m_folder;
};

}  // namespace race::detail
