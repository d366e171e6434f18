// ProductNames: the names the product's files and registry entries carry on this system (the
// Windows release's "Quarnel.exe" is the program "quarnel", "Voxine.dll" the library
// "libvoxine.so", ...), and the product web site.
#pragma once

#include <array>
#include <string_view>

namespace installer {

inline constexpr std::string_view kGameProgram = "quarnel";
inline constexpr std::string_view kHarbrixProgram = "harbrix";
inline constexpr std::string_view kHelmkitProgram = "helmkit";
inline constexpr std::string_view kSetupProgram = "setup";
// setup's copy in the system folder, which the "Quarnel Setup" shortcut starts.
inline constexpr std::string_view kLauncherCopy = "qrnlauncher";

// The display configuration libraries in the order setup registers them.
inline constexpr std::array<std::string_view, 4> kConfigurationLibraries{"libvoxine.so", "liblumora.so",
                                                                         "libtessaly.so", "libmodeprobe.so"};

// The product web site (a setting of this build): setup's online page and Helmkit's shortcut.
inline constexpr std::string_view kProductWebSite = "https://quarnel.example.org/";

}  // namespace installer
