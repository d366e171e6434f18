// SDL event watch that keeps the keyboard and mouse state in the game's codes.
#include "platform/input/SdlInputSource.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "platform/window/Window.h"

namespace platform {
namespace {

// DirectInput's button order (left, right, middle, side) from SDL's (1 left, 2 middle, 3 right).
int ButtonIndex(int sdlButton) {
  // A second side button (SDL_BUTTON_X2) falls to the default too, and Take drops any button that
  // gets -1.
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
  }
}

// Amount added to dz for one SDL wheel step: a wheel.y of -2 adds -240.
constexpr int kWheelNotch = 120;

// Code points of the Windows-1252 bytes 0x80-0x9F (0 where the byte is unassigned).
constexpr char32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// The lead byte gives the sequence length and top bits, and each continuation byte adds six more.
// For the euro sign E2 82 AC the point grows from 0x2 to 0x82 to 0x20AC, which is entry 0 of the
// table, so the result is 0x80.
int Cp1252FromUtf8(const char* text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  if (bytes == nullptr || bytes[0] == 0) return 0;
  char32_t point = 0;
  int extra = 0;
  if (bytes[0] < 0x80) return bytes[0];
  if ((bytes[0] & 0xE0) == 0xC0) {
    point = bytes[0] & 0x1F;
    extra = 1;
  } else if ((bytes[0] & 0xF0) == 0xE0) {
    point = bytes[0] & 0x0F;
    extra = 2;
  } else if ((bytes[0] & 0xF8) == 0xF0) {
    point = bytes[0] & 0x07;
    extra = 3;
  } else
    return 0;
  for (int i = 1; i <= extra; ++i) {
    // A terminating zero fails this test as well, so a sequence cut short ends here before
    // anything past the terminator is read.
    if ((bytes[i] & 0xC0) != 0x80) return 0;
    point = (point << 6) | (bytes[i] & 0x3F);
  }
  if (point >= 0xA0 && point <= 0xFF) return static_cast<int>(point);
  for (int i = 0; i < 32; ++i) {
    // Without the zero test, a point of 0 (from the overlong pair C0 80) would match the first
    // unassigned entry and return 0x81.
    if (kCp1252High[i] != 0 && kCp1252High[i] == point) return 0x80 + i;
  }
  return 0;
}

SdlInputSource::SdlInputSource(const Window* window) : m_window(window) {
  SDL_AddEventWatch(&SdlInputSource::Watch, this);
}

SdlInputSource::~SdlInputSource() {
  // This must come while the object is still whole; the watch is then removed before the mutex and
  // state it uses are destroyed.
  SetRelativeMouse(false);
  SDL_DelEventWatch(&SdlInputSource::Watch, this);
}

int SdlInputSource::Watch(void* self, SDL_Event* event) {
  static_cast<SdlInputSource*>(self)->Take(*event);
  return 1;
}

void SdlInputSource::Take(const SDL_Event& event) {
  std::lock_guard lock(m_mutex);
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int code = KeyCodeFromSdlScancode(event.key.keysym.scancode);
      // A negative code has no slot in the key arrays.
      if (code < 0) return;
      const bool down = event.type == SDL_KEYDOWN;
      m_keys[code] = down ? 0x80 : 0;
      if (down) {
        // A press types nothing until a text event says otherwise.
        m_typed[code] = 0;
        m_lastPressed = code;
      }
      return;
    }
    case SDL_TEXTINPUT:
      // A text event names no key, so its character goes to the latest key pressed; text arriving
      // before any press is dropped. Only the first character counts, and one outside Windows-1252
      // stores 0.
      if (m_lastPressed >= 0) m_typed[m_lastPressed] = static_cast<uint8_t>(Cp1252FromUtf8(event.text.text));
      return;
    case SDL_MOUSEMOTION:
      // Movement adds up between reads, while the cursor position is simply replaced by the
      // newest.
      m_mouse.dx += event.motion.xrel;
      m_mouse.dy += event.motion.yrel;
      m_mouse.cursorX = event.motion.x;
      m_mouse.cursorY = event.motion.y;
      return;
    case SDL_MOUSEWHEEL: m_mouse.dz += event.wheel.y * kWheelNotch; return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int index = ButtonIndex(event.button.button);
      if (index < 0) return;
      m_mouse.buttons[index] = event.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
      m_mouse.cursorX = event.button.x;
      m_mouse.cursorY = event.button.y;
      return;
    }
    default: return;
  }
}

void SdlInputSource::ReadKeys(KeySnapshot& keys) {
  std::lock_guard lock(m_mutex);
  keys = m_keys;
}

// Reading consumes the movement: motions of 3 and 4 give dx 7 once, then 0. Buttons and cursor
// position persist, since they are states rather than amounts.
MouseSample SdlInputSource::ReadMouse() {
  std::lock_guard lock(m_mutex);
  MouseSample sample = m_mouse;
  m_mouse.dx = m_mouse.dy = m_mouse.dz = 0;
  return sample;
}

int SdlInputSource::TypedCharacter(int keyCode) const {
  if (keyCode < 0 || keyCode >= kKeyCodeCount) return 0;
  std::lock_guard lock(m_mutex);
  return m_typed[keyCode];
}

double SdlInputSource::Milliseconds() const { return MonotonicMilliseconds(); }

PointerArea SdlInputSource::WindowArea() const {
  if (m_window == nullptr) return {};
  const WindowSize size = m_window->ClientSize();
  return {size.width, size.height};
}

void SdlInputSource::SetRelativeMouse(bool on) {
  // Without SDL's video the call does nothing and m_relative keeps its value.
  if (on == m_relative || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0) {
    // Static, so the failure is logged once per process, however many calls or instances meet it.
    static bool reported = false;
    if (!reported) {
      reported = true;
      platform::Log("input", "no relative mouse mode (%s): mouse movement stops at the window's edge", SDL_GetError());
    }
    return;
  }
  // Recorded only after SDL accepted the change, so a failed switch is tried again on the next
  // call.
  m_relative = on;
}

}  // namespace platform
