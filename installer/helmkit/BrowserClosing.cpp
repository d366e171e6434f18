// BrowserClosing: the window searches on the X display and the process list of this user.
#include "installer/helmkit/BrowserClosing.h"

#include <algorithm>

#include "installer/common/AsciiText.h"
#include "installer/helmkit/BrowserIcons.h"
#include "platform/os/Process.h"
#include "platform/x11/DesktopWindows.h"

namespace installer::helmkit {

namespace {

using platform::x11::DesktopWindows;
using platform::x11::WindowId;

constexpr std::string_view kBrowserFrameClass = "IEFrame";
// Ordinary folder windows of the shell have this class too, so it counts as a browser only
// together with a web view child.
constexpr std::string_view kShellWindowClass = "CabinetWClass";
constexpr std::string_view kWebViewClass = "Shell DocObject View";

// The windows of the two browser classes.
bool CloseBrowserFrames(DesktopWindows& desktop, bool probe) {
  bool found = false;
  for (const WindowId window : desktop.TopLevel()) {
    const std::string className = desktop.ClassOf(window);
    const bool browser = className == kBrowserFrameClass ||
                         (className == kShellWindowClass && desktop.HasChildOfClass(window, kWebViewClass));
    if (!browser) continue;
    found = true;
    // Only a request, with no wait: the window's process may still be running when CloseBrowsers
    // lists the processes next.
    if (!probe) desktop.RequestClose(window);
  }
  return found;
}

bool CheckWindowIcon(DesktopWindows& desktop, WindowId window, bool probe) {
  // The window may have gone since it was listed, as closing earlier windows can take seconds.
  if (!desktop.IsValid(window)) return false;
  // Looked up before the close request, because a window that has closed can no longer name its
  // process.
  const std::optional<pid_t> owner = desktop.ProcessOf(window);
  const std::optional<platform::x11::SmallIcon> icon = desktop.SmallIconOf(window);
  if (!icon || !MatchIcon(*icon)) return false;
  if (probe) return true;
  desktop.RequestClose(window);
  // The outcome of the wait is ignored: the result says that a browser was found, not that it has
  // ended.
  if (owner) platform::os::WaitForExit(*owner, kWindowCloseWaitMs);
  return true;
}

}  // namespace

bool CloseNamedProcesses(const std::vector<platform::os::ProcessEntry>& processes,
                         const std::vector<std::string_view>& names, bool probe) {
  bool found = false;
  for (const platform::os::ProcessEntry& entry : processes) {
    const bool named = std::any_of(names.begin(), names.end(),
                                   [&](std::string_view name) { return SameWithoutCase(entry.name, name); });
    if (!named) continue;
    found = true;
    // A process that survives still counts as found, so the result cannot show whether closing
    // worked.
    if (!probe) static_cast<void>(KillProcess(entry));
  }
  return found;
}

// Waits up to 500 ms after each of the two attempts, so a stubborn process costs about a second.
bool KillProcess(const platform::os::ProcessEntry& entry) {
  // A process that cannot be signalled counts as ended.
  if (!platform::os::RequestEnd(entry.id)) return true;
  if (platform::os::WaitForExit(entry.id, kProcessEndWaitMs)) return true;
  return platform::os::ForceEnd(entry.id) && platform::os::WaitForExit(entry.id, kProcessEndWaitMs);
}

bool CloseBrowsers(bool probe) {
  bool found = false;
  std::unique_ptr<DesktopWindows> desktop = DesktopWindows::Open();
  if (desktop) found = CloseBrowserFrames(*desktop, probe);
  // The call stands left of the || so that it runs even when a window was already found; the other
  // way round, the processes would then not be closed. The icon loop below keeps the same order.
  found = CloseNamedProcesses(platform::os::ListOwnProcesses(), {"iexplore.exe", "netscape.exe"}, probe) || found;
  if (desktop) {
    // The windows are listed again, after the closing above, and each match may add a wait of up
    // to 4000 ms.
    for (const WindowId window : desktop->TopLevel()) found = CheckWindowIcon(*desktop, window, probe) || found;
  }
  return found;
}

}  // namespace installer::helmkit
