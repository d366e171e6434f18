// ModuleRegistration: the library road through the COM layer, the program road through process
// launch.
#include "installer/common/ModuleRegistration.h"

#include <optional>
#include <string>
#include <vector>

#include "installer/common/AsciiText.h"
#include "installer/common/RegistryEntries.h"
#include "platform/com/InprocLoader.h"
#include "platform/log/Log.h"
#include "platform/os/Process.h"

namespace installer {

namespace {

// Only the last extension counts: "libvoxine.so" is a library, while a name ending in ".so.1" has
// the extension ".1" and would be started as a program.
bool IsLibrary(const std::filesystem::path& path) { return SameWithoutCase(path.extension().string(), ".so"); }

}  // namespace

bool UnregisterModule(const std::filesystem::path& path, int waitMs) {
  if (IsLibrary(path)) {
    platform::com::InprocLoader loader;
    platform::com::RegistrationStage stage = platform::com::RegistrationStage::kLoad;
    const platform::com::Result result = loader.UnregisterServer(path, &stage);
    // Stopping at the entry point stage means the library has no DllUnregisterServer, so there is
    // nothing to undo and the failing result is ignored. Otherwise a negative result is a failure.
    return stage == platform::com::RegistrationStage::kEntryPoint || result >= 0;
  }
  std::string error;
  const std::optional<pid_t> pid = platform::os::LaunchProcess({path.string(), {"/unregserver"}, {}, {}}, &error);
  if (!pid) {
    platform::Log("installer", "%s", error.c_str());
    return false;
  }
  // Only the end of the program counts; its exit code is not looked at.
  if (platform::os::WaitForProcess(*pid, waitMs)) return true;
  platform::Log("installer", "%s has not ended within %d ms", path.c_str(), waitMs);
  // The program is left running; handing over its id lets it be reaped later instead of staying a
  // zombie.
  platform::os::ReapWhenEnded(*pid);
  return false;
}

void UnregisterModules(platform::registry::RegistryStore& store) {
  std::vector<std::string> modules;
  static_cast<void>(store.ListSubkeys(kMachine, kModulesKey, &modules));
  // The names were collected beforehand, so a module that deletes its own key while unregistering
  // does not disturb the loop. Subkeys without a readable "Path" are skipped without a log line.
  for (const std::string& name : modules) {
    const std::optional<std::string> path = ReadText(store, std::string(kModulesKey) + "\\" + name, "Path");
    if (path && !UnregisterModule(*path)) platform::Log("installer", "%s is not unregistered", path->c_str());
  }
}

platform::registry::Status DeleteKeyTree(platform::registry::RegistryStore& store, platform::registry::Root root,
                                         std::string_view parent, std::string_view name) {
  return store.DeleteTree(root, std::string(parent) + "\\" + std::string(name));
}

}  // namespace installer
