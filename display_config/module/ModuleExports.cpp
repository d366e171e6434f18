// ModuleExports: the four entry points every configuration module exports with C linkage, over
// its object table entry (TheModuleEntry). Process-wide state of the module: its cached class
// factory, made on first use and kept until the module is unloaded.
#include <dlfcn.h>

#include <filesystem>
#include <type_traits>

#include "display_config/module/ClassScript.h"
#include "platform/com/InprocServer.h"
#include "platform/com/ModuleLock.h"
#include "platform/com/ObjectBase.h"

using namespace platform::com;
using platform::Guid;
namespace registry = platform::registry;

#define DISPLAY_CONFIG_EXPORT extern "C" __attribute__((visibility("default")))

DISPLAY_CONFIG_EXPORT Result DllGetClassObject(const Guid* clsid, const Guid* iid, void** object);
DISPLAY_CONFIG_EXPORT Result DllCanUnloadNow();
DISPLAY_CONFIG_EXPORT Result DllRegisterServer();
DISPLAY_CONFIG_EXPORT Result DllUnregisterServer();

// The loader calls them through these types.
static_assert(std::is_same_v<decltype(&DllGetClassObject), GetClassObjectEntry>);
static_assert(std::is_same_v<decltype(&DllCanUnloadNow), CanUnloadNowEntry>);
static_assert(std::is_same_v<decltype(&DllRegisterServer), RegisterServerEntry>);
static_assert(std::is_same_v<decltype(&DllUnregisterServer), RegisterServerEntry>);

namespace {

InprocClassFactory& CachedFactory() {
  static InprocClassFactory factory(display_config::TheModuleEntry().createObject);
  return factory;
}

// The full path of this module's file; empty when it cannot be found.
std::filesystem::path ModulePath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&DllGetClassObject), &info) == 0 || info.dli_fname == nullptr) return {};
  return std::filesystem::absolute(info.dli_fname).lexically_normal();
}

Registrar ClassesRegistrar(registry::RegistryStore& store) {
  return Registrar(store, kClassesRoot, std::string(kClassesKey));
}

}  // namespace

Result DllGetClassObject(const Guid* clsid, const Guid* iid, void** object) {
  if (clsid == nullptr || iid == nullptr || object == nullptr) return kErrPointer;
  *object = nullptr;
  if (*clsid != display_config::TheModuleEntry().clsid) return kErrClassNotAvailable;
  return CallGuarded([&] { return CachedFactory().QueryInterface(*iid, object); });
}

Result DllCanUnloadNow() { return ModuleLock::Count() == 0 ? kOk : kFalse; }

Result DllRegisterServer() {
  return CallGuarded([] {
    const std::filesystem::path path = ModulePath();
    if (path.empty()) return kErrRegisterClass;
    registry::RegistryStore store;
    Registrar registrar = ClassesRegistrar(store);
    const display_config::ModuleEntry& entry = display_config::TheModuleEntry();
    if (registrar.Register(display_config::ClassRegistrationScript(entry, path)) != registry::Status::Ok)
      return kErrRegisterClass;
    if (registrar.Register(display_config::TypeLibraryScript(entry, path)) != registry::Status::Ok)
      return kErrRegisterTypeLibrary;
    return kOk;
  });
}

Result DllUnregisterServer() {
  // The type library stays registered, and keys already gone are no failure: always kOk.
  CallGuarded([] {
    registry::RegistryStore store;
    static_cast<void>(ClassesRegistrar(store).Unregister(
        display_config::ClassRegistrationScript(display_config::TheModuleEntry(), ModulePath())));
    return kOk;
  });
  return kOk;
}
