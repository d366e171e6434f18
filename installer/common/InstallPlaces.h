// InstallPlaces: where the product's programs put things: one settable root holding the fixed
// places of the Windows release (the plug-in folder "program files\qrn pilot", the Windows and
// system folders), and the desktop's own folders for program groups and desktop shortcuts.
#pragma once

#include <filesystem>

namespace installer {

// The folders, made absolute. An empty programs or desktop folder means that folder is unknown.
struct InstallPlaces {
  std::filesystem::path root;
  std::filesystem::path programs;
  std::filesystem::path desktop;

  // The places from the environment: the root is $QUARNEL_INSTALL_ROOT, else the user's data
  // folder ($XDG_DATA_HOME, else $HOME/.local/share) with "quarnel"; the programs folder (menu
  // entries) is the data folder's "applications"; the desktop is $XDG_DESKTOP_DIR, else the
  // desktop the user-dirs file names ($HOME/... or absolute), else $HOME/Desktop.
  static InstallPlaces FromEnvironment();

  // "c:\program files" and "c:\program files\qrn pilot" with its "bin".
  std::filesystem::path ProgramFiles() const { return root / "program files"; }
  std::filesystem::path PilotFolder() const { return ProgramFiles() / "qrn pilot"; }
  std::filesystem::path PilotBinFolder() const { return PilotFolder() / "bin"; }
  // The Windows folder and the system folder below it.
  std::filesystem::path WindowsFolder() const { return root / "windows"; }
  std::filesystem::path SystemFolder() const { return WindowsFolder() / "system"; }
};

}  // namespace installer
