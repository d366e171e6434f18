// SetupPath: the check and lookup of a setup message's composite path.
#include "race/network/SetupPath.h"

#include <strings.h>

#include <system_error>

#include "platform/fs/Fs.h"

namespace race::net {
namespace {

// Checks a backslash-separated path in two stages. IsSetupPath judges the text alone;
// FindSetupComposite runs that test before it touches the disk, then rebuilds the path below the
// start folder part by part and looks for it without regard to case. The name test admits no dot,
// slash or colon, so a part such as ".." is refused.
constexpr std::string_view kCompositeFolder = "Composite";
constexpr std::string_view kExtension = ".qrn";

bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool IsSetupPath(std::string_view path) {
  if (path.size() > kMaxSetupPath) return false;
  const std::size_t first = path.find('\\');
  if (first == std::string_view::npos) return false;
  // Only the first two backslashes split the path; a third stays in the file part, where
  // IsPlainName refuses it.
  const std::size_t second = path.find('\\', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view site = path.substr(0, first);
  const std::string_view folder = path.substr(first + 1, second - first - 1);
  const std::string_view file = path.substr(second + 1);
  // With <= a bare ".qrn" is refused, and the subtraction behind it cannot wrap below zero.
  if (file.size() <= kExtension.size() || !EqualsNoCase(file.substr(file.size() - kExtension.size()), kExtension)) {
    return false;
  }
  return IsPlainName(site) && EqualsNoCase(folder, kCompositeFolder) &&
         IsPlainName(file.substr(0, file.size() - kExtension.size()));
}

std::optional<std::filesystem::path> FindSetupComposite(const std::filesystem::path& startFolder,
                                                        std::string_view path) {
  if (!IsSetupPath(path)) return std::nullopt;
  std::filesystem::path wanted = startFolder;
  std::size_t begin = 0;
  // For "Bay\Composite\a1.qrn" end is 3, then 13, then npos, which appends the last part and
  // leaves the loop.
  for (std::size_t end = path.find('\\');; end = path.find('\\', begin)) {
    wanted /= std::string(path.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  const std::optional<std::filesystem::path> found = platform::fs::ResolveCaseInsensitive(wanted);
  std::error_code error;
  if (!found || !std::filesystem::is_regular_file(*found, error)) return std::nullopt;
  return found;
}

}  // namespace race::net
