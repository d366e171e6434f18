// LocalClient: creating and releasing objects of a class that a local server serves on the
// session bus, found by class id in the registry store.
#pragma once

#include <memory>

#include "platform/com/BusProxy.h"
#include "platform/com/Result.h"
#include "platform/guid/Guid.h"
#include "platform/registry/RegistryStore.h"

namespace platform::com {

class BusConnection;

// A local server's class is registered under ClassKey(clsid) with its "ProgID" subkey's default
// value; the bus starts the server on the first call when its service file is installed.
// kErrClassNotRegistered (0x80040154) when the store names no ProgID; kErrServerExecFailure
// (0x80080005) when the server cannot be reached or refuses. The object through `out`.
[[nodiscard]] Result CreateLocalInstance(BusConnection& connection, const Guid& clsid,
                                         const registry::RegistryStore& store, std::unique_ptr<BusProxy>* out);
// Tells the server that the object is no longer used (it also goes when this connection leaves
// the bus).
Result ReleaseLocalInstance(BusConnection& connection, const BusProxy& object);

}  // namespace platform::com
