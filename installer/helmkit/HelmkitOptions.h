// HelmkitOptions: Helmkit's command line: "/Uninstall", or the installation's options.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace installer::helmkit {

// The shortcut and web-site options: 0 no, 1 yes, 2 ask in the install dialog.
inline constexpr int kAsk = 2;

struct HelmkitOptions {
  int shortcut = kAsk;
  int webSite = 1;
  std::string installationFolder;
  bool folderGiven = false;
  std::string webSiteAddress;
};

// Exactly "/Uninstall", letters in any case.
bool IsUninstallCommand(std::string_view commandLine);

// The options of `commandLine`: each starts behind a "*"; the character before the next "*" ends
// it (normally the separating blank). "d" takes the rest as the installation folder, "i" and "l"
// set the shortcut and web-site options to 0 when their value begins with "0" and to 1 otherwise,
// "u" sets the web site's address; other letters are ignored. `defaultFolder` is the folder
// without a "d" option.
HelmkitOptions ParseOptions(std::string_view commandLine, const std::filesystem::path& defaultFolder);

}  // namespace installer::helmkit
