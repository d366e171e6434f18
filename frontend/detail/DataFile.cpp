// DataFile: the two tries and the side file's name.
#include "frontend/detail/DataFile.h"

#include <filesystem>

#include "framework/objects/CObjGDB.h"
#include "frontend/FrontendLinks.h"
#include "platform/fs/Fs.h"

namespace frontend::detail {
namespace {

// Reads side files, trying a path as given and then behind the engine's base folder, and default
// base files directly from disk. This helper makes one archive try and counts an empty file as a
// failure, so ReadDataFile moves on to its second path.
std::optional<std::vector<std::uint8_t>> ReadArchiveFile(const std::string& path) {
  CObjGDB reader;
  std::vector<std::uint8_t> data;
  if (reader.ReadWholeFile(path, data) != 0 || data.empty()) return std::nullopt;
  return data;
}

}  // namespace

std::optional<DataFile> ReadDataFile(const std::string& path, std::string* lastTried) {
  if (std::optional<std::vector<std::uint8_t>> bytes = ReadArchiveFile(path)) return DataFile{std::move(*bytes), path};
  const EngineLink* link = GetEngineLink();
  // The parts are joined without adding a separator. Without an engine the second try repeats the
  // first path.
  const std::string based = (link != nullptr ? link->GetBaseFolder() : std::string()) + path;
  if (lastTried != nullptr) *lastTried = based;
  if (std::optional<std::vector<std::uint8_t>> bytes = ReadArchiveFile(based))
    return DataFile{std::move(*bytes), based};
  return std::nullopt;
}

std::optional<std::string> SideFilePath(const std::string& path, const char* extension) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  // The dot itself is kept: "tex.v2.tga" with "cuv" gives "tex.v2.cuv".
  return path.substr(0, dot + 1) + extension;
}

std::string DefaultBaseFolder() {
  const EngineLink* link = GetEngineLink();
  return link != nullptr ? link->GetDefaultBaseFolder() : std::string();
}

std::optional<std::vector<std::uint8_t>> ReadDefaultBaseFile(const std::string& relative, std::uint64_t maxBytes) {
  const std::string base = DefaultBaseFolder();
  // With an empty base the relative path would be resolved against the working folder instead.
  if (base.empty()) return std::nullopt;
  const std::optional<std::filesystem::path> found =
      platform::fs::ResolveCaseInsensitive(std::filesystem::path(base) / relative);
  return found ? platform::fs::ReadWholeFile(*found, maxBytes) : std::nullopt;
}

}  // namespace frontend::detail
