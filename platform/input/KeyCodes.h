// The game's key codes: PC set-1 keyboard scan codes (0x80 + code for the extended keys) as the
// key bindings, player profiles and the chat use them, and their table from SDL scancodes.
#pragma once

namespace platform {

// Number of key codes; a keyboard snapshot has one byte per code (0x80 = down).
constexpr int kKeyCodeCount = 256;

// The game's key code of an SDL scancode (SDL_Scancode, the USB usage number), or -1 for keys the
// game has no code for. Scancodes name physical positions, so a French and an English keyboard
// give the same code for the same key whatever it is labelled.
int KeyCodeFromSdlScancode(int scancode);

}  // namespace platform
