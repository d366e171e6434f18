// DesktopWindows: the top-level windows of the X display the program runs on: their classes,
// child windows, owning processes and small icons, and asking a window to close.
#pragma once

#include <sys/types.h>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::x11 {

using WindowId = unsigned long;

// A 16 x 16 window icon as a bottom-up bitmap of 24 bits per pixel: 16 rows of 48 bytes, the
// bottom row first, each pixel blue, green, red.
inline constexpr int kSmallIconSide = 16;
inline constexpr size_t kSmallIconBytes = kSmallIconSide * kSmallIconSide * 3;
using SmallIcon = std::array<uint8_t, kSmallIconBytes>;

// One connection to the display ($DISPLAY). Windows that vanish while they are looked at are no
// error: their queries answer empty. One thread.
class DesktopWindows {
 public:
  // nullptr when no display can be reached.
  static std::unique_ptr<DesktopWindows> Open();
  ~DesktopWindows();
  DesktopWindows(const DesktopWindows&) = delete;
  DesktopWindows& operator=(const DesktopWindows&) = delete;

  // The managed client windows (_NET_CLIENT_LIST) when a window manager keeps that list, else the
  // root window's children.
  std::vector<WindowId> TopLevel();
  // Whether the window still exists.
  bool IsValid(WindowId window);
  // The class part of WM_CLASS ("IEFrame"); empty when there is none.
  std::string ClassOf(WindowId window);
  // Whether some window below `window` has the class `className`.
  bool HasChildOfClass(WindowId window, std::string_view className);
  // The process that owns the window (_NET_WM_PID).
  std::optional<pid_t> ProcessOf(WindowId window);
  // The window's 16 x 16 icon of _NET_WM_ICON, the alpha dropped; nullopt when it has no icon of
  // exactly that size.
  std::optional<SmallIcon> SmallIconOf(WindowId window);
  // Asks the window to close (WM_DELETE_WINDOW), as its close box does.
  void RequestClose(WindowId window);

 private:
  struct Connection;
  explicit DesktopWindows(std::unique_ptr<Connection> connection);

  std::unique_ptr<Connection> m_connection;
};

}  // namespace platform::x11
