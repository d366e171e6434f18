// IniFile: the profile (INI) files the game keeps small settings in: "[Section]" headers and
// "key=value" lines, looked up without regard to ASCII case, and the file-level read and write
// calls built on them (the file is created on first write and always replaced whole, atomically).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ini {

// The lines of one profile file, kept as they were read so that a write changes only the line it
// sets (comments, blank lines and unknown lines survive). A section is a line whose first
// non-blank character is '[' up to the next ']'; a key line holds '=' (key and value trimmed of
// blanks); lines before the first section and lines of neither kind are kept but never matched.
// Section and key names compare without ASCII case; when a name repeats, the first one counts.
class IniFile {
 public:
  // Reads text with CRLF or LF line ends (a last line without an end too). Never fails: any
  // bytes make some file.
  static IniFile Parse(std::string_view text);
  // The text to store: every line ended by CRLF, as the Windows profile functions wrote it.
  std::string Format() const;

  // The value of `key` in `section`, or nullopt when either is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Replaces the line of an existing key, or adds the key after the last key line of its section,
  // or adds the section at the end; the value is stored trimmed of blanks, as it reads back. False (and nothing
  // changes) when a name is empty or holds a line end, or a section name holds ']', or a key holds '=' or starts with
  // '[' or ';', or the value holds a line end: those could not be read back as written.
  [[nodiscard]] bool Set(std::string_view section, std::string_view key, std::string_view value);

 private:
  // Index of the section's header line, or nullopt.
  std::optional<size_t> FindSection(std::string_view section) const;
  // Index of the key's line inside the section that starts at header, or nullopt.
  std::optional<size_t> FindKey(size_t header, std::string_view key) const;

  std::vector<std::string> m_lines;
};

// The integer a profile value holds, read as the Windows profile functions read one: leading
// blanks, an optional sign, then decimal digits up to the first other character (none: 0);
// clamped to the 32-bit range.
int32_t ParseProfileInt(std::string_view value);

// The files larger than this are not profile files: they are neither read nor rewritten.
inline constexpr uint64_t kMaxProfileBytes = 1 << 20;

// The value of `key` in `section` of the file at `path`, or `fallback` when the file, the
// section or the key is missing or the file cannot be read.
std::string ReadProfileString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                              std::string_view fallback);
// As ReadProfileString, read as an integer (ParseProfileInt); `fallback` when missing.
int32_t ReadProfileInt(const std::filesystem::path& path, std::string_view section, std::string_view key,
                       int32_t fallback);
// Sets the key in the file, creating the file when it does not exist. The whole file is written
// to a temporary file and renamed over the old one, so a crash leaves the old file or the new one.
// False, with the old file untouched, when it exists but cannot be read (or is larger than
// kMaxProfileBytes), when Set refuses the names or the value, or when the write fails.
[[nodiscard]] bool WriteProfileString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                                      std::string_view value);

}  // namespace platform::ini
