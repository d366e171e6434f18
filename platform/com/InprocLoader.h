// InprocLoader: creation of objects by class id from registered server libraries, and the
// loading, registration calls and unloading of those libraries.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/com/ClassFactory.h"
#include "platform/com/InprocServer.h"
#include "platform/registry/RegistryStore.h"

namespace platform::com {

// How far a registration call got: the library could not be loaded, its entry point was missing,
// or the entry point was called (its own result is the call's).
enum class RegistrationStage { kLoad, kEntryPoint, kCalled };

// One client's view of the server libraries. A library is loaded by the full path its class
// registration names (a relative path is refused, so no search path is ever consulted) and stays
// loaded while this loader lives; FreeUnusedLibraries and the destructor unload those whose
// DllCanUnloadNow answers yes. A library that still has living objects when the loader goes stays
// loaded for the rest of the process. Used from one thread.
class InprocLoader {
 public:
  explicit InprocLoader(registry::RegistryStore store = registry::RegistryStore());
  ~InprocLoader();
  InprocLoader(const InprocLoader&) = delete;
  InprocLoader& operator=(const InprocLoader&) = delete;

  // Creates an object of `clsid` and puts its `iid` interface in `*object` (one reference).
  // kErrClassNotRegistered (0x80040154) when the store names no library or a relative one,
  // kErrModuleNotFound (0x800401F8) when it cannot be loaded, kErrErrorInModule (0x800401F9)
  // when it lacks DllGetClassObject; otherwise the library's own answer.
  Result CreateInstance(const Guid& clsid, Unknown* outer, const Guid& iid, void** object);
  // The class object of `clsid` as `iid`, with the same failures.
  Result GetClassObject(const Guid& clsid, const Guid& iid, void** object);
  // Loads the library at `path` (absolute) and calls its DllRegisterServer or
  // DllUnregisterServer; the library is unloaded again when unused. `stage`, when given, tells how
  // far the call got.
  Result RegisterServer(const std::filesystem::path& path, RegistrationStage* stage = nullptr);
  Result UnregisterServer(const std::filesystem::path& path, RegistrationStage* stage = nullptr);
  // Unloads every library whose DllCanUnloadNow answers kOk.
  void FreeUnusedLibraries();

 private:
  // The library's handle, loading it on first use; null with `*result` set on failure.
  void* Load(const std::filesystem::path& path, Result* result);
  Result CallRegistration(const std::filesystem::path& path, const char* entryName, RegistrationStage* stage);

  registry::RegistryStore m_store;
  std::map<std::string, void*> m_libraries;  // full path -> handle
};

}  // namespace platform::com
