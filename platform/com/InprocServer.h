// InprocServer: what a server library and its clients agree on: the four entry points the library
// exports with C linkage, and where the registry store names the library of a class.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/Result.h"
#include "platform/guid/Guid.h"
#include "platform/registry/RegistryStore.h"

namespace platform::com {

// Classes are registered below this key of the machine root; a class's library is the default
// value of "CLSID\<class id>\InprocServer32" there, a full path.
inline constexpr registry::Root kClassesRoot = registry::Root::Machine;
inline constexpr std::string_view kClassesKey = "Software\\Classes";
inline constexpr std::string_view kServerSubkey = "InprocServer32";

// The key that holds a class's registration, relative to the store root.
inline std::string ClassKey(const Guid& clsid) { return std::string(kClassesKey) + "\\CLSID\\" + clsid.Format(); }

// The exports, as their names and types.
// DllGetClassObject: the class object of `clsid` as interface `iid` (one reference), or
//   kErrClassNotAvailable (0x80040111) for a class the library does not have.
// DllCanUnloadNow: kOk when nothing of the library is in use, else kFalse.
// DllRegisterServer / DllUnregisterServer: writes or removes the library's registration.
inline constexpr const char* kGetClassObjectName = "DllGetClassObject";
inline constexpr const char* kCanUnloadNowName = "DllCanUnloadNow";
inline constexpr const char* kRegisterServerName = "DllRegisterServer";
inline constexpr const char* kUnregisterServerName = "DllUnregisterServer";
using GetClassObjectEntry = Result (*)(const Guid* clsid, const Guid* iid, void** object);
using CanUnloadNowEntry = Result (*)();
using RegisterServerEntry = Result (*)();

}  // namespace platform::com
