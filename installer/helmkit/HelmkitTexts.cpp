// HelmkitTexts: the table.
#include "installer/helmkit/HelmkitTexts.h"

#include <utility>

#include "installer/common/ProductNames.h"

namespace installer::helmkit {

namespace {

// The plug-in folder's name, the "bin" folder below it (setup's own, where Harbrix lives: one
// name, as on a file system without case).
constexpr std::pair<TextId, const char*> kTexts[] = {
    {kTextPilot, "Pilot"},
    {kTextPilotNumber, "1002"},
    {kTextPluginFile, "npqrn.dll"},
    {kTextPilotFolder, "Qrn pilot"},
    {kTextBinFolder, "bin"},
    {kTextUrlFile, "Qrn.url"},
    {kTextUninstallSwitch, "/Uninstall"},
    {kTextCloseToInstall,
     "Browsers need to be closed in order to install the pilot plugin.\nClick Ok to close them automatically and "
     "launch the installation."},
    {kTextInstallCaption, "QRN Pilot - Installation"},
    {kTextInstallFinished, "Installation finished."},
    {kTextCannotOpenSite, "Can't launch the browser to connect to the web site."},
    {kTextRegistryFailure,
     "Can't install the pilot plugin. Check you have rights to modify the registry or there's enough room left on "
     "the drive.      "},
    {kTextInstallStopped, "Installation stopped. The pilot plugin is not correctly installed."},
    {kTextInstallResourceFailure, "Impossible to create a resource (thread or file).\nThe installation is aborted."},
    {kTextNoBrowser,
     "No browser found on your computer: you need one to be able to play.\nThe installation is aborted."},
    {kTextCloseToUninstall,
     "Your browsers need to be closed to uninstall the pilot.\nClick Ok to close them automatically and launch the "
     "uninstallation."},
    {kTextUninstallCaption, "QRN Pilot - Uninstallation"},
    {kTextUninstallFinished, "Uninstallation finished."},
    {kTextUninstallStopped, "Uninstallation stopped. The pilot plugin is not correctly uninstalled."},
    {kTextUninstallResourceFailure,
     "Impossible to create a resource (thread or file).\nThe uninstallation is aborted."},
    {kTextInstallWait, "Please be patient during the pilot plugin installation..."},
    {kTextUninstallWait, "Please be patient during the pilot plugin uninstallation..."},
    {kTextDummyFile, "dummy.dll"},
    {kTextCannotCopy, "Can't copy file from %s to %s"},
    {kTextErrorCaption, "QRN Pilot Installation - Error"},
    {kTextCannotCreate, "Can't create file %s (%p)"},
    {kTextCancel, "Cancel"},
    {kTextFolderLabel, "Installation folder:"},
    {kTextShortcutOption, "Create a shortcut to the web site on the desktop"},
    {kTextWebSiteOption, "Connect to the web site at the end of the installation"},
    {kTextInstall, "Install"},
};

}  // namespace

// Looks the id up by value and returns a fresh string, so a caller may keep it or append to it.
// Message texts come back unexpanded: kTextCannotCopy still holds its two %s, source before
// destination, and kTextCannotCreate a %s followed by a %p, so a changed text must keep its
// placeholders in kind and order.
std::string Text(TextId id) {
  // The web site's address is the one id without a row in kTexts. It comes from the product
  // constant that setup's launcher also uses for online play, so the two programs cannot drift
  // apart; without this line id 10 would fall through to the empty result.
  if (id == kTextWebSite) return std::string(kProductWebSite);
  // The first matching row wins and the order of the rows does not matter. The scan is linear,
  // which is enough for a few dozen rows.
  for (const auto& [known, text] : kTexts)
    if (known == id) return text;
  // Reached by an id without a row. Helmkit's clean-up joins texts to folder paths, where an empty
  // text would name the folder itself instead of an entry in it, so a new id needs its row.
  return {};
}

}  // namespace installer::helmkit
