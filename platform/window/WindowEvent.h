// WindowEvent: the event records the window layer delivers to the game's main loop, whatever backend made them.
#pragma once

namespace platform {

enum class WindowEventType {
  Activate,      // the window gained the keyboard focus
  Deactivate,    // the window lost it
  CloseRequest,  // the user asked to close the window (close box, window manager, SIGINT)
  KeyDown,       // `scancode` holds the key; `repeat` marks auto-repeat
  KeyUp,
  MouseMotion,      // `x`, `y` client position, `dx`, `dy` motion since the last record
  MouseButtonDown,  // `button` 1 left, 2 middle, 3 right; `x`, `y` client position
  MouseButtonUp,
  Paint,  // the client area must be drawn again
};

// One event. Fields that an event type does not name stay 0. Key codes are SDL scancodes (the USB
// usage numbers), which the input layer turns into the game's key codes.
struct WindowEvent {
  WindowEventType type = WindowEventType::Paint;
  int scancode = 0;
  bool repeat = false;
  int x = 0;
  int y = 0;
  int dx = 0;
  int dy = 0;
  int button = 0;

  bool operator==(const WindowEvent&) const = default;
};

}  // namespace platform
