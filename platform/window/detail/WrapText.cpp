// WrapText: the line breaking of message texts, counted in UTF-8 characters.
#include "platform/window/detail/WrapText.h"

#include <vector>

namespace platform::detail {

namespace {

bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Breaks one line (without '\n') into `out`.
void WrapLine(std::string_view line, size_t columns, std::string* out) {
  while (true) {
    // The byte offset where each of the first columns + 1 characters starts.
    std::vector<size_t> starts;
    for (size_t i = 0; i < line.size() && starts.size() <= columns; ++i)
      if (StartsCharacter(line[i])) starts.push_back(i);
    if (starts.size() <= columns) {
      out->append(line);
      return;
    }
    const size_t limit = starts[columns];  // the first byte that does not fit
    const size_t blank = line.rfind(' ', limit);
    if (blank != std::string_view::npos && blank > 0) {
      out->append(line.substr(0, blank)).push_back('\n');
      line.remove_prefix(blank + 1);
      continue;
    }
    const size_t slash = line.rfind('/', limit - 1);
    const size_t end = slash != std::string_view::npos && slash > 0 ? slash + 1 : limit;
    out->append(line.substr(0, end)).push_back('\n');
    line.remove_prefix(end);
  }
}

}  // namespace

std::string WrapText(std::string_view text, size_t columns) {
  std::string out;
  out.reserve(text.size() + text.size() / (columns > 0 ? columns : 1) + 1);
  if (columns == 0) return std::string(text);
  while (true) {
    const size_t end = text.find('\n');
    WrapLine(text.substr(0, end), columns, &out);
    if (end == std::string_view::npos) return out;
    out.push_back('\n');
    text.remove_prefix(end + 1);
  }
}

}  // namespace platform::detail
