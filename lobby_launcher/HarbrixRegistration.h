// HarbrixRegistration: the lobby launcher's class registration: the AppID, ProgID and CLSID
// entries in the registry store and the session bus's service file that starts it.
#pragma once

#include <filesystem>

#include "platform/registry/RegistryStore.h"

namespace harbrix {

// Writes the entries (the class's own CLSID key is cleared and written anew) with `program` as
// the local server, then the service file; false when any of it cannot be written.
[[nodiscard]] bool RegisterServer(platform::registry::RegistryStore& store, const std::filesystem::path& program);
// Removes the entries, never the shared parent keys "AppID" and "CLSID", and the service file;
// false when the store or the file cannot be changed.
[[nodiscard]] bool UnregisterServer(platform::registry::RegistryStore& store);

}  // namespace harbrix
