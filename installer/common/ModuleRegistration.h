// ModuleRegistration: undoing the registration of one module or of every module listed under the
// product's module key, and deleting a key with everything below it, as Helmkit's clean-up and
// setup's uninstallation do.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/registry/RegistryStore.h"

namespace installer {

// How long an unregistering program is waited for.
inline constexpr int kUnregisterWaitMs = 10000;

// A path ending in ".so" (any case) is loaded as a library by that path and its
// DllUnregisterServer called when it has one (success unless it answers a failure code; a load
// failure is a failure). Anything else is a program, started with the one argument
// "/unregserver" and waited for at most `waitMs`: success unless it cannot be started or has not
// ended in time.
[[nodiscard]] bool UnregisterModule(const std::filesystem::path& path, int waitMs = kUnregisterWaitMs);

// UnregisterModule for the "Path" of every subkey of the module key, in listing order; a module
// that stays registered is logged.
void UnregisterModules(platform::registry::RegistryStore& store);

// Deletes the key `name` below `parent` with all its subkeys; the store's status (NotFound when
// the key is missing).
platform::registry::Status DeleteKeyTree(platform::registry::RegistryStore& store, platform::registry::Root root,
                                         std::string_view parent, std::string_view name);

}  // namespace installer
