// Table from SDL scancodes (USB usage numbers) to PC set-1 scan codes, extended keys at 0x80 + code.
#include "platform/input/KeyCodes.h"

#include <SDL2/SDL_scancode.h>

#include <array>
#include <utility>

namespace platform {
namespace {

// clang-format off
constexpr std::pair<int, int> kPairs[] = {
    {SDL_SCANCODE_ESCAPE, key::kEscape},                 {SDL_SCANCODE_1, key::kDigit1},
    {SDL_SCANCODE_2, key::kDigit2},                      {SDL_SCANCODE_3, key::kDigit3},
    {SDL_SCANCODE_4, key::kDigit4},                      {SDL_SCANCODE_5, key::kDigit5},
    {SDL_SCANCODE_6, key::kDigit6},                      {SDL_SCANCODE_7, key::kDigit7},
    {SDL_SCANCODE_8, key::kDigit8},                      {SDL_SCANCODE_9, key::kDigit9},
    {SDL_SCANCODE_0, key::kDigit0},                      {SDL_SCANCODE_MINUS, key::kMinus},
    {SDL_SCANCODE_EQUALS, key::kEquals},                 {SDL_SCANCODE_BACKSPACE, key::kBackspace},
    {SDL_SCANCODE_TAB, key::kTab},                       {SDL_SCANCODE_Q, key::kQ},
    {SDL_SCANCODE_W, key::kW},                           {SDL_SCANCODE_E, key::kE},
    {SDL_SCANCODE_R, key::kR},                           {SDL_SCANCODE_T, key::kT},
    {SDL_SCANCODE_Y, key::kY},                           {SDL_SCANCODE_U, key::kU},
    {SDL_SCANCODE_I, key::kI},                           {SDL_SCANCODE_O, key::kO},
    {SDL_SCANCODE_P, key::kP},                           {SDL_SCANCODE_LEFTBRACKET, key::kLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, key::kRightBracket},     {SDL_SCANCODE_RETURN, key::kReturn},
    {SDL_SCANCODE_LCTRL, key::kLeftCtrl},                {SDL_SCANCODE_A, key::kA},
    {SDL_SCANCODE_S, key::kS},                           {SDL_SCANCODE_D, key::kD},
    {SDL_SCANCODE_F, key::kF},                           {SDL_SCANCODE_G, key::kG},
    {SDL_SCANCODE_H, key::kH},                           {SDL_SCANCODE_J, key::kJ},
    {SDL_SCANCODE_K, key::kK},                           {SDL_SCANCODE_L, key::kL},
    {SDL_SCANCODE_SEMICOLON, key::kSemicolon},           {SDL_SCANCODE_APOSTROPHE, key::kApostrophe},
    {SDL_SCANCODE_GRAVE, key::kGrave},                   {SDL_SCANCODE_LSHIFT, key::kLeftShift},
    // The key left of Return: X11 reports it as backslash, some systems as the ISO "non-US #".
    {SDL_SCANCODE_BACKSLASH, key::kBackslash},           {SDL_SCANCODE_NONUSHASH, key::kBackslash},
    {SDL_SCANCODE_Z, key::kZ},                           {SDL_SCANCODE_X, key::kX},
    {SDL_SCANCODE_C, key::kC},                           {SDL_SCANCODE_V, key::kV},
    {SDL_SCANCODE_B, key::kB},                           {SDL_SCANCODE_N, key::kN},
    {SDL_SCANCODE_M, key::kM},                           {SDL_SCANCODE_COMMA, key::kComma},
    {SDL_SCANCODE_PERIOD, key::kPeriod},                 {SDL_SCANCODE_SLASH, key::kSlash},
    {SDL_SCANCODE_RSHIFT, key::kRightShift},             {SDL_SCANCODE_KP_MULTIPLY, key::kKeypadMultiply},
    {SDL_SCANCODE_LALT, key::kLeftAlt},                  {SDL_SCANCODE_SPACE, key::kSpace},
    {SDL_SCANCODE_CAPSLOCK, key::kCapsLock},             {SDL_SCANCODE_F1, key::kF1},
    {SDL_SCANCODE_F2, key::kF2},                         {SDL_SCANCODE_F3, key::kF3},
    {SDL_SCANCODE_F4, key::kF4},                         {SDL_SCANCODE_F5, key::kF5},
    {SDL_SCANCODE_F6, key::kF6},                         {SDL_SCANCODE_F7, key::kF7},
    {SDL_SCANCODE_F8, key::kF8},                         {SDL_SCANCODE_F9, key::kF9},
    {SDL_SCANCODE_F10, key::kF10},                       {SDL_SCANCODE_NUMLOCKCLEAR, key::kNumLock},
    {SDL_SCANCODE_SCROLLLOCK, key::kScrollLock},         {SDL_SCANCODE_KP_7, key::kKeypad7},
    {SDL_SCANCODE_KP_8, key::kKeypad8},                  {SDL_SCANCODE_KP_9, key::kKeypad9},
    {SDL_SCANCODE_KP_MINUS, key::kKeypadMinus},          {SDL_SCANCODE_KP_4, key::kKeypad4},
    {SDL_SCANCODE_KP_5, key::kKeypad5},                  {SDL_SCANCODE_KP_6, key::kKeypad6},
    {SDL_SCANCODE_KP_PLUS, key::kKeypadPlus},            {SDL_SCANCODE_KP_1, key::kKeypad1},
    {SDL_SCANCODE_KP_2, key::kKeypad2},                  {SDL_SCANCODE_KP_3, key::kKeypad3},
    {SDL_SCANCODE_KP_0, key::kKeypad0},                  {SDL_SCANCODE_KP_PERIOD, key::kKeypadPeriod},
    // The ISO key between left Shift and the first letter ("<" on a French keyboard).
    {SDL_SCANCODE_NONUSBACKSLASH, key::kIsoBackslash},   {SDL_SCANCODE_F11, key::kF11},
    {SDL_SCANCODE_F12, key::kF12},                       {SDL_SCANCODE_F13, key::kF13},
    {SDL_SCANCODE_F14, key::kF14},                       {SDL_SCANCODE_F15, key::kF15},
    {SDL_SCANCODE_INTERNATIONAL2, key::kInternational2}, {SDL_SCANCODE_INTERNATIONAL1, key::kInternational1},
    {SDL_SCANCODE_INTERNATIONAL4, key::kInternational4}, {SDL_SCANCODE_INTERNATIONAL5, key::kInternational5},
    {SDL_SCANCODE_INTERNATIONAL3, key::kInternational3}, {SDL_SCANCODE_KP_EQUALS, key::kKeypadEquals},
    {SDL_SCANCODE_KP_ENTER, key::kKeypadEnter},          {SDL_SCANCODE_RCTRL, key::kRightCtrl},
    {SDL_SCANCODE_KP_COMMA, key::kKeypadComma},          {SDL_SCANCODE_KP_DIVIDE, key::kKeypadDivide},
    {SDL_SCANCODE_PRINTSCREEN, key::kPrintScreen},       {SDL_SCANCODE_RALT, key::kRightAlt},
    {SDL_SCANCODE_PAUSE, key::kPause},                   {SDL_SCANCODE_HOME, key::kHome},
    {SDL_SCANCODE_UP, key::kUp},                         {SDL_SCANCODE_PAGEUP, key::kPageUp},
    {SDL_SCANCODE_LEFT, key::kLeft},                     {SDL_SCANCODE_RIGHT, key::kRight},
    {SDL_SCANCODE_END, key::kEnd},                       {SDL_SCANCODE_DOWN, key::kDown},
    {SDL_SCANCODE_PAGEDOWN, key::kPageDown},             {SDL_SCANCODE_INSERT, key::kInsert},
    {SDL_SCANCODE_DELETE, key::kDelete},                 {SDL_SCANCODE_LGUI, key::kLeftGui},
    {SDL_SCANCODE_RGUI, key::kRightGui},                 {SDL_SCANCODE_APPLICATION, key::kApplication},
    {SDL_SCANCODE_POWER, key::kPower},                   {SDL_SCANCODE_SLEEP, key::kSleep},
};
// clang-format on

constexpr std::array<short, SDL_NUM_SCANCODES> BuildTable() {
  // Turns the pair list into an array indexed by scancode, so a lookup needs no search. It runs
  // while compiling, where a pair whose scancode lies outside the array is an error instead of a
  // stray write.
  std::array<short, SDL_NUM_SCANCODES> table{};
  // The array starts out as zeros, so each slot is first marked -1, the value callers get for a
  // key without a code. This must come before the pairs are entered, or it would wipe them.
  for (short& code : table) code = -1;
  // Two scancodes may lead to one code, as SDL_SCANCODE_BACKSLASH and SDL_SCANCODE_NONUSHASH both
  // give 43, so the table cannot be reversed to a single scancode. If one scancode were listed
  // twice, the later pair would win. The cast loses nothing: the largest code listed is 223.
  // Extended keys already carry their 0x80 here: Return is 28 and keypad Enter is 128 + 28 = 156,
  // so the two stay distinct in a key snapshot.
  for (const auto& [scancode, code] : kPairs) table[scancode] = static_cast<short>(code);
  return table;
}

// Being constexpr, the table is complete before any code runs, so lookups need no set-up call and
// have no order of initialisation to respect. It is never written afterwards. To support another
// key, add its pair to kPairs and, if needed, its name in the key namespace; the code must stay
// below kKeyCodeCount, as snapshots hold one byte per code.
constexpr std::array<short, SDL_NUM_SCANCODES> kTable = BuildTable();

}  // namespace

// Gives -1 in two cases: the number is no valid table index, or the scancode is valid but has no
// pair, as with SDL_SCANCODE_UNKNOWN. Callers must test for it before using the result as an index
// into a key snapshot.
int KeyCodeFromSdlScancode(int scancode) {
  // The parameter is a plain int, so both ends are checked before indexing; SDL_NUM_SCANCODES
  // itself is one past the last slot and is refused too.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return -1;
  // For example SDL_SCANCODE_RCTRL gives 157, which is left Ctrl's 29 plus 128, while a slot no
  // pair has filled still holds -1.
  return kTable[scancode];
}

}  // namespace platform
