// KeyCodes: the game's key codes: PC set-1 keyboard scan codes (0x80 + code for the extended keys) as the
// key bindings, player profiles and the chat use them, and their table from SDL scancodes.
#pragma once

namespace platform {

// Number of key codes; a keyboard snapshot has one byte per code (0x80 = down).
constexpr int kKeyCodeCount = 256;

// The game's key code of an SDL scancode (SDL_Scancode, the USB usage number), or -1 for keys the
// game has no code for. Scancodes name physical positions, so a French and an English keyboard
// give the same code for the same key whatever it is labelled.
int KeyCodeFromSdlScancode(int scancode);

// The key codes by name: the keys of a PC keyboard the game knows.
namespace key {
inline constexpr int kEscape = 1;
inline constexpr int kDigit1 = 2;
inline constexpr int kDigit2 = 3;
inline constexpr int kDigit3 = 4;
inline constexpr int kDigit4 = 5;
inline constexpr int kDigit5 = 6;
inline constexpr int kDigit6 = 7;
inline constexpr int kDigit7 = 8;
inline constexpr int kDigit8 = 9;
inline constexpr int kDigit9 = 10;
inline constexpr int kDigit0 = 11;
inline constexpr int kMinus = 12;
inline constexpr int kEquals = 13;
inline constexpr int kBackspace = 14;
inline constexpr int kTab = 15;
inline constexpr int kQ = 16;
inline constexpr int kW = 17;
inline constexpr int kE = 18;
inline constexpr int kR = 19;
inline constexpr int kT = 20;
inline constexpr int kY = 21;
inline constexpr int kU = 22;
inline constexpr int kI = 23;
inline constexpr int kO = 24;
inline constexpr int kP = 25;
inline constexpr int kLeftBracket = 26;
inline constexpr int kRightBracket = 27;
inline constexpr int kReturn = 28;
inline constexpr int kLeftCtrl = 29;
inline constexpr int kA = 30;
inline constexpr int kS = 31;
inline constexpr int kD = 32;
inline constexpr int kF = 33;
inline constexpr int kG = 34;
inline constexpr int kH = 35;
inline constexpr int kJ = 36;
inline constexpr int kK = 37;
inline constexpr int kL = 38;
inline constexpr int kSemicolon = 39;
inline constexpr int kApostrophe = 40;
inline constexpr int kGrave = 41;
inline constexpr int kLeftShift = 42;
inline constexpr int kBackslash = 43;
inline constexpr int kZ = 44;
inline constexpr int kX = 45;
inline constexpr int kC = 46;
inline constexpr int kV = 47;
inline constexpr int kB = 48;
inline constexpr int kN = 49;
inline constexpr int kM = 50;
inline constexpr int kComma = 51;
inline constexpr int kPeriod = 52;
inline constexpr int kSlash = 53;
inline constexpr int kRightShift = 54;
inline constexpr int kKeypadMultiply = 55;
inline constexpr int kLeftAlt = 56;
inline constexpr int kSpace = 57;
inline constexpr int kCapsLock = 58;
inline constexpr int kF1 = 59;
inline constexpr int kF2 = 60;
inline constexpr int kF3 = 61;
inline constexpr int kF4 = 62;
inline constexpr int kF5 = 63;
inline constexpr int kF6 = 64;
inline constexpr int kF7 = 65;
inline constexpr int kF8 = 66;
inline constexpr int kF9 = 67;
inline constexpr int kF10 = 68;
inline constexpr int kNumLock = 69;
inline constexpr int kScrollLock = 70;
inline constexpr int kKeypad7 = 71;
inline constexpr int kKeypad8 = 72;
inline constexpr int kKeypad9 = 73;
inline constexpr int kKeypadMinus = 74;
inline constexpr int kKeypad4 = 75;
inline constexpr int kKeypad5 = 76;
inline constexpr int kKeypad6 = 77;
inline constexpr int kKeypadPlus = 78;
inline constexpr int kKeypad1 = 79;
inline constexpr int kKeypad2 = 80;
inline constexpr int kKeypad3 = 81;
inline constexpr int kKeypad0 = 82;
inline constexpr int kKeypadPeriod = 83;
inline constexpr int kIsoBackslash = 86;
inline constexpr int kF11 = 87;
inline constexpr int kF12 = 88;
inline constexpr int kF13 = 100;
inline constexpr int kF14 = 101;
inline constexpr int kF15 = 102;
inline constexpr int kInternational2 = 112;
inline constexpr int kInternational1 = 115;
inline constexpr int kInternational4 = 121;
inline constexpr int kInternational5 = 123;
inline constexpr int kInternational3 = 125;
inline constexpr int kKeypadEquals = 141;
inline constexpr int kKeypadEnter = 156;
inline constexpr int kRightCtrl = 157;
inline constexpr int kKeypadComma = 179;
inline constexpr int kKeypadDivide = 181;
inline constexpr int kPrintScreen = 183;
inline constexpr int kRightAlt = 184;
inline constexpr int kPause = 197;
inline constexpr int kHome = 199;
inline constexpr int kUp = 200;
inline constexpr int kPageUp = 201;
inline constexpr int kLeft = 203;
inline constexpr int kRight = 205;
inline constexpr int kEnd = 207;
inline constexpr int kDown = 208;
inline constexpr int kPageDown = 209;
inline constexpr int kInsert = 210;
inline constexpr int kDelete = 211;
inline constexpr int kLeftGui = 219;
inline constexpr int kRightGui = 220;
inline constexpr int kApplication = 221;
inline constexpr int kPower = 222;
inline constexpr int kSleep = 223;
}  // namespace key

}  // namespace platform
