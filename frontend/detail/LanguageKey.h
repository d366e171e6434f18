// LanguageKey: the registry value "LANG" ("FR" or "EN") under the game's application key, which
// chooses the menus' language: read through a read-only open, written only where setup made the
// key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace frontend::detail {

// "LANG" as a text of at most two characters; nullopt when the value is missing, not a text or
// longer. `keyExists` (when given) tells whether the key itself exists.
std::optional<std::string> ReadLanguageValue(bool* keyExists);
// The language a value names: "FRANCAIS" for exactly "FR", "ANGLAIS" for anything else or none.
std::string_view LanguageOfValue(const std::optional<std::string>& value);
// Writes "FR" for the language "FRANCAIS", "EN" for any other; false (nothing written) without the
// key.
bool WriteLanguageValue(std::string_view language);

}  // namespace frontend::detail
