// ClassScript: the registration scripts of a configuration module: its class (ProgID, version-
// independent ProgID, class id with its library and threading model) and its type-library entry.
#pragma once

#include <filesystem>
#include <vector>

#include "display_config/module/ModuleEntry.h"
#include "platform/com/Registrar.h"

namespace display_config {

// Version of every module's type library.
inline constexpr std::string_view kTypeLibraryVersion = "1.1";

// Below the classes key: "<ProgID>" = display name with "CLSID" = class id; "<version-independent
// ProgID>" = display name with "CurVer" = ProgID; "CLSID" (never removed) with "<class id>"
// (removed whole) = display name, holding "ProgID", "VersionIndependentProgID" and
// "InprocServer32" = `modulePath` with "ThreadingModel" = "Apartment".
std::vector<platform::com::RegistrarKey> ClassRegistrationScript(const ModuleEntry& entry,
                                                                 const std::filesystem::path& modulePath);
// "TypeLib\<library id>\1.1" = type-library name, with "0\linux" = `modulePath`, "FLAGS" = "0" and
// "HELPDIR" = the module's folder. Registered with the class and never unregistered.
std::vector<platform::com::RegistrarKey> TypeLibraryScript(const ModuleEntry& entry,
                                                           const std::filesystem::path& modulePath);

}  // namespace display_config
