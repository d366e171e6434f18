// ModuleRegistration: the library road through the COM layer, the program road through process
// launch.
#include "installer/helmkit/ModuleRegistration.h"

#include <string>

#include "installer/common/AsciiText.h"
#include "platform/com/InprocLoader.h"
#include "platform/log/Log.h"
#include "platform/os/Process.h"

namespace installer::helmkit {

namespace {

// Unregisters a module by the road its extension selects: a ".so", in either case, goes through
// the in-process loader, and anything else is started as a program with "/unregserver" and awaited
// for a limited time. DeleteKeyTree stands apart from this and joins a parent key and a name into
// one registry path.
bool IsLibrary(const std::filesystem::path& path) { return SameWithoutCase(path.extension().string(), ".so"); }

}  // namespace

bool UnregisterModule(const std::filesystem::path& path, int waitMs) {
  if (IsLibrary(path)) {
    platform::com::InprocLoader loader;
    platform::com::RegistrationStage stage = platform::com::RegistrationStage::kLoad;
    const platform::com::Result result = loader.UnregisterServer(path, &stage);
    // Stopping at the entry-point stage counts as success whatever the result code. Otherwise the
    // COM convention holds: zero and above is success.
    return stage == platform::com::RegistrationStage::kEntryPoint || result >= 0;
  }
  std::string error;
  const std::optional<pid_t> pid = platform::os::LaunchProcess({path.string(), {"/unregserver"}, {}, {}}, &error);
  if (!pid) {
    platform::Log("helmkit", "%s", error.c_str());
    return false;
  }
  // Only the ending within waitMs counts; the program's exit code is not looked at.
  if (platform::os::WaitForProcess(*pid, waitMs)) return true;
  platform::Log("helmkit", "%s has not ended within %d ms", path.c_str(), waitMs);
  // The child may still be running here, and an ended child that nobody waits for would stay a
  // zombie.
  platform::os::ReapWhenEnded(*pid);
  return false;
}

platform::registry::Status DeleteKeyTree(platform::registry::RegistryStore& store, platform::registry::Root root,
                                         std::string_view parent, std::string_view name) {
  return store.DeleteTree(root, std::string(parent) + "\\" + std::string(name));
}

}  // namespace installer::helmkit
