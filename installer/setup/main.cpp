// setup: the product's launcher. Ends at once when the game runs; registers the display
// configuration libraries beside it; shows the launcher dialog until it is closed.
#include <filesystem>

#include "installer/common/InstallPlaces.h"
#include "installer/setup/CLauncherDlg.h"
#include "installer/setup/LibraryRegistration.h"
#include "installer/setup/SystemSetupServices.h"
#include "platform/log/Log.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/DialogDisplay.h"
#include "platform/ui/DialogView.h"

namespace {

// The game's instance lock: held while the game runs.
constexpr std::string_view kGameInstance = "Quarnel Fleetmark V1";

// The folder holding this program: the installation medium.
std::filesystem::path SetupFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path(error) : self.parent_path();
}

}  // namespace

int main() {
  if (platform::os::IsInstanceRunning(kGameInstance)) return 0;
  if (!platform::ui::OpenDialogDisplay()) {
    platform::Log("setup", "setup needs a display");
    return 1;
  }
  installer::setup::SystemSetupServices services;
  const platform::registry::RegistryStore store;
  const std::filesystem::path setupFolder = SetupFolder();
  if (!installer::setup::RegisterConfigurationLibraries(services, store, setupFolder)) return 0;
  installer::setup::CLauncherDlg launcher(services, store, installer::InstallPlaces::FromEnvironment(), setupFolder);
  platform::ui::DialogView view(launcher);
  view.RunModal();
  return 0;
}
