// BusNames: the sanitizing of ProgIDs into bus names and paths.
#include "platform/com/BusNames.h"

#include <cctype>

namespace platform::com {

namespace {

// Turns a ProgID into a bus name word by word, and that name into an object path, so both share
// the same cleaned words. The cast to unsigned char keeps the character tests defined for negative
// chars.
bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-'; }

std::string Word(std::string_view text) {
  std::string word;
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text.front())) != 0) word.push_back('_');
  for (const char c : text) word.push_back(IsNameCharacter(c) ? c : '_');
  return word;
}

}  // namespace

std::string BusNameOf(std::string_view progId) {
  std::string name;
  for (std::size_t start = 0;;) {
    const std::size_t dot = progId.find('.', start);
    // "A." gives "A", then an empty last word, so the result is "A._".
    name += Word(progId.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return name;
    name.push_back('.');
    start = dot + 1;
  }
}

std::string ClassObjectPathOf(std::string_view progId) {
  std::string path = "/" + BusNameOf(progId);
  for (char& c : path) {
    if (c == '.') c = '/';
    // Object paths allow no '-', so "a-b" and "a_b" share one path.
    if (c == '-') c = '_';
  }
  return path;
}

}  // namespace platform::com
