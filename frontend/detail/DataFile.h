// DataFile: reading the small side files that sit beside a texture (an atlas, a font grid) through
// the archive's search rules, and the small text files of the default base folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace frontend::detail {

struct DataFile {
  std::vector<std::uint8_t> bytes;
  // The path the bytes came from.
  std::string path;
};

// The whole file at a data path (relative to the working folder, the loose file before a folder
// archive's entry), else at the engine's base folder followed by that path. Nullopt when neither
// gives any byte; `lastTried` then receives the second path.
std::optional<DataFile> ReadDataFile(const std::string& path, std::string* lastTried);

// The path with everything after its last "." replaced by the extension (given without its dot);
// nullopt when the path has no ".".
std::optional<std::string> SideFilePath(const std::string& path, const char* extension);

// The default base folder as the engine gives it ("" without an engine).
std::string DefaultBaseFolder();

// The whole file at a path relative to the default base folder (found without regard to case),
// when it is a regular file of at most maxBytes bytes; nullopt otherwise.
std::optional<std::vector<std::uint8_t>> ReadDefaultBaseFile(const std::string& relative, std::uint64_t maxBytes);

}  // namespace frontend::detail
