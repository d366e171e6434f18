// BrowserClosing: finding running browsers, and closing them before the plug-in is put in place:
// windows by their class or their small icon, processes by their program name.
#pragma once

#include <string_view>
#include <vector>

#include "platform/os/ProcessList.h"

namespace installer::helmkit {

// How long a window's process may take to end after its close request, and a process after it
// was asked to end, before it is ended by force.
inline constexpr int kWindowCloseWaitMs = 4000;
inline constexpr int kProcessEndWaitMs = 500;

// Whether a browser runs: a top-level window of the class "IEFrame", one of the class
// "CabinetWClass" holding a "Shell DocObject View", a process of this user named "iexplore.exe" or
// "netscape.exe", or a window whose 16 x 16 icon matches a browser icon. Unless `probe`, each is
// also closed: windows get a close request (and their process is waited for, up to
// kWindowCloseWaitMs, when it is an icon match), processes are ended. Without a display only the
// processes are looked at.
bool CloseBrowsers(bool probe);

// Among `processes`, those named one of `names` (without case): true when there is one; unless
// `probe`, each is ended (KillProcess).
bool CloseNamedProcesses(const std::vector<platform::os::ProcessEntry>& processes,
                         const std::vector<std::string_view>& names, bool probe);

// Asks the process to end and waits up to kProcessEndWaitMs, then ends it by force; true when it
// has ended (or was gone already).
[[nodiscard]] bool KillProcess(const platform::os::ProcessEntry& entry);

}  // namespace installer::helmkit
