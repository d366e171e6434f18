// DesktopWindows: Xlib queries of window properties and the close request, with X errors of
// vanished windows caught instead of ending the program.
#include "platform/x11/DesktopWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <functional>

namespace platform::x11 {

namespace {

// Set by the error handler while a guarded call runs. Xlib's handler is process-wide, so it is
// installed only around our own calls and the previous one restored.
thread_local bool t_failed = false;

int RecordError(Display*, XErrorEvent*) {
  t_failed = true;
  return 0;
}

// Runs `call` with X errors recorded instead of fatal; false when one occurred.
bool Guarded(Display* display, const std::function<void()>& call) {
  t_failed = false;
  const auto previous = XSetErrorHandler(&RecordError);
  call();
  XSync(display, False);
  XSetErrorHandler(previous);
  return !t_failed;
}

// A property of 32-bit items (longs on the client side), at most `maxItems`.
std::vector<unsigned long> CardinalProperty(Display* display, Window window, Atom property, Atom type, long maxItems) {
  std::vector<unsigned long> items;
  Guarded(display, [&] {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, maxItems, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32) {
      const auto* values = reinterpret_cast<const unsigned long*>(data);
      items.assign(values, values + count);
    }
    if (data != nullptr) XFree(data);
  });
  return items;
}

// The window's children, bottom first; empty when it has none or has gone.
std::vector<WindowId> ChildrenOf(Display* display, Window window) {
  std::vector<WindowId> children;
  Guarded(display, [&] {
    Window rootReturn = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &rootReturn, &parent, &list, &count) != 0 && list != nullptr)
      children.assign(list, list + count);
    if (list != nullptr) XFree(list);
  });
  return children;
}

// Converts one ARGB icon entry of side 16 into the bottom-up blue-green-red bitmap.
SmallIcon ToBitmap(const unsigned long* argb) {
  SmallIcon icon{};
  for (int row = 0; row < kSmallIconSide; ++row) {
    for (int column = 0; column < kSmallIconSide; ++column) {
      const unsigned long pixel = argb[row * kSmallIconSide + column];
      uint8_t* out = &icon[static_cast<size_t>(((kSmallIconSide - 1 - row) * kSmallIconSide + column) * 3)];
      out[0] = static_cast<uint8_t>(pixel & 0xff);
      out[1] = static_cast<uint8_t>((pixel >> 8) & 0xff);
      out[2] = static_cast<uint8_t>((pixel >> 16) & 0xff);
    }
  }
  return icon;
}

// Icon data beyond this many items is not read: a 16 x 16 entry is among the first few.
constexpr long kMaxIconItems = 1 << 20;

}  // namespace

struct DesktopWindows::Connection {
  Display* display = nullptr;
  Atom clientList = None;
  Atom wmPid = None;
  Atom wmIcon = None;
  Atom protocols = None;
  Atom deleteWindow = None;

  ~Connection() {
    if (display != nullptr) XCloseDisplay(display);
  }
  Atom Intern(const char* name) const { return XInternAtom(display, name, False); }
};

std::unique_ptr<DesktopWindows> DesktopWindows::Open() {
  auto connection = std::make_unique<Connection>();
  connection->display = XOpenDisplay(nullptr);
  if (connection->display == nullptr) return nullptr;
  connection->clientList = connection->Intern("_NET_CLIENT_LIST");
  connection->wmPid = connection->Intern("_NET_WM_PID");
  connection->wmIcon = connection->Intern("_NET_WM_ICON");
  connection->protocols = connection->Intern("WM_PROTOCOLS");
  connection->deleteWindow = connection->Intern("WM_DELETE_WINDOW");
  return std::unique_ptr<DesktopWindows>(new DesktopWindows(std::move(connection)));
}

DesktopWindows::DesktopWindows(std::unique_ptr<Connection> connection) : m_connection(std::move(connection)) {}

DesktopWindows::~DesktopWindows() = default;

std::vector<WindowId> DesktopWindows::TopLevel() {
  Display* display = m_connection->display;
  const Window root = DefaultRootWindow(display);
  constexpr long kMaxClients = 65536;
  std::vector<unsigned long> clients =
      CardinalProperty(display, root, m_connection->clientList, XA_WINDOW, kMaxClients);
  if (!clients.empty()) return {clients.begin(), clients.end()};
  return ChildrenOf(display, root);
}

bool DesktopWindows::IsValid(WindowId window) {
  XWindowAttributes attributes{};
  bool valid = false;
  const bool clean = Guarded(m_connection->display,
                             [&] { valid = XGetWindowAttributes(m_connection->display, window, &attributes) != 0; });
  return clean && valid;
}

std::string DesktopWindows::ClassOf(WindowId window) {
  std::string className;
  Guarded(m_connection->display, [&] {
    XClassHint hint{};
    if (XGetClassHint(m_connection->display, window, &hint) == 0) return;
    if (hint.res_class != nullptr) className = hint.res_class;
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
  });
  return className;
}

bool DesktopWindows::HasChildOfClass(WindowId window, std::string_view className) {
  for (const WindowId child : ChildrenOf(m_connection->display, window))
    if (ClassOf(child) == className || HasChildOfClass(child, className)) return true;
  return false;
}

std::optional<pid_t> DesktopWindows::ProcessOf(WindowId window) {
  const std::vector<unsigned long> pid =
      CardinalProperty(m_connection->display, window, m_connection->wmPid, XA_CARDINAL, 1);
  if (pid.empty() || pid[0] == 0) return std::nullopt;
  return static_cast<pid_t>(pid[0]);
}

std::optional<SmallIcon> DesktopWindows::SmallIconOf(WindowId window) {
  const std::vector<unsigned long> data =
      CardinalProperty(m_connection->display, window, m_connection->wmIcon, XA_CARDINAL, kMaxIconItems);
  // Entries of width, height and width x height pixels, one after another.
  for (size_t at = 0; at + 2 <= data.size();) {
    const unsigned long width = data[at];
    const unsigned long height = data[at + 1];
    if (width == 0 || height == 0 || width > 4096 || height > 4096) break;
    const size_t pixels = width * height;
    if (data.size() - at - 2 < pixels) break;
    if (width == kSmallIconSide && height == kSmallIconSide) return ToBitmap(&data[at + 2]);
    at += 2 + pixels;
  }
  return std::nullopt;
}

void DesktopWindows::RequestClose(WindowId window) {
  Display* display = m_connection->display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = m_connection->protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(m_connection->deleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  Guarded(display, [&] { XSendEvent(display, window, False, NoEventMask, &event); });
}

}  // namespace platform::x11
