// BrowserScan: the worker's search of the fixed file systems for browser programs, which puts the
// plug-in into a "Plugins" folder beside each (or takes it out again).
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace installer::helmkit {

enum class ScanMode { kInstall = 0, kUninstall = 1 };

// The worker's posts to the progress dialog: the scan ended with a browser found, or with none.
inline constexpr int kMessageBrowserFound = 1034;
inline constexpr int kMessageNoBrowser = 1035;

// What the worker shares with the dialog's thread: flags written by one side each, and the two
// files it deletes at its end (the extracted plug-in and the dummy; empty when none).
struct ScanShared {
  std::atomic<bool> stop{false};
  std::atomic<bool> browserFound{false};
  std::filesystem::path compressedPlugin;
  std::filesystem::path dummy;
};

// The roots to scan: the colon-separated absolute folders of $QUARNEL_SCAN_ROOTS when set, else
// the mount points of block-device file systems (the fixed drives), without removable media
// (below "/media" and "/run/media") and optical discs.
std::vector<std::filesystem::path> FixedDriveRoots();

// Scans every root (links never followed, each root on its own file system, folders whose name
// begins with "." skipped), stopping when the stop flag is set. Every file named "netscape.exe" or
// "iexplore.exe" (without case) sets the found flag and gets "Plugins/npqrn.dll" beside it: the
// plug-in expanded there in install mode, deleted in uninstall mode. Then the extracted files are
// deleted and, unless stopped, `post` gets kMessageBrowserFound or kMessageNoBrowser.
void ScanDrives(ScanMode mode, const std::vector<std::filesystem::path>& roots, ScanShared& shared,
                const std::function<void(int message)>& post);

// Creates every folder of `file`'s path above it, from the top down; existing ones stay.
void CreatePathFolders(const std::filesystem::path& file);

}  // namespace installer::helmkit
