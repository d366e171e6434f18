// IniFile: parsing, lookup and in-place change of profile lines, and the file-level calls.
#include "platform/ini/IniFile.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "platform/fs/Fs.h"

namespace platform::ini {

namespace {

// Keeps a profile as a plain list of lines and interprets them anew on each lookup. SectionName
// and SplitKeyLine classify a line, FindSection and FindKey locate one with them, and Get and Set
// work on the index found. The file-level calls load the whole file for each request; a write then
// changes the lines in memory and stores the full text again. Nothing is cached between calls, so
// a read sees what is on disk at that moment.
constexpr std::string_view kBlanks = " \t";
// Used in two ways: as the CRLF sequence Format appends, and as a set of characters in HasLineEnd,
// where a lone CR or LF already counts.
constexpr std::string_view kLineEnd = "\r\n";

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  // Text of blanks only has to leave here, because substr with npos as its start would throw.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    // Folds only A to Z, independent of the locale; bytes above 127 must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// The name of a section header line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  const std::string_view text = Trim(line);
  if (text.empty() || text.front() != '[') return std::nullopt;
  const size_t close = text.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Text after the first ']' is ignored: "[ Game ] x" gives "Game".
  return Trim(text.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// The key and value of a key line, or nullopt for a header, a comment or any other line.
std::optional<KeyLine> SplitKeyLine(std::string_view line) {
  const std::string_view text = Trim(line);
  if (text.empty() || text.front() == ';' || text.front() == '[') return std::nullopt;
  // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c". That is why Set refuses
  // '=' in a key but allows it in a value.
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

bool HasLineEnd(std::string_view text) { return text.find_first_of(kLineEnd) != std::string_view::npos; }

// A name is stored trimmed; blanks around it would be lost on reading.
bool IsStorableName(std::string_view name) { return !name.empty() && Trim(name) == name && !HasLineEnd(name); }

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
  IniFile file;
  file.m_lines = fs::SplitTextLines(text);
  return file;
}

std::string IniFile::Format() const {
  std::string text;
  for (const std::string& line : m_lines) {
    text += line;
    text += kLineEnd;
  }
  return text;
}

std::optional<size_t> IniFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < m_lines.size(); ++i) {
    const auto name = SectionName(m_lines[i]);
    if (name && SameName(*name, section)) return i;
  }
  return std::nullopt;
}

std::optional<size_t> IniFile::FindKey(size_t header, std::string_view key) const {
  // The next header ends the search, so a key of the same name in a later section is not found. A
  // '[' line without ']' is no header and does not end the section.
  for (size_t i = header + 1; i < m_lines.size() && !SectionName(m_lines[i]); ++i) {
    const auto line = SplitKeyLine(m_lines[i]);
    if (line && SameName(line->key, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  const auto header = FindSection(section);
  if (!header) return std::nullopt;
  const auto index = FindKey(*header, key);
  if (!index) return std::nullopt;
  // FindKey returns only lines that SplitKeyLine accepts, so the dereference always has a value.
  // The copy is needed because the view points into m_lines.
  return std::string(SplitKeyLine(m_lines[*index])->value);
}

bool IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  // All checks come before the first change to m_lines, so a refusal leaves the file as it was.
  if (!IsStorableName(section) || section.find(']') != std::string_view::npos) return false;
  if (!IsStorableName(key) || key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';') {
    return false;
  }
  if (HasLineEnd(value)) return false;
  const std::string line = std::string(key) + "=" + std::string(Trim(value));
  const auto header = FindSection(section);
  if (!header) {
    m_lines.push_back("[" + std::string(section) + "]");
    m_lines.push_back(line);
    return true;
  }
  if (const auto index = FindKey(*header, key)) {
    // The whole line is replaced, so the key takes the caller's spelling and any blanks around '='
    // go.
    m_lines[*index] = line;
    return true;
  }
  // With the header at 3, keys at 4 and 6 and a blank line at 7, insertAt ends as 7: the new key
  // goes above the blank line that separates the sections. Without any key it goes right below the
  // header.
  size_t insertAt = *header + 1;
  for (size_t i = *header + 1; i < m_lines.size() && !SectionName(m_lines[i]); ++i) {
    if (SplitKeyLine(m_lines[i])) insertAt = i + 1;
  }
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
  return true;
}

int32_t ParseProfileInt(std::string_view value) {
  std::string_view text = Trim(value);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The cap is 2147483648, one above the largest int32_t, so that "-2147483648" keeps its full
  // magnitude. Capping at each digit also keeps magnitude * 10 far inside 64 bits however long the
  // number is.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    magnitude = std::min(magnitude * 10 + (c - '0'), kLimit);
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  return static_cast<int32_t>(
      std::clamp<int64_t>(signedValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

namespace {

// The file's lines; an empty file when it does not exist; nullopt when it exists but cannot be
// read as a profile file.
std::optional<IniFile> Load(const std::filesystem::path& path) {
  std::error_code ec;
  // Only a definite "does not exist" counts as an empty file. If the check itself fails, the read
  // below decides, so that a write does not replace a file it could not look at.
  if (!std::filesystem::exists(path, ec) && !ec) return IniFile::Parse({});
  const auto bytes = fs::ReadWholeFile(path, kMaxProfileBytes);
  if (!bytes) return std::nullopt;
  return IniFile::Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::optional<std::string> Lookup(const std::filesystem::path& path, std::string_view section, std::string_view key) {
  const auto file = Load(path);
  return file ? file->Get(section, key) : std::nullopt;
}

}  // namespace

std::string ReadProfileString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                              std::string_view fallback) {
  const auto value = Lookup(path, section, key);
  // A key that is present with an empty value gives the empty string, not the fallback.
  return value ? *value : std::string(fallback);
}

int32_t ReadProfileInt(const std::filesystem::path& path, std::string_view section, std::string_view key,
                       int32_t fallback) {
  const auto value = Lookup(path, section, key);
  // The fallback covers a missing key only; a value without leading digits, such as "abc", gives
  // 0.
  return value ? ParseProfileInt(*value) : fallback;
}

bool WriteProfileString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  auto file = Load(path);
  if (!file || !file->Set(section, key, value)) return false;
  return fs::WriteFileAtomic(path, std::string_view(file->Format()));
}

}  // namespace platform::ini
