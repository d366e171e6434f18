// ConfigFileIo: case-blind lookup, atomic writes and field lines of the configuration files.
#include "framework/io/detail/ConfigFileIo.h"

#include "platform/fs/Fs.h"

namespace framework::detail {

// Gives the configuration readers and writers their file access, name comparison and line format.
// Reading first resolves the path without regard to case and then loads the bytes unchanged, with
// nullopt if either step fails. Writing passes the path on exactly as given.
std::optional<std::string> ReadConfigFile(const std::filesystem::path& path) {
  const std::optional<std::filesystem::path> found = platform::fs::ResolveCaseInsensitive(path);
  if (!found) return std::nullopt;
  const std::optional<std::vector<uint8_t>> bytes = platform::fs::ReadWholeFile(*found);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool WriteConfigFile(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  return platform::fs::WriteFileAtomic(path, bytes, error);
}

namespace {

// Folds only a to z, independent of locale; other bytes, accented letters included, must match
// exactly.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Equal lengths are required, so a prefix never matches and b[i] stays in range.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

std::string FieldLine(std::string_view name, int32_t value) {
  std::string line(name);
  line.append("=").append(std::to_string(value)).append(kConfigLineEnd);
  return line;
}

}  // namespace framework::detail
