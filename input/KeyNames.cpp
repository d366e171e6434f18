// Key-name rows of the two languages, by key code.
#include "input/KeyNames.h"

#include <array>
#include <utility>

namespace detail {
namespace {

// Turns a key code and a language number into a display name. Two sparse lists of code and name
// pairs are expanded at compile time into two dense tables, which KeyName indexes after checking
// the code. The tables are constant, so no start-up call is needed and the returned pointers stay
// valid for the whole run. The size is the highest listed code, 221, plus one.
constexpr int kNamedCodes = 222;

using NameRow = std::pair<int, const char*>;

// clang-format off
constexpr NameRow kEnglish[] = {
    {1, "Escape"}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"},
    {10, "9"}, {11, "0"}, {12, "Minus"}, {13, "Equals"}, {14, "Back"}, {15, "Tab"}, {16, "Q"},
    {17, "W"}, {18, "E"}, {19, "R"}, {20, "T"}, {21, "Y"}, {22, "U"}, {23, "I"}, {24, "O"},
    {25, "P"}, {26, "Bracket"}, {27, "Bracket"}, {28, "Return"}, {29, "Left Ctrl"}, {30, "A"},
    {31, "S"}, {32, "D"}, {33, "F"}, {34, "G"}, {35, "H"}, {36, "J"}, {37, "K"}, {38, "L"},
    {39, "SemiColon"}, {40, "Apostrophe"}, {41, "Grave"}, {42, "Left Shift"}, {43, "BackSlash"},
    {44, "Z"}, {45, "X"}, {46, "C"}, {47, "V"}, {48, "B"}, {49, "N"}, {50, "M"}, {51, "Comma"},
    {52, "Period"}, {53, "Slash"}, {54, "Right Shift"}, {55, "Multiply"}, {56, "Menu"},
    {57, "Space"}, {58, "Capital"}, {59, "F1"}, {60, "F2"}, {61, "F3"}, {62, "F4"}, {63, "F5"},
    {64, "F6"}, {65, "F7"}, {66, "F8"}, {67, "F9"}, {68, "F10"}, {69, "NumLock"}, {70, "Scroll"},
    {71, "Pad 7"}, {72, "Pad 8"}, {73, "Pad 9"}, {74, "Substract"}, {75, "Pad 4"}, {76, "Pad 5"},
    {77, "Pad 6"}, {78, "Add"}, {79, "Pad 1"}, {80, "Pad 2"}, {81, "Pad 3"}, {82, "Pad 0"},
    {83, "Decimal"}, {87, "F11"}, {88, "F12"}, {100, "F13"}, {101, "F14"}, {102, "F15"},
    {112, "Kana"}, {121, "Convert"}, {123, "No Convert"}, {125, "Yen"}, {141, "Pad Equals"},
    {144, "Circumflex"}, {145, "AT"}, {146, "Colon"}, {147, "Underline"}, {148, "KANJI"},
    {149, "Stop"}, {150, "AX"}, {151, "Unlabeled"}, {156, "Pad Enter"}, {157, "Right Ctrl"},
    {179, "Pad Comma"}, {181, "Divide"}, {183, "SYSRQ"}, {184, "Menu"}, {199, "Home"}, {200, "Up"},
    {201, "Prior"}, {203, "Left"}, {205, "Right"}, {207, "End"}, {208, "Down"}, {209, "Next"},
    {210, "Insert"}, {211, "Delete"}, {219, "Window"}, {220, "Window"}, {221, "Application"},
};
// clang-format on

// clang-format off
constexpr NameRow kFrench[] = {
    {1, "ECHAP"}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"},
    {10, "9"}, {11, "0"}, {12, "MOINS"}, {13, "="}, {14, "RETOUR"}, {15, "TABULATION"}, {16, "A"},
    {17, "Z"}, {18, "E"}, {19, "R"}, {20, "T"}, {21, "Y"}, {22, "U"}, {23, "I"}, {24, "O"},
    {25, "P"}, {27, "$"}, {28, "ENTREE"}, {29, "CTRL GAUCHE"}, {30, "Q"}, {31, "S"}, {32, "D"},
    {33, "F"}, {34, "G"}, {35, "H"}, {36, "J"}, {37, "K"}, {38, "L"}, {39, "M"},
    {42, "MAJ. GAUCHE"}, {43, "*"}, {44, "W"}, {45, "X"}, {46, "C"}, {47, "V"}, {48, "B"},
    {49, "N"}, {50, ","}, {51, ";"}, {52, ":"}, {53, "!"}, {54, "MAJ. DROIT"}, {55, "MULTIPLIE"},
    {56, "MENU GAUCHE"}, {57, "ESPACE"}, {58, "CAPITALE"}, {59, "F1"}, {60, "F2"}, {61, "F3"},
    {62, "F4"}, {63, "F5"}, {64, "F6"}, {65, "F7"}, {66, "F8"}, {67, "F9"}, {68, "F10"},
    {69, "NUMLOCK"}, {70, "SCROLL"}, {71, "PAVE 7"}, {72, "PAVE 8"}, {73, "PAVE 9"},
    {74, "PAVE MOINS"}, {75, "PAVE 4"}, {76, "PAVE 5"}, {77, "PAVE 6"}, {78, "PAVE PLUS"},
    {79, "PAVE 1"}, {80, "PAVE 2"}, {81, "PAVE 3"}, {82, "PAVE 0"}, {83, "PAVE DECIMAL"},
    {86, "<"}, {87, "F11"}, {88, "F12"}, {100, "F13"}, {101, "F14"}, {102, "F15"}, {112, "KANA"},
    {121, "CONVERTION"}, {123, "PAS DE CONVERTION"}, {125, "YEN"}, {141, "PAVE EGALE"},
    {144, "CIRCUMFLEX"}, {145, "AT"}, {146, "COLON"}, {147, "SOULIGNE"}, {148, "KANJI"},
    {149, "STOP"}, {150, "AX"}, {151, "UNLABELED"}, {156, "PAVE ENTREE"}, {157, "CTRL DROIT"},
    {179, "PAVE COMMA"}, {181, "DIVIDE"}, {183, "SYSRQ"}, {184, "RMENU"}, {199, "DEBUT"},
    {200, "HAUT"}, {201, "PRECEDENT"}, {203, "GAUCHE"}, {205, "DROIT"}, {207, "FIN"}, {208, "BAS"},
    {209, "SUIVANT"}, {210, "INSERER"}, {211, "EFFACER"}, {219, "WINDOWS GAUCHE"},
    {220, "WINDOWS DROIT"}, {221, "APPLICATIONS"},
};
// clang-format on

using NameTable = std::array<const char*, kNamedCodes>;

// N is deduced from the list, so rows can be added without updating a count. A code of 222 or more
// would index past the table, which a constant expression does not allow, so the build stops until
// kNamedCodes is raised.
template <std::size_t N>
constexpr NameTable BuildTable(const NameRow (&rows)[N]) {
  NameTable table{};
  // The table starts with null pointers. Filling it with "" first means a gap such as code 84
  // yields an empty string that can be turned into a std::string without a null check.
  for (const char*& name : table) name = "";
  // The row {57, "Space"} lands in table[57]. If a code were listed twice, the later row would
  // win.
  for (const auto& [code, name] : rows) table[code] = name;
  return table;
}

// The order is fixed by KeyName, which takes index 0 for English and 1 for French.
constexpr NameTable kTables[2] = {BuildTable(kEnglish), BuildTable(kFrench)};

}  // namespace

const char* KeyName(int code, int language) {
  // The array's operator[] does not check its index, so this must come first. Keyboard codes run
  // to 255, so 222 to 255 are valid keys that simply have no name.
  if (code < 0 || code >= kNamedCodes) return "";
  // Code 16 gives "Q" in English and "A" in French. There is no fallback between languages: code
  // 26 is "Bracket" in English but "" in French, which has no row for it.
  return kTables[language == 1 ? 1 : 0][code];
}

}  // namespace detail
