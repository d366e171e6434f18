// Game key codes from SDL scancodes, and the SDL input source fed by pushed SDL events.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/input/KeyCodes.h"
#include "platform/input/SdlInputSource.h"
#include "platform/window/VideoBackend.h"
#include "platform/window/Window.h"

namespace {

using platform::KeyCodeFromSdlScancode;

// Pairs an SDL scancode with the game key code expected for it; -1 stands for a key without a
// code. The scancode is a plain int so that values outside SDL's enumeration can be tried too.
struct ScancodeCase {
  int scancode;
  int code;
};

TEST(KeyCodesTest, LettersDigitsFunctionKeysArrowsKeypadAndModifiers) {
  // The codes follow keyboard positions, not letters: Q is 16 and W is 17, side by side in the top
  // row, while A is 30. The last entries try a scancode without a game code, a negative one and
  // SDL_NUM_SCANCODES, the first value past the range; they must give -1 and not index outside a
  // table.
  const ScancodeCase cases[] = {
      {SDL_SCANCODE_A, 30},
      {SDL_SCANCODE_B, 48},
      {SDL_SCANCODE_M, 50},
      {SDL_SCANCODE_Q, 16},
      {SDL_SCANCODE_W, 17},
      {SDL_SCANCODE_Z, 44},
      {SDL_SCANCODE_1, 2},
      {SDL_SCANCODE_9, 10},
      {SDL_SCANCODE_0, 11},
      {SDL_SCANCODE_F1, 59},
      {SDL_SCANCODE_F10, 68},
      {SDL_SCANCODE_F11, 87},
      {SDL_SCANCODE_F12, 88},
      {SDL_SCANCODE_F13, 100},
      {SDL_SCANCODE_UP, 200},
      {SDL_SCANCODE_DOWN, 208},
      {SDL_SCANCODE_LEFT, 203},
      {SDL_SCANCODE_RIGHT, 205},
      {SDL_SCANCODE_HOME, 199},
      {SDL_SCANCODE_END, 207},
      {SDL_SCANCODE_PAGEUP, 201},
      {SDL_SCANCODE_PAGEDOWN, 209},
      {SDL_SCANCODE_INSERT, 210},
      {SDL_SCANCODE_DELETE, 211},
      {SDL_SCANCODE_KP_0, 82},
      {SDL_SCANCODE_KP_7, 71},
      {SDL_SCANCODE_KP_3, 81},
      {SDL_SCANCODE_KP_PLUS, 78},
      {SDL_SCANCODE_KP_MINUS, 74},
      {SDL_SCANCODE_KP_MULTIPLY, 55},
      {SDL_SCANCODE_KP_DIVIDE, 181},
      {SDL_SCANCODE_KP_ENTER, 156},
      {SDL_SCANCODE_KP_PERIOD, 83},
      {SDL_SCANCODE_NUMLOCKCLEAR, 69},
      {SDL_SCANCODE_LCTRL, 29},
      {SDL_SCANCODE_RCTRL, 157},
      {SDL_SCANCODE_LALT, 56},
      {SDL_SCANCODE_RALT, 184},
      {SDL_SCANCODE_LSHIFT, 42},
      {SDL_SCANCODE_RSHIFT, 54},
      {SDL_SCANCODE_LGUI, 219},
      {SDL_SCANCODE_RGUI, 220},
      {SDL_SCANCODE_APPLICATION, 221},
      {SDL_SCANCODE_PRINTSCREEN, 183},
      {SDL_SCANCODE_ESCAPE, 1},
      {SDL_SCANCODE_RETURN, 28},
      {SDL_SCANCODE_BACKSPACE, 14},
      {SDL_SCANCODE_TAB, 15},
      {SDL_SCANCODE_SPACE, 57},
      {SDL_SCANCODE_GRAVE, 41},
      {SDL_SCANCODE_UNKNOWN, -1},
      {SDL_SCANCODE_AUDIOPLAY, -1},
      {-5, -1},
      {SDL_NUM_SCANCODES, -1},
  };
  for (const ScancodeCase& c : cases) {
    EXPECT_EQ(KeyCodeFromSdlScancode(c.scancode), c.code) << "scancode " << c.scancode;
  }
}

// A French keyboard reports the scancode of the physical position, so each key gets the code of
// the English key at that place; the French key names are written for those codes.
TEST(KeyCodesTest, FrenchKeysGiveThePositionalCodes) {
  // Two scancodes lead to 43 here, since the key left of Return is reported as BACKSLASH or as
  // NONUSHASH depending on the system.
  const ScancodeCase cases[] = {
      {SDL_SCANCODE_Q, 16},               // labelled A on AZERTY, French name "A"
      {SDL_SCANCODE_W, 17},               // labelled Z, "Z"
      {SDL_SCANCODE_A, 30},               // labelled Q, "Q"
      {SDL_SCANCODE_SEMICOLON, 39},       // labelled M, "M"
      {SDL_SCANCODE_Z, 44},               // labelled W, "W"
      {SDL_SCANCODE_M, 50},               // labelled ",", ","
      {SDL_SCANCODE_COMMA, 51},           // ";"
      {SDL_SCANCODE_PERIOD, 52},          // ":"
      {SDL_SCANCODE_SLASH, 53},           // "!"
      {SDL_SCANCODE_RIGHTBRACKET, 27},    // "$"
      {SDL_SCANCODE_BACKSLASH, 43},       // "*"
      {SDL_SCANCODE_NONUSHASH, 43},       // "*" where the system reports the ISO key
      {SDL_SCANCODE_NONUSBACKSLASH, 86},  // "<"
      {SDL_SCANCODE_GRAVE, 41},           // "²", no name
      {SDL_SCANCODE_APOSTROPHE, 40},      // "ù", no name
      {SDL_SCANCODE_LEFTBRACKET, 26},     // "^", no name
      {SDL_SCANCODE_MINUS, 12},           // ")"
  };
  for (const ScancodeCase& c : cases) {
    EXPECT_EQ(KeyCodeFromSdlScancode(c.scancode), c.code) << "scancode " << c.scancode;
  }
}

TEST(KeyCodesTest, NoTwoPositionsShareACodeExceptTheKeyLeftOfReturn) {
  // Holds, for each game code, the last scancode that produced it, or -1 while none has. Walking
  // through the scancodes then reveals a shared code as soon as its second owner turns up.
  int owner[platform::kKeyCodeCount];
  std::fill(std::begin(owner), std::end(owner), -1);
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    const int code = KeyCodeFromSdlScancode(scancode);
    if (code < 0) continue;
    // Must be a fatal check, since the code is used as an index into owner right after it.
    ASSERT_LT(code, platform::kKeyCodeCount);
    if (owner[code] >= 0) {
      // Code 43 is the one allowed double: SDL_SCANCODE_BACKSLASH claims it first and
      // SDL_SCANCODE_NONUSHASH meets it again.
      EXPECT_EQ(code, 43) << "scancodes " << owner[code] << " and " << scancode;
    }
    owner[code] = scancode;
  }
}

TEST(Cp1252Test, Utf8Characters) {
  EXPECT_EQ(platform::Cp1252FromUtf8("a"), 'a');
  // The two bytes carry the bits of U+00E9, and CP1252 has the same value for that character. The
  // euro sign shows the other case: U+20AC does not fit in a byte and has its own place at 0x80.
  EXPECT_EQ(platform::Cp1252FromUtf8("\xC3\xA9"), 0xE9);      // é
  EXPECT_EQ(platform::Cp1252FromUtf8("\xE2\x82\xAC"), 0x80);  // €
  EXPECT_EQ(platform::Cp1252FromUtf8("\xC5\x93"), 0x9C);      // œ
  EXPECT_EQ(platform::Cp1252FromUtf8("\xE4\xB8\x80"), 0);     // not in the code page
  // A lead byte whose continuation is missing must give 0 without reading past the terminator.
  // Empty and null text give 0 as well, so 0 means "no character" to the caller.
  EXPECT_EQ(platform::Cp1252FromUtf8("\xC3"), 0);             // cut short
  EXPECT_EQ(platform::Cp1252FromUtf8(""), 0);
  EXPECT_EQ(platform::Cp1252FromUtf8(nullptr), 0);
}

// Feeds the source by pushing hand-made events into SDL's queue, so no keyboard, mouse or window
// is needed. The helpers fill in just the fields their event needs and leave the rest zero.
class SdlInputSourceTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void TearDown() override {
    // The queue is shared by the whole process, so events a test left unread are dropped here
    // before the next test's source could take them for its own.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  static void Key(SDL_Scancode scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
  }
  static void Text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the array holds. The event was zeroed beforehand, so the
    // last byte stays zero and the text is terminated even if it had to be cut.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
  }
  static void Motion(int dx, int dy, int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
  }
  static void Button(int button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = static_cast<Uint8>(button);
    SDL_PushEvent(&event);
  }
};

TEST_F(SdlInputSourceTest, KeysFollowTheEventsInGameCodes) {
  platform::SdlInputSource source;
  platform::KeySnapshot keys{};
  Key(SDL_SCANCODE_LEFT, true);
  Key(SDL_SCANCODE_A, true);
  // Both presses are still queued at this point; reading the keys is what takes them in. A pressed
  // key shows as 0x80 and a released one as 0.
  source.ReadKeys(keys);
  EXPECT_EQ(keys[203], 0x80);
  EXPECT_EQ(keys[30], 0x80);
  Key(SDL_SCANCODE_A, false);
  source.ReadKeys(keys);
  // The left arrow had no new event since the last read, so a held key has to keep its state from
  // one snapshot to the next.
  EXPECT_EQ(keys[203], 0x80);
  EXPECT_EQ(keys[30], 0);
}

// SDL reports a key press and the text it types as separate events. The source credits a text to
// the key pressed last before it, which is why the order of the pushes below matters.
TEST_F(SdlInputSourceTest, ShiftTypesNothingAndTheLetterTypesItsCapital) {
  platform::SdlInputSource source;
  Key(SDL_SCANCODE_LSHIFT, true);
  Key(SDL_SCANCODE_Q, true);  // "A" on a French keyboard
  Text("A");
  // Shift was pressed before Q, and the text came after Q, so "A" belongs to code 16 and Shift's
  // code 42 has none. No ReadKeys call is needed before asking.
  EXPECT_EQ(source.TypedCharacter(42), 0);
  EXPECT_EQ(source.TypedCharacter(16), 'A');
  Key(SDL_SCANCODE_2, true);  // "é" unshifted on a French keyboard
  Text("\xC3\xA9");
  EXPECT_EQ(source.TypedCharacter(3), 0xE9);
  // The earlier press of this key typed "A". A new press has to clear that character, or the old
  // one would be given out again.
  Key(SDL_SCANCODE_Q, true);  // a press with no text event (Ctrl held) types nothing
  EXPECT_EQ(source.TypedCharacter(16), 0);
  // A code beyond those of the keyboard has to give 0 and not reach outside the stored characters.
  EXPECT_EQ(source.TypedCharacter(999), 0);
}

TEST_F(SdlInputSourceTest, MouseMotionAccumulatesUntilRead) {
  platform::SdlInputSource source;
  Button(SDL_BUTTON_RIGHT, true);
  Motion(3, -2, 10, 20);
  Motion(4, 1, 14, 21);
  platform::MouseSample sample = source.ReadMouse();
  // Movement adds up over the queued events: 3 + 4 = 7 across and -2 + 1 = -1 down. The cursor is
  // a position and not a distance, so the last event's 14 counts.
  EXPECT_EQ(sample.dx, 7);
  EXPECT_EQ(sample.dy, -1);
  EXPECT_EQ(sample.cursorX, 14);
  // SDL numbers the right button 3, after the middle one, but the sample has it at index 1, so an
  // SDL number cannot be turned into an index by subtracting one.
  EXPECT_EQ(sample.buttons[1], 0x80);
  EXPECT_EQ(sample.buttons[0], 0);
  sample = source.ReadMouse();
  // Reading uses up the movement, so a second read without new events gives 0. The button is a
  // state and stays down until its release arrives.
  EXPECT_EQ(sample.dx, 0);
  EXPECT_EQ(sample.dy, 0);
  EXPECT_EQ(sample.buttons[1], 0x80);
  Button(SDL_BUTTON_RIGHT, false);
  EXPECT_EQ(source.ReadMouse().buttons[1], 0);
}

TEST_F(SdlInputSourceTest, TheWindowAreaIsTheGameWindowsClientArea) {
  ::setenv("QUARNEL_VIDEO", "offscreen", 1);
  std::string error;
  const std::unique_ptr<platform::Window> window = platform::Window::Open("Quarnel", 640, 480, &error);
  ASSERT_NE(window, nullptr) << error;
  const platform::SdlInputSource source(window.get());
  EXPECT_EQ(source.WindowArea().width, 640);
  EXPECT_EQ(source.WindowArea().height, 480);
  window->Resize(800, 600);
  // The window changed size after the source was made, so a size remembered from construction
  // would fail here.
  EXPECT_EQ(source.WindowArea().width, 800);
  EXPECT_EQ(source.WindowArea().height, 600);
  // Without a window the area is 0 by 0, which callers must expect before they divide by it.
  const platform::SdlInputSource windowless;
  EXPECT_EQ(windowless.WindowArea().width, 0);
  EXPECT_EQ(windowless.WindowArea().height, 0);
}

// SDL's relative mouse mode on a real window (the platform_sdl_input test runs it on a virtual
// display): on and off as asked, and off again when the source goes.
TEST(SdlInputSourceDisplayTest, RelativeMouseModeFollowsTheSource) {
  if (platform::SelectedVideoBackend() != platform::VideoBackend::Sdl || std::getenv("DISPLAY") == nullptr) {
    GTEST_SKIP() << "needs an X display and QUARNEL_VIDEO unset (run on a virtual display)";
  }
  std::string error;
  const std::unique_ptr<platform::Window> window = platform::Window::Open("Quarnel", 64, 48, &error);
  ASSERT_NE(window, nullptr) << error;
  {
    // The inner block ends the source's life while the window is still open, so the last check
    // sees what its destructor did and not the effect of closing the window.
    platform::SdlInputSource source(window.get());
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
    // The round ends with the mode switched on, so that the destructor has something to undo.
    for (const bool on : {true, false, true}) {
      source.SetRelativeMouse(on);
      EXPECT_EQ(SDL_GetRelativeMouseMode() == SDL_TRUE, on) << SDL_GetError();
    }
  }
  EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
}

}  // namespace
