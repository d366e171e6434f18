// InprocLoader: registry lookup of a class's library, dlopen by full path, the entry points and
// unloading through DllCanUnloadNow.
#include "platform/com/InprocLoader.h"

#include <dlfcn.h>

#include "platform/log/Log.h"

namespace platform::com {

namespace stdfs = std::filesystem;

namespace {

// The full path registered for the class, or empty.
std::string RegisteredLibrary(const registry::RegistryStore& store, const Guid& clsid) {
  const std::string key = ClassKey(clsid) + "\\" + std::string(kServerSubkey);
  constexpr size_t kMaxPath = 4096;
  const registry::QueryResult found = store.Query(kClassesRoot, key, "", kMaxPath);
  // A failed query and a value that is not text both end as an empty path, which GetClassObject
  // reports as kErrClassNotRegistered.
  if (found.status != registry::Status::Ok || found.value.type != registry::ValueType::String) return {};
  return found.value.bytes;
}

void* Entry(void* library, const char* name) { return ::dlsym(library, name); }

}  // namespace

InprocLoader::InprocLoader(registry::RegistryStore store) : m_store(std::move(store)) {}

InprocLoader::~InprocLoader() { FreeUnusedLibraries(); }

Result InprocLoader::CreateInstance(const Guid& clsid, Unknown* outer, const Guid& iid, void** object) {
  if (object == nullptr) return kErrPointer;
  *object = nullptr;
  void* factoryPointer = nullptr;
  const Result found = GetClassObject(clsid, ClassFactory::kIid, &factoryPointer);
  if (found != kOk) return found;
  auto* factory = static_cast<ClassFactory*>(factoryPointer);
  const Result result = factory->CreateInstance(outer, iid, object);
  // The factory was needed for this one call only. Releasing it does not endanger the new object:
  // one built on ObjectBase holds a module lock of its own, which keeps DllCanUnloadNow from
  // answering kOk.
  factory->Release();
  return result;
}

Result InprocLoader::GetClassObject(const Guid& clsid, const Guid& iid, void** object) {
  if (object == nullptr) return kErrPointer;
  *object = nullptr;
  const std::string path = RegisteredLibrary(m_store, clsid);
  if (path.empty() || !stdfs::path(path).is_absolute()) return kErrClassNotRegistered;
  Result result = kOk;
  void* library = Load(path, &result);
  if (library == nullptr) return result;
  const auto entry = reinterpret_cast<GetClassObjectEntry>(Entry(library, kGetClassObjectName));
  if (entry == nullptr) return kErrErrorInModule;
  return entry(&clsid, &iid, object);
}

Result InprocLoader::RegisterServer(const stdfs::path& path, RegistrationStage* stage) {
  return CallRegistration(path, kRegisterServerName, stage);
}

Result InprocLoader::UnregisterServer(const stdfs::path& path, RegistrationStage* stage) {
  return CallRegistration(path, kUnregisterServerName, stage);
}

Result InprocLoader::CallRegistration(const stdfs::path& path, const char* entryName, RegistrationStage* stage) {
  // These two starting values are already the answer for a relative path, for which Load is not
  // called: stage kLoad with kErrModuleNotFound.
  RegistrationStage reached = RegistrationStage::kLoad;
  Result result = kErrModuleNotFound;
  void* library = path.is_absolute() ? Load(path, &result) : nullptr;
  if (library != nullptr) {
    const auto entry = reinterpret_cast<RegisterServerEntry>(Entry(library, entryName));
    reached = entry == nullptr ? RegistrationStage::kEntryPoint : RegistrationStage::kCalled;
    result = entry == nullptr ? kErrErrorInModule : entry();
    // The sweep must wait until the entry point has returned, since dlclose may unmap its code. It
    // visits every library this loader holds, not just the one loaded here.
    FreeUnusedLibraries();
  }
  if (stage != nullptr) *stage = reached;
  return result;
}

void InprocLoader::FreeUnusedLibraries() {
  for (auto it = m_libraries.begin(); it != m_libraries.end();) {
    const auto canUnload = reinterpret_cast<CanUnloadNowEntry>(Entry(it->second, kCanUnloadNowName));
    // A library that does not export DllCanUnloadNow is kept, because nothing can tell whether its
    // code is still in use.
    if (canUnload != nullptr && canUnload() == kOk) {
      ::dlclose(it->second);
      // The entry has to go together with the handle, or a later Load of the same path would
      // return a closed handle.
      it = m_libraries.erase(it);
    } else {
      ++it;
    }
  }
}

void* InprocLoader::Load(const stdfs::path& path, Result* result) {
  // Reusing the handle keeps one dlopen per entry, matched by the one dlclose in
  // FreeUnusedLibraries. The key is the path as spelled, so two spellings of one file make two
  // entries, each with its own dlopen.
  const auto known = m_libraries.find(path.string());
  if (known != m_libraries.end()) return known->second;
  // A path with a '/' is opened as it stands: dlopen searches only for bare names.
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror describes the most recent dl failure and is cleared by reading it, so it is read
    // here, before any other dl call.
    platform::Log("com", "cannot load %s: %s", path.c_str(), ::dlerror());
    *result = kErrModuleNotFound;
    return nullptr;
  }
  m_libraries.emplace(path.string(), library);
  return library;
}

}  // namespace platform::com
