// LanguageText: the grammar of the menus' language files and of the lookup texts: tokens cut at
// separator characters, quoted texts, and the entries of a whole file.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "frontend/CMenuCallback.h"

namespace frontend {

// Language key to text; keys compared exactly.
using TextTable = std::map<std::string, std::string, std::less<>>;
// Text variable name to the binding that fills in its current text.
using TextVariables = std::map<std::string, CMenuCallback, std::less<>>;

// The error text of an entry whose text is not a well-formed quoted text.
inline constexpr std::string_view kBadTextError = "Chaine non reconnue";

// The first token of source, cut at the first of the separator characters, without white space
// (blank, tab, carriage return, line feed, vertical tab, form feed) around it; source loses the
// token and its separator (all of it when there is no separator).
std::string NextToken(std::string& source, std::string_view separators);

// The quoted text at the start of rest (after white space), which must be followed, after white
// space, by one of "(", "," or ")"; rest loses all that. Each backslash-n becomes a line feed.
// Throws MenuError(kBadTextError) when the text is not so.
std::string ParseQuotedText(std::string& rest);

// The display text of a lookup text: "" for "", "!" + KEY for a key the table lacks (arguments
// dropped), else the key's text with each "#" replaced in order by the next argument ("KEY|arg|arg",
// arguments without white space around them; a "#" with no argument left stays) and each "{NAME}"
// of a variable by the text the variable fills in (an unknown name stays as written). Inserted
// texts are not scanned again.
std::string ResolveText(const TextTable& texts, const TextVariables& variables, std::string_view text);

// The first line of a language file that breaks the grammar: its number (from 1), the line as
// read and the error text.
struct LanguageFault {
  int line = 0;
  std::string text;
  std::string error;
};

// Adds the entries of a language file's text (Windows-1252; lines end with CRLF or LF) to the
// table: KEY sep "text" sep, where sep is "(", "," or ")" and whatever follows the second separator
// is ignored; a later key replaces an earlier one. Lines with an empty key, or whose key begins
// with "//", are skipped. False at the first faulty line, with `fault` filled; the entries before
// it stay in the table.
bool ReadLanguageText(std::string_view text, TextTable& table, LanguageFault& fault);

}  // namespace frontend
