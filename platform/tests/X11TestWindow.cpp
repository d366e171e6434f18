// x11-test-window: a test program that shows one top-level window on $DISPLAY with a given class,
// optionally a 16 x 16 icon, and its process id, and waits for a close request. Usage:
//   x11-test-window CLASS READY_FILE CLOSED_FILE [ICON_FILE]
// READY_FILE is written once the window is on the server; on WM_DELETE_WINDOW it writes
// CLOSED_FILE and ends. ICON_FILE holds 768 bytes: a bottom-up blue-green-red 16 x 16 bitmap.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 16;

// The _NET_WM_ICON items of the bitmap: width, height, then ARGB pixels top row first.
std::vector<unsigned long> IconItems(const std::vector<unsigned char>& bitmap) {
  std::vector<unsigned long> items{kSide, kSide};
  for (int row = 0; row < kSide; ++row) {
    for (int column = 0; column < kSide; ++column) {
      const unsigned char* pixel = &bitmap[static_cast<size_t>(((kSide - 1 - row) * kSide + column) * 3)];
      items.push_back(0xff000000ul | static_cast<unsigned long>(pixel[2]) << 16 |
                      static_cast<unsigned long>(pixel[1]) << 8 | pixel[0]);
    }
  }
  return items;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
  std::string className = argv[1];
  XClassHint hint{className.data(), className.data()};
  XSetClassHint(display, window, &hint);
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &deleteWindow, 1);
  const unsigned long pid = static_cast<unsigned long>(::getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  if (argc > 4) {
    std::ifstream file(argv[4], std::ios::binary);
    const std::vector<unsigned char> bitmap((std::istreambuf_iterator<char>(file)), {});
    if (bitmap.size() != kSide * kSide * 3) return 2;
    const std::vector<unsigned long> items = IconItems(bitmap);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
  }
  XMapWindow(display, window);
  XSync(display, False);
  std::ofstream(argv[2]) << "ready";
  for (;;) {
    XEvent event{};
    XNextEvent(display, &event);
    if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) break;
  }
  std::ofstream(argv[3]) << "closed";
  XCloseDisplay(display);
  return 0;
}
