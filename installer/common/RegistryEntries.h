// RegistryEntries: the registry keys and values where the product's programs meet: the game's
// DirectPlay application key (key A), the plug-in's product key (key B), its module key (key C)
// with Harbrix's entry, and the application ids they hold; and reading a text value with the
// size limit its reader has.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/RegistryStore.h"

namespace installer {

using platform::registry::RegistryStore;
inline constexpr platform::registry::Root kMachine = platform::registry::Root::Machine;

inline constexpr std::string_view kApplicationsKey = "Software\\Microsoft\\DirectPlay\\Applications";
// Key A and the name part that marks a key below kApplicationsKey as the product's.
inline constexpr std::string_view kGameKey = "Software\\Microsoft\\DirectPlay\\Applications\\Quarnel Demo";
inline constexpr std::string_view kProductKeyMark = "Quarnel";
// Key B, key C and Harbrix's module key below it.
inline constexpr std::string_view kProductKey = "Software\\QRN";
inline constexpr std::string_view kModulesKey = "Software\\QRN\\Modules";
inline constexpr std::string_view kHarbrixModuleKey = "Software\\QRN\\Modules\\harbrix";
inline constexpr std::string_view kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr std::string_view kBrowserPluginsKey = "Software\\Microsoft\\Internet Explorer\\Plugins";

// The DirectPlay application ids, compared in upper case: this release of the demo (written with
// its lower-case "d"), the earlier release, the full edition.
inline constexpr std::string_view kThisReleaseGuid = "{8B5785C0-F422-11d2-B779-00A0C9A0FD9C}";
inline constexpr std::string_view kEarlierReleaseGuid = "{8B5785C0-F422-11D2-B779-00A0C9A0FD9B}";
inline constexpr std::string_view kFullEditionGuid = "{8B5123C0-F422-11D2-B779-00A0C9A0F442}";
// Harbrix's class id as its module key records it.
inline constexpr std::string_view kHarbrixClassId = "{F15E0B31-65FA-11D3-BC82-0050044976E7}";

// The buffer sizes the readers use: paths and ids, the language value.
inline constexpr size_t kMaxPathBytes = 260;
inline constexpr size_t kLanguageBytes = 3;

// A text value of at most `maxBytes` bytes with its terminating zero; nullopt when the value is
// missing, larger, or not text.
std::optional<std::string> ReadText(const RegistryStore& store, std::string_view key, std::string_view name,
                                    size_t maxBytes = kMaxPathBytes);
// Sets a text value of an existing key (failures are the callers' to ignore or test).
platform::registry::Status WriteText(RegistryStore& store, std::string_view key, std::string_view name,
                                     std::string_view text);

// Creates or opens key A and writes "CommandLine" (empty), "CurrentDirectory" (the install folder
// without a trailing separator), "File" (the game program), "GUID" (this release), "PATH" (the
// install folder), "Version" "1.2.0.0" and "LANG" "EN". Failures are not tested: a value that
// cannot be written is missing.
void RegisterGameKey(RegistryStore& store, const std::filesystem::path& installFolder);

}  // namespace installer
