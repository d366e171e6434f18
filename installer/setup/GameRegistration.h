// GameRegistration: setup's registry writes: the game's registration (key A and Harbrix's module
// key) after the copy, and the launcher's language.
#pragma once

#include <filesystem>
#include <string_view>

#include "installer/common/InstallPlaces.h"
#include "installer/common/RegistryEntries.h"

namespace installer::setup {

// Key A as RegisterGameKey writes it; then creates or opens Harbrix's module key and writes
// "CLSID", "Path" (harbrix in the plug-in folder's "bin") and "Version" "1006". Failures are not
// tested: a value that cannot be written is missing.
void RegisterGame(RegistryStore& store, const std::filesystem::path& installFolder, const InstallPlaces& places);

// Writes "LANG" ("FR" or "EN") into key A only when the key exists; it is never created.
void WriteLanguage(RegistryStore& store, std::string_view language);

}  // namespace installer::setup
