// RaceSite: folder, name and site text of a race composite's path.
#include "app/detail/RaceSite.h"

namespace app::detail {
namespace {

constexpr char kSeparator = '\\';
// The best-time site text drops the base and the composite folder.
constexpr int kFoldersDropped = 2;

std::string_view CutBefore(std::string_view text, char c) { return text.substr(0, text.find(c)); }

}  // namespace

std::string CompositeFolderOf(std::string_view path) {
  const std::size_t at = path.rfind(kSeparator);
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string CompositeNameOf(std::string_view path) {
  const std::size_t at = path.rfind(kSeparator);
  const std::string_view name = at == std::string_view::npos ? path : path.substr(at + 1);
  return std::string(name.substr(0, name.rfind('.')));
}

std::string BestTimeSite(std::string_view path) {
  for (int i = 0; i < kFoldersDropped; ++i) {
    const std::size_t at = path.find(kSeparator);
    if (at != std::string_view::npos) {
      path.remove_prefix(at + 1);
    }
  }
  return std::string(CutBefore(CutBefore(path, '_'), '.'));
}

std::string BestTimeKey(std::uint32_t flags, std::string_view path) {
  return std::to_string(flags) + BestTimeSite(path);
}

}  // namespace app::detail
