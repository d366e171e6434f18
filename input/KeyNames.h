// KeyNames: the names of the keyboard's key codes in English and French, as the key-configuration menu and
// the command names show them.
#pragma once

namespace detail {

// The key's name in language 0 (English) or 1 (French); "" for codes without a name, for codes
// 222 and above, negative codes and other languages' unknown numbers (which read as English).
const char* KeyName(int code, int language);

}  // namespace detail
