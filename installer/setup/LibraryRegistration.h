// LibraryRegistration: setup's registration of the display configuration libraries at every start.
#pragma once

#include <filesystem>
#include <string_view>

#include "installer/setup/SetupServices.h"
#include "platform/registry/RegistryStore.h"

namespace installer::setup {

// Loads the library `name` by its full path in `setupFolder` (never through a search path) and
// calls its DllRegisterServer. A failure shows its box and answers false: the result code as
// "0x%08lx" when the library cannot be loaded, "entry point not found", or "entry point call
// failed".
[[nodiscard]] bool RegisterLibrary(SetupServices& services, platform::registry::RegistryStore store,
                                   const std::filesystem::path& setupFolder, std::string_view name);

// RegisterLibrary for every configuration library in order; the first failure stops it.
[[nodiscard]] bool RegisterConfigurationLibraries(SetupServices& services,
                                                  const platform::registry::RegistryStore& store,
                                                  const std::filesystem::path& setupFolder);

}  // namespace installer::setup
