// DataFile: the two tries and the side file's name.
#include "frontend/detail/DataFile.h"

#include "framework/objects/CObjGDB.h"
#include "frontend/FrontendLinks.h"

namespace frontend::detail {
namespace {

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
  const std::string based = (link != nullptr ? link->GetBaseFolder() : std::string()) + path;
  if (lastTried != nullptr) *lastTried = based;
  if (std::optional<std::vector<std::uint8_t>> bytes = ReadArchiveFile(based))
    return DataFile{std::move(*bytes), based};
  return std::nullopt;
}

std::optional<std::string> SideFilePath(const std::string& path, const char* extension) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  return path.substr(0, dot + 1) + extension;
}

}  // namespace frontend::detail
