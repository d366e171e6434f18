// helmkit: the browser plug-in installer: "/Uninstall" removes the plug-in, anything else installs
// it with the options given ("*i0 *l0 *d<folder>").
#include <filesystem>
#include <string>

#include "installer/common/InstallPlaces.h"
#include "installer/helmkit/BrowserScan.h"
#include "installer/helmkit/Helmkit.h"
#include "installer/helmkit/SystemHelmkitUi.h"
#include "platform/log/Log.h"
#include "platform/ui/DialogDisplay.h"

// Joins the arguments into one command line, opens the display and hands both the line and the
// system's services to Helmkit, whose result becomes the exit code.
int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  // The display comes first because the dialogs need it; without one the program ends before a
  // Helmkit exists.
  if (!platform::ui::OpenDialogDisplay()) {
    platform::Log("helmkit", "helmkit needs a display");
    return 1;
  }
  std::error_code error;
  // The link names the running file itself, while argv[0] may be relative or a bare name found
  // through PATH. On failure the path is empty.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  installer::helmkit::SystemHelmkitUi ui;
  installer::helmkit::Helmkit helmkit(ui, platform::registry::RegistryStore(),
                                      installer::InstallPlaces::FromEnvironment(), self,
                                      installer::helmkit::FixedDriveRoots());
  return helmkit.Run(commandLine);
}
