// Fuzz target for the profile (INI) reader: any bytes parse; the formatted text parses back to
// itself; a value that Set accepts reads back, also after formatting. The first three lines of
// the input name the section, the key and the value to set.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/fs/Fs.h"
#include "platform/ini/IniFile.h"

namespace {

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::ini::IniFile file = platform::ini::IniFile::Parse(text);
  const std::string formatted = file.Format();
  if (platform::ini::IniFile::Parse(formatted).Format() != formatted) std::abort();
  const auto lines = platform::fs::SplitTextLines(text);
  if (lines.size() < 3) return 0;
  if (!file.Set(lines[0], lines[1], lines[2])) return 0;
  const auto value = file.Get(lines[0], lines[1]);
  if (!value || *value != Trimmed(lines[2])) std::abort();
  const auto reread = platform::ini::IniFile::Parse(file.Format()).Get(lines[0], lines[1]);
  if (!reread || *reread != *value) std::abort();
  platform::ini::ParseProfileInt(*value);
  return 0;
}
