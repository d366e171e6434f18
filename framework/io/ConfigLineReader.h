// ConfigLineReader: the line reader of the display configuration files, which takes lines of at
// most 99 characters and recognises fields by position, by the number after the first "=".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace framework {

// Walks a file's bytes as the configuration readers always read them: "\r\n" counts as one "\n"
// (the files were written in text mode), and each read takes at most `limit` characters up to and
// including the next "\n", so the rest of a longer line is what the next read gets. A line is text
// up to its first zero byte. The name in front of "=" is never compared: the field a number
// belongs to is given by the line's position alone.
class ConfigLineReader {
 public:
  static constexpr size_t kLineLimit = 99;  // characters taken per line by the record readers

  explicit ConfigLineReader(std::string_view bytes) : m_bytes(bytes) {}

  // The next line, with its "\n" when it has one; nullopt at the end of the data.
  std::optional<std::string> NextLine(size_t limit = kLineLimit);
  // The number of the next line (see ValueOf); nullopt at the end of the data or when the line
  // has no "=".
  std::optional<int32_t> NextValue();

  // A line as text: up to its first zero byte.
  static std::string_view TextOf(std::string_view line);
  // The number after the first "=" of a line's text: blanks skipped, then an optional sign and
  // decimal digits up to the first other character; 0 without digits; held to the 32-bit range.
  // nullopt when the text has no "=".
  static std::optional<int32_t> ValueOf(std::string_view line);

 private:
  std::string_view m_bytes;
  size_t m_position = 0;
};

}  // namespace framework
