// EngineMessagesFile: a cursor over the file's bytes reading its items as the format gives them.
#include "frontend/detail/EngineMessagesFile.h"

#include <limits>
#include <optional>

namespace frontend::detail {
namespace {

bool IsSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> data) : m_data(data) {}

  bool AtEnd() const { return m_at >= m_data.size(); }
  void SkipSpace() {
    while (!AtEnd() && IsSpace(m_data[m_at])) ++m_at;
  }
  // Past the next line feed (to the end without one).
  void SkipLine() {
    while (!AtEnd() && m_data[m_at++] != '\n') {
    }
  }
  // White space, then an optionally signed decimal integer, kept within the int range.
  std::optional<int> Integer() {
    SkipSpace();
    std::size_t at = m_at;
    const bool negative = at < m_data.size() && m_data[at] == '-';
    if (at < m_data.size() && (m_data[at] == '-' || m_data[at] == '+')) ++at;
    if (at >= m_data.size() || !IsDigit(m_data[at])) return std::nullopt;
    constexpr long long kLimit = std::numeric_limits<int>::max();
    long long value = 0;
    for (; at < m_data.size() && IsDigit(m_data[at]); ++at) {
      if (value <= kLimit) value = value * 10 + (m_data[at] - '0');
    }
    m_at = at;
    if (negative) return value > kLimit ? std::numeric_limits<int>::min() : static_cast<int>(-value);
    return value > kLimit ? std::numeric_limits<int>::max() : static_cast<int>(value);
  }
  // White space, then a run of other bytes; nullopt (the run read past) when it is empty or longer
  // than maxLength.
  std::optional<std::string> Token(std::size_t maxLength) {
    SkipSpace();
    const std::size_t start = m_at;
    while (!AtEnd() && !IsSpace(m_data[m_at])) ++m_at;
    const std::size_t length = m_at - start;
    if (length == 0 || length > maxLength) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(m_data.data()) + start, length);
  }
  // The rest of the line with its line feed, at most maxLength bytes of it (the rest skipped); a
  // carriage return at its end (before the line feed) is dropped.
  std::string Line(std::size_t maxLength) {
    std::string line;
    while (!AtEnd() && line.size() < maxLength) {
      const char c = static_cast<char>(m_data[m_at++]);
      line.push_back(c);
      if (c == '\n') break;
    }
    if (line.empty() || line.back() != '\n') SkipLine();
    const std::size_t end = !line.empty() && line.back() == '\n' ? line.size() - 1 : line.size();
    if (end > 0 && line[end - 1] == '\r') line.erase(end - 1, 1);
    return line;
  }

 private:
  std::span<const std::uint8_t> m_data;
  std::size_t m_at = 0;
};

// A blank glyph's width is this many hundredths of its cell at most.
constexpr int kMaxBlankWidth = 100;

// The font line: every item read, else nothing of it.
std::optional<HelpLine> FontLine(Cursor& cursor) {
  HelpLine line;
  std::optional<std::string> font = cursor.Token(kMaxFontName);
  if (!font) return std::nullopt;
  line.font = std::move(*font);
  for (int* value : {&line.glyphWidth, &line.glyphHeight, &line.spacing, &line.blankWidth, &line.colour[0],
                     &line.colour[1], &line.colour[2], &line.colour[3]}) {
    const std::optional<int> read = cursor.Integer();
    if (!read) return std::nullopt;
    *value = *read;
  }
  if (line.blankWidth < 0 || line.blankWidth > kMaxBlankWidth) return std::nullopt;
  return line;
}

}  // namespace

EngineMessages ReadEngineMessages(std::span<const std::uint8_t> data) {
  EngineMessages messages;
  Cursor cursor(data);
  if (const std::optional<int> helpY = cursor.Integer()) {
    messages.helpY = *helpY;
  } else {
    cursor.SkipLine();
  }
  for (HelpLine& line : messages.lines) {
    if (std::optional<HelpLine> font = FontLine(cursor)) {
      line = std::move(*font);
    } else {
      cursor.SkipLine();
    }
    cursor.SkipSpace();
    line.text = cursor.Line(kMaxHelpText);
    cursor.SkipSpace();
  }
  return messages;
}

}  // namespace frontend::detail
