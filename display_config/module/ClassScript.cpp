// ClassScript: the keys and values of the class and type-library scripts.
#include "display_config/module/ClassScript.h"

namespace display_config {

using platform::com::KeyRemoval;
using platform::com::RegistrarKey;

namespace {

RegistrarKey Key(std::string_view name, KeyRemoval removal = KeyRemoval::kNormal) {
  RegistrarKey key;
  key.name = name;
  key.removal = removal;
  return key;
}

// The value is copied into its own string, so a temporary such as the result of Format() or
// string() may be passed.
RegistrarKey KeyWithDefault(std::string_view name, std::string_view value) {
  RegistrarKey key = Key(name);
  key.defaultValue = std::string(value);
  return key;
}

// Builds from the innermost key outwards, because each finished key is moved into its parent and
// must not be changed afterwards.
RegistrarKey ClassIdKey(const ModuleEntry& entry, const std::filesystem::path& modulePath) {
  RegistrarKey server = KeyWithDefault("InprocServer32", modulePath.string());
  server.values.emplace_back("ThreadingModel", "Apartment");
  RegistrarKey classId = KeyWithDefault(entry.clsid.Format(), entry.displayName);
  // The class id belongs to this module alone and is removed with everything below it. The "CLSID"
  // key around it also holds the ids of other classes, so it is marked kNoRemove.
  classId.removal = KeyRemoval::kForceRemove;
  classId.subkeys = {KeyWithDefault("ProgID", entry.progId),
                     KeyWithDefault("VersionIndependentProgID", entry.versionIndependentProgId), std::move(server)};
  RegistrarKey classes = Key("CLSID", KeyRemoval::kNoRemove);
  classes.subkeys.push_back(std::move(classId));
  return classes;
}

}  // namespace

// DllUnregisterServer passes the same script, so the removal marks set here decide what
// disappears. The path only fills a value, never a key name, so the same keys are found even when
// the path is empty.
std::vector<RegistrarKey> ClassRegistrationScript(const ModuleEntry& entry, const std::filesystem::path& modulePath) {
  RegistrarKey progId = KeyWithDefault(entry.progId, entry.displayName);
  progId.subkeys.push_back(KeyWithDefault("CLSID", entry.clsid.Format()));
  RegistrarKey independent = KeyWithDefault(entry.versionIndependentProgId, entry.displayName);
  independent.subkeys.push_back(KeyWithDefault("CurVer", entry.progId));
  return {std::move(progId), std::move(independent), ClassIdKey(entry, modulePath)};
}

// For a module at /opt/m/libx.so, "0\linux" gets that full path and "HELPDIR" gets /opt/m.
std::vector<RegistrarKey> TypeLibraryScript(const ModuleEntry& entry, const std::filesystem::path& modulePath) {
  RegistrarKey platformKey = Key("0");
  platformKey.subkeys.push_back(KeyWithDefault("linux", modulePath.string()));
  RegistrarKey version = KeyWithDefault(kTypeLibraryVersion, entry.typeLibraryName);
  version.subkeys = {std::move(platformKey), KeyWithDefault("FLAGS", "0"),
                     KeyWithDefault("HELPDIR", modulePath.parent_path().string())};
  RegistrarKey library = Key(entry.libid.Format());
  library.subkeys.push_back(std::move(version));
  // "TypeLib" is shared with the libraries of other modules, hence kNoRemove.
  RegistrarKey typeLibraries = Key("TypeLib", KeyRemoval::kNoRemove);
  typeLibraries.subkeys.push_back(std::move(library));
  return {std::move(typeLibraries)};
}

}  // namespace display_config
