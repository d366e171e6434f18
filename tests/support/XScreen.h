// XScreen: what a player sees of a program on the X display and the keys they press on it: the
// program's top-level window found by its title, its pixels read back from the X server, and key
// presses sent through the server (XTest, by xdotool) to the focused window. The test program
// links the X library (x11).
//
// The pixels are read with XGetImage and split by the visual's channel masks. A GL window may get
// a DirectColor visual, whose colour maps nobody fills on a virtual display: tools that look the
// pixels up in those maps (xwd) report colours the program never drew.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's macro for its result type would rename every other "Status" (the registry's, for one).
#undef Status

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/Process.h"
#include "tests/support/ScenePictures.h"
#include "tests/support/WaitUntil.h"

namespace test_support {

// The position of the lowest set bit of a channel mask and the channel's largest value.
struct ChannelMask {
  explicit ChannelMask(unsigned long mask) {
    while (mask != 0 && (mask & 1u) == 0) {
      mask >>= 1;
      ++shift;
    }
    top = mask;
  }
  int Value(unsigned long pixel) const { return top == 0 ? 0 : static_cast<int>(((pixel >> shift) & top) * 255 / top); }
  int shift = 0;
  unsigned long top = 0;
};

class XScreen {
 public:
  XScreen() : m_display(::XOpenDisplay(nullptr)) {}
  ~XScreen() {
    if (m_display != nullptr) ::XCloseDisplay(m_display);
  }
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  bool IsOpen() const { return m_display != nullptr; }

  // The first mapped top-level window titled `title`, or 0.
  Window FindWindow(const std::string& title) const {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!::XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      char* name = nullptr;
      XWindowAttributes attributes;
      if (::XFetchName(m_display, children[i], &name) && name != nullptr) {
        if (title == name && ::XGetWindowAttributes(m_display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
          found = children[i];
        ::XFree(name);
      }
    }
    if (children != nullptr) ::XFree(children);
    return found;
  }

  // Waits for the window titled `title` to be shown; 0 at the deadline.
  Window WaitForWindow(const std::string& title, std::chrono::milliseconds deadline) const {
    Window window = 0;
    WaitUntil([&] { return (window = FindWindow(title)) != 0; }, deadline);
    return window;
  }

  // The window's pixels as the program drew them; nullopt when it cannot be read (gone, hidden).
  std::optional<test_pictures::Picture> Grab(Window window) const {
    XWindowAttributes attributes;
    if (!::XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable)
      return std::nullopt;
    XImage* image = ::XGetImage(m_display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    const ChannelMask red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
    test_pictures::Picture picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        picture.pixels.push_back({red.Value(pixel), green.Value(pixel), blue.Value(pixel)});
      }
    }
    XDestroyImage(image);
    return picture;
  }

 private:
  Display* m_display;
};

// Key presses through the X server to one window, as a keyboard would send them. Key names are
// X keysym names ("Down", "Return", "Escape", "space").
class KeyDriver {
 public:
  explicit KeyDriver(Window window) : m_window(std::to_string(window)) {}

  // Puts the mouse pointer in the screen's corner, where no window of a test is: before a program
  // starts, so that its window does not open under the pointer and take it for a player's mouse.
  static bool ParkPointer() { return Run({"mousemove", "--sync", "0", "0"}); }
  // Gives the window the keyboard, the pointer parked away from it.
  bool Focus() const { return ParkPointer() && Run({"windowfocus", "--sync", m_window}); }

  // One short press of `key`, held `holdMs` milliseconds, as a finger taps it.
  bool Tap(const std::string& key, int holdMs) const {
    char hold[16];
    std::snprintf(hold, sizeof hold, "%d.%03d", holdMs / 1000, holdMs % 1000);
    return Run({"keydown", key, "sleep", hold, "keyup", key});
  }

  // Taps `key` until `done` holds. A game reads the keyboard's state once a frame, so a tap
  // shorter than a frame can go unseen, and it ignores keys while busy (a page just opened); a
  // held key repeats after a while in menus, so a tap stays short. When a tap has brought nothing
  // after `retry`, the key is tapped again, held a little longer, until `deadline`.
  template <typename Done>
  bool TapUntil(const std::string& key, Done done, std::chrono::milliseconds deadline,
                std::chrono::milliseconds retry = std::chrono::seconds(10)) const {
    const auto giveUp = std::chrono::steady_clock::now() + deadline;
    for (int holdMs = kShortestHoldMs;; holdMs = std::min(holdMs + kHoldStepMs, kLongestHoldMs)) {
      if (!Tap(key, holdMs)) return false;
      if (WaitUntil(done, retry)) return true;
      if (std::chrono::steady_clock::now() >= giveUp) return false;
    }
  }

 private:
  // Below the menus' key repeat (250 ms) and a keyboard's own repeat delay.
  static constexpr int kShortestHoldMs = 80;
  static constexpr int kHoldStepMs = 40;
  static constexpr int kLongestHoldMs = 200;

  static bool Run(const std::vector<std::string>& arguments) {
    const auto pid = platform::os::LaunchProcess({"xdotool", arguments, {}, {}});
    if (!pid) return false;
    const std::optional<int> status = platform::os::WaitForProcess(*pid, 30000);
    if (!status) {
      static_cast<void>(platform::os::ForceEnd(*pid));
      platform::os::WaitForProcess(*pid);
    }
    return status == 0;
  }

  std::string m_window;
};

// Writes the picture as a binary PPM.
inline bool WritePpm(const test_pictures::Picture& picture, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
  for (const test_pictures::Rgb& p : picture.pixels) {
    const char rgb[3] = {static_cast<char>(p.red), static_cast<char>(p.green), static_cast<char>(p.blue)};
    out.write(rgb, 3);
  }
  return static_cast<bool>(out);
}

}  // namespace test_support
