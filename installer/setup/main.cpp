// setup: the product's launcher. Ends at once when the game runs; registers the display
// configuration libraries of its setup folder; shows the launcher dialog until it is closed.
#include <algorithm>
#include <filesystem>
#include <string_view>

#include "installer/common/InstallPlaces.h"
#include "installer/common/ProductNames.h"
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

// The setup folder: the current folder when it holds the display configuration libraries (the
// launcher copy in the system folder is started by its shortcut in the game folder), else the
// folder holding this program, the installation medium, so that setup started from any other
// folder never takes that folder for the medium.
std::filesystem::path SetupFolder() {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  const bool holdsLibraries =
      !error && std::all_of(installer::kConfigurationLibraries.begin(), installer::kConfigurationLibraries.end(),
                            [&](std::string_view name) {
                              std::error_code missing;
                              return std::filesystem::is_regular_file(current / name, missing);
                            });
  if (holdsLibraries) return current;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? current : self.parent_path();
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
