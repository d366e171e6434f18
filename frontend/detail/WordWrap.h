// WordWrap: breaking a paragraph into lines no wider than a width at its spaces, in one pass over
// its text; the font supplies the widths.
#pragma once

#include <string>

namespace frontend::detail {

// The width of a line built one character at a time. Each call of Add or NeverNarrows is one width
// query, which is what the wrap's time goes by.
class LineMeasure {
 public:
  virtual ~LineMeasure() = default;
  // Back to an empty line.
  virtual void Clear() = 0;
  virtual void Add(char c) = 0;
  // The width of the characters added since the last Clear.
  virtual float Width() const = 0;
  // Whether adding the character to any line never leaves it narrower.
  virtual bool NeverNarrows(char c) const = 0;
};

// Wraps one paragraph (line feeds in it are characters like any other). Its leading and trailing
// spaces are set aside and put back around the result. While what is left (the rest) is wider than
// maxWidth and holds a space, a line is broken off it: at its first space when the text before
// that space is already at least maxWidth wide; otherwise at the last space of the run of spaces
// before each of which the text stays narrower than maxWidth. The space at the break is dropped;
// the spaces after it begin the next line but do not count in its width. A word wider than
// maxWidth stays whole. Answers the number of lines. Each line is measured from its start only as
// far as its break needs once the characters left cannot narrow it, so a text of n characters costs
// a few n width queries; a character that narrows a line makes every line up to it be measured to
// its end.
int WrapParagraph(std::string& text, float maxWidth, LineMeasure& measure);

}  // namespace frontend::detail
