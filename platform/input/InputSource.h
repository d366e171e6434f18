// InputSource: what the game's input devices read from the system, one sample per poll, in the
// game's key codes, and the pointer's hold on the game window. SdlInputSource reads SDL; tests
// provide their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/input/KeyCodes.h"

namespace platform {

// Number of mouse buttons a sample carries: left, right, middle, then the first side button.
constexpr int kMouseButtonCount = 4;

// Mouse movement since the previous sample and the button states at the time of this one.
struct MouseSample {
  int32_t dx = 0;
  int32_t dy = 0;
  // Wheel movement, 120 per notch, away from the user positive.
  int32_t dz = 0;
  // 0x80 while the button is down, in the order left, right, middle, side.
  std::array<uint8_t, kMouseButtonCount> buttons{};
  // Last known cursor position in client pixels.
  int32_t cursorX = 0;
  int32_t cursorY = 0;
};

using KeySnapshot = std::array<uint8_t, kKeyCodeCount>;

// The game window's client area, in which the cursor moves, in pixels.
struct PointerArea {
  int32_t width = 0;
  int32_t height = 0;
};

// A source of keyboard and mouse state, polled rather than fed: a read gives the state as it is
// now, whatever the main loop did with the window's event records. One thread only.
class InputSource {
 public:
  virtual ~InputSource() = default;

  // Fills one byte per key code: 0x80 while the key is down, else 0.
  virtual void ReadKeys(KeySnapshot& keys) = 0;
  // The mouse now; its movement is counted from the previous ReadMouse.
  virtual MouseSample ReadMouse() = 0;
  // The character (Windows-1252) that the last press of the key typed under the current layout
  // and modifiers; 0 when it typed none (modifiers, function keys, cursor keys).
  virtual int TypedCharacter(int keyCode) const = 0;
  // Milliseconds of the clock input times are measured with (auto-repeat).
  virtual double Milliseconds() const = 0;
  // The game window's client area as it is now; 0 x 0 when the source has no window.
  virtual PointerArea WindowArea() const = 0;
  // The relative pointer: while on, the cursor is kept inside the game window and mouse movement
  // keeps coming however far the mouse goes, as raw motion past the window's edges; off gives the
  // desktop its free cursor back. Off at first.
  virtual void SetRelativeMouse(bool on) = 0;
};

class Window;

// The input source of a window: SDL's for a window the system delivers input to, none (null) for
// the off-screen window. The window must outlive the source.
std::unique_ptr<InputSource> MakeInputSource(const Window& window);

}  // namespace platform
