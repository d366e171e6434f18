// LibraryRegistration: the registration call through the COM layer's loader, and its messages.
#include "installer/setup/LibraryRegistration.h"

#include <cstdio>

#include "installer/common/ProductNames.h"
#include "platform/com/InprocLoader.h"

namespace installer::setup {

// Registers libraries one at a time and turns a failed registration into a message box. The loader
// reports both a result code and the stage it reached; the code decides success, the stage picks
// the text. The loop over the configuration libraries relies on the box already having been shown
// and just passes the failure on.
bool RegisterLibrary(SetupServices& services, platform::registry::RegistryStore store,
                     const std::filesystem::path& setupFolder, std::string_view name) {
  platform::com::InprocLoader loader(std::move(store));
  // Starting at kLoad means a failure that leaves the stage untouched is shown with its result
  // code.
  platform::com::RegistrationStage stage = platform::com::RegistrationStage::kLoad;
  const platform::com::Result result = loader.RegisterServer(std::filesystem::absolute(setupFolder / name), &stage);
  // Zero and positive codes both count as success; just negative ones go on to a box.
  if (result >= 0) return true;
  switch (stage) {
    case platform::com::RegistrationStage::kLoad: {
      char number[16];
      // The cast through uint32_t stops sign extension where unsigned long has 64 bits: -1 prints
      // as 0xffffffff, not with sixteen digits. With the prefix and the terminator that takes 11
      // of the 16 characters.
      std::snprintf(number, sizeof number, "0x%08lx", static_cast<unsigned long>(static_cast<uint32_t>(result)));
      services.Tell(number);
      break;
    }
    case platform::com::RegistrationStage::kEntryPoint: services.Tell("entry point not found"); break;
    case platform::com::RegistrationStage::kCalled: services.Tell("entry point call failed"); break;
  }
  return false;
}

bool RegisterConfigurationLibraries(SetupServices& services, const platform::registry::RegistryStore& store,
                                    const std::filesystem::path& setupFolder) {
  for (const std::string_view library : kConfigurationLibraries)
    if (!RegisterLibrary(services, store, setupFolder, library)) return false;
  return true;
}

}  // namespace installer::setup
