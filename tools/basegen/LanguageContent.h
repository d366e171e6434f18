// LanguageContent: the menus' language files in the generated base ("Menu/ANGLAIS.txt" and
// "Menu/FRANCAIS.txt"), made from the sources in tools/basegen/languages/.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace basegen {

// A language source: the language's name (the file's title) and its text in UTF-8 with LF line
// ends, in the game's language-file grammar. A comment line "// font: <texture>" names the font
// that draws the entries after it; "typo_ql_blanc" draws small letters as capitals and, like the
// other fonts, holds every printable Windows-1252 character, but no control character.
struct LanguageSource {
  std::string_view name;
  std::string_view text;
};

// The sources embedded in the generator.
std::vector<LanguageSource> LanguageSources();

// The language file of a source: its lines in Windows-1252, each ending with CRLF. Nullopt with the
// line and the reason in `error` when a character has no Windows-1252 code, or when an entry under
// "typo_ql_blanc" holds a character that font cannot draw.
std::optional<std::string> LanguageFileOf(std::string_view source, std::string* error);

// Writes base/Menu/<name>.txt for every source; the same bytes on every run. False with the reason
// in `error` at the first failure.
bool WriteLanguageFiles(const std::filesystem::path& base, std::string* error);

}  // namespace basegen
