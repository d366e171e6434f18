// LanguageText: tokens, quoted texts and the line loop of a language file.
#include "frontend/LanguageText.h"

#include <vector>

#include "frontend/MenuError.h"
#include "platform/fs/Fs.h"

namespace frontend {
namespace {

// Parses language file lines into a key-to-text table and expands lookup texts against that table.
// NextToken serves both: it shortens the string it is given, so callers pass a copy and what
// remains marks the parse position. ReadLanguageText takes the key from a line, leaves the
// remainder to ParseQuotedText, and turns its MenuError into a LanguageFault. ResolveText reads
// the table, drawing on the lookup text's arguments and the bound variables.
constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
constexpr std::string_view kEntrySeparators = "(,)";
constexpr std::string_view kCommentStart = "//";

void TrimLeft(std::string& text) { text.erase(0, std::min(text.find_first_not_of(kWhiteSpace), text.size())); }

void TrimRight(std::string& text) {
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  // An all-blank text is erased from 0. Otherwise last + 1 may equal the size, which erase
  // accepts.
  text.erase(last == std::string::npos ? 0 : last + 1);
}

void ReplaceLineBreaks(std::string& text) {
  for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) {
    text.replace(at, 2, "\n");
  }
}

}  // namespace

std::string NextToken(std::string& source, std::string_view separators) {
  TrimLeft(source);
  const std::size_t cut = source.find_first_of(separators);
  std::string token;
  if (cut == std::string::npos) {
    token = std::move(source);
    // A moved-from string has an unspecified value; the clear makes sure callers that test the
    // remainder for emptiness see the end.
    source.clear();
  } else {
    token = source.substr(0, cut);
    source.erase(0, cut + 1);
  }
  TrimRight(token);
  return token;
}

std::string ParseQuotedText(std::string& rest) {
  TrimLeft(rest);
  if (rest.empty() || rest.front() != '"') throw MenuError(std::string(kBadTextError));
  // There is no escape for a quote: the next '"' closes the text, even after a backslash.
  const std::size_t close = rest.find('"', 1);
  if (close == std::string::npos) throw MenuError(std::string(kBadTextError));
  std::string text = rest.substr(1, close - 1);
  rest.erase(0, close + 1);
  TrimLeft(rest);
  if (rest.empty() || kEntrySeparators.find(rest.front()) == std::string_view::npos) {
    throw MenuError(std::string(kBadTextError));
  }
  rest.erase(0, 1);
  ReplaceLineBreaks(text);
  return text;
}

std::string ResolveText(const TextTable& texts, const TextVariables& variables, std::string_view text) {
  // Without this an empty lookup would be searched as the key "" and, if absent, shown as "!".
  if (text.empty()) return {};
  std::string arguments(text);
  const std::string key = NextToken(arguments, "|");
  const auto entry = texts.find(key);
  if (entry == texts.end()) return "!" + key;
  std::string result = entry->second;
  // Inserted texts are never scanned again: the scan goes on after each insertion.
  for (std::size_t at = result.find_first_of("#{"); at != std::string::npos; at = result.find_first_of("#{", at)) {
    // A marker left in place is stepped over by one character, or the loop would find it forever.
    // With text "#-#" and arguments "x#|y", the first step is 2, so the inserted "#" is passed and
    // the result is "x#-y".
    std::size_t step = 1;
    if (result[at] == '#') {
      if (!arguments.empty()) {
        const std::string argument = NextToken(arguments, "|");
        result.replace(at, 1, argument);
        step = argument.size();
      }
    } else if (const std::size_t close = result.find('}', at); close != std::string::npos) {
      const auto variable = variables.find(std::string_view(result).substr(at + 1, close - at - 1));
      if (variable != variables.end()) {
        std::string value;
        variable->second.Invoke1(std::ref(value));
        result.replace(at, close - at + 1, value);
        step = value.size();
      }
    }
    at += step;
  }
  return result;
}

bool ReadLanguageText(std::string_view text, TextTable& table, LanguageFault& fault) {
  const std::vector<std::string> lines = platform::fs::SplitTextLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string rest = lines[i];
    const std::string key = NextToken(rest, kEntrySeparators);
    if (key.empty() || key.starts_with(kCommentStart)) continue;
    try {
      // The right side is evaluated first, so a throw neither creates an empty entry nor changes
      // an older text under this key.
      table[key] = ParseQuotedText(rest);
    } catch (const MenuError& error) {
      fault = LanguageFault{static_cast<int>(i + 1), lines[i], error.what()};
      return false;
    }
  }
  return true;
}

}  // namespace frontend
