// AsciiText: text comparisons of the installers that fold only the letters a to z.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace installer {

inline char UpperAsciiChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text with a to z upper-cased.
inline std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperAsciiChar);
  return upper;
}

// Same length and same characters, a to z folded.
inline bool SameWithoutCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return UpperAsciiChar(x) == UpperAsciiChar(y); });
}

}  // namespace installer
