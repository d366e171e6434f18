// WordWrap: each line measured once from its start, as far as its break and its fit are known.
#include "frontend/detail/WordWrap.h"

#include <algorithm>
#include <string_view>

namespace frontend::detail {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

struct LineBreak {
  // The whole rest is at most maxWidth wide.
  bool fits = false;
  // The space to break at; kNone when the rest has none.
  std::size_t at = kNone;
};

// The line that starts at `start` of body: whether the rest fits, else where it breaks. From
// `growing` on no character narrows a line, so once a line is wider than maxWidth there, so is the
// whole rest, and the scan ends as soon as the break is known too.
LineBreak ScanLine(std::string_view body, std::size_t start, std::size_t growing, float maxWidth,
                   LineMeasure& measure) {
  measure.Clear();
  LineBreak line;
  bool breakKnown = false;
  bool wider = false;
  for (std::size_t k = start; k < body.size(); ++k) {
    if (body[k] == ' ' && !breakKnown) {
      const bool narrower = measure.Width() < maxWidth;
      // The first space takes the break whatever its width; a later one only while narrower.
      if (line.at == kNone || narrower) line.at = k;
      breakKnown = !narrower;
    }
    measure.Add(body[k]);
    wider = wider || (k + 1 >= growing && measure.Width() > maxWidth);
    if (wider && breakKnown) return line;
  }
  line.fits = !(measure.Width() > maxWidth);
  return line;
}

// Where the characters that cannot narrow a line begin: after the last one that can.
std::size_t GrowingFrom(std::string_view body, const LineMeasure& measure) {
  for (std::size_t k = body.size(); k > 0; --k) {
    if (!measure.NeverNarrows(body[k - 1])) return k;
  }
  return 0;
}

}  // namespace

int WrapParagraph(std::string& text, float maxWidth, LineMeasure& measure) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t lead = first == std::string::npos ? text.size() : first;
  const std::size_t trail = first == std::string::npos ? 0 : text.size() - 1 - text.find_last_not_of(' ');
  const std::string_view body = std::string_view(text).substr(lead, text.size() - lead - trail);
  const std::size_t growing = GrowingFrom(body, measure);
  std::string wrapped(lead, ' ');
  wrapped.reserve(text.size() + text.size() / 8);
  int lines = 1;
  std::size_t start = 0;
  for (;;) {
    const LineBreak line = ScanLine(body, start, growing, maxWidth, measure);
    if (line.fits || line.at == kNone) break;
    wrapped.append(body.substr(start, line.at - start)).push_back('\n');
    const std::size_t next = std::min(body.find_first_not_of(' ', line.at + 1), body.size());
    wrapped.append(body.substr(line.at + 1, next - line.at - 1));
    start = next;
    ++lines;
  }
  wrapped.append(body.substr(start)).append(trail, ' ');
  text = std::move(wrapped);
  return lines;
}

}  // namespace frontend::detail
