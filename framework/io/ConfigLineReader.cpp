// ConfigLineReader: text-mode line reads with a length limit and the positional number parse.
#include "framework/io/ConfigLineReader.h"

#include <limits>

namespace framework {

namespace {

// The set is fixed here, so it does not depend on the locale and takes negative char values.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits from the start of `text`, with a sign; the value stops growing at the bounds of
// 32 bits instead of overflowing.
int32_t ParseSignedDecimal(std::string_view text) {
  size_t at = 0;
  const bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  // This is 2147483648, the magnitude of the lowest 32-bit value and one more than the highest.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    if (magnitude < kLimit) magnitude = magnitude * 10 + (text[at] - '0');
  }
  // "9999999999" is cut to 2147483648 and then lowered to 2147483647, while with a minus sign it
  // gives -2147483648.
  if (magnitude > kLimit) magnitude = kLimit;
  if (!negative && magnitude == kLimit) --magnitude;
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::optional<std::string> ConfigLineReader::NextLine(size_t limit) {
  if (m_position >= m_bytes.size()) return std::nullopt;
  std::string line;
  while (line.size() < limit && m_position < m_bytes.size()) {
    const bool lineEnd =
        m_bytes[m_position] == '\r' && m_position + 1 < m_bytes.size() && m_bytes[m_position + 1] == '\n';
    // Skipping the '\r' makes the pair count as one character against the limit. With a limit of
    // 3, "abc\r\nd" is read as "abc", "\n" and "d". A '\r' on its own is kept.
    if (lineEnd) ++m_position;
    line.push_back(m_bytes[m_position++]);
    if (line.back() == '\n') break;
  }
  return line;
}

// A line without "=" is still consumed, so the next call moves on to the following field.
std::optional<int32_t> ConfigLineReader::NextValue() {
  const std::optional<std::string> line = NextLine();
  return line ? ValueOf(*line) : std::nullopt;
}

// The result points into the caller's bytes, which must outlive it.
std::string_view ConfigLineReader::TextOf(std::string_view line) { return line.substr(0, line.find('\0')); }

std::optional<int32_t> ConfigLineReader::ValueOf(std::string_view line) {
  const std::string_view text = TextOf(line);
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  size_t at = equals + 1;
  while (at < text.size() && IsBlank(text[at])) ++at;
  // For "Width = 640\n" the blank is skipped and parsing stops at the line end, giving 640.
  return ParseSignedDecimal(text.substr(at));
}

}  // namespace framework
