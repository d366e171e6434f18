// HelmkitOptions: the command line's parsing.
#include "installer/helmkit/HelmkitOptions.h"

#include <algorithm>

#include "installer/common/AsciiText.h"
#include "installer/helmkit/HelmkitTexts.h"

namespace installer::helmkit {

bool IsUninstallCommand(std::string_view commandLine) {
  // The whole line is compared, so "/Uninstall" followed by anything else, even a blank, is
  // treated as an installation.
  return SameWithoutCase(commandLine, Text(kTextUninstallSwitch));
}

HelmkitOptions ParseOptions(std::string_view commandLine, const std::filesystem::path& defaultFolder) {
  HelmkitOptions options;
  options.installationFolder = defaultFolder.string();
  options.webSiteAddress = Text(kTextWebSite);
  // Text before the first "*" is ignored. In "*i1 *d/opt/p" the stars are at 0 and 4, so the first
  // option spans 1 to 3 and is "i1"; the last one runs to the end of the line.
  size_t star = commandLine.find('*');
  while (star != std::string_view::npos) {
    const size_t start = star + 1;
    star = commandLine.find('*', start);
    // The character just before the next "*" is cut off with the rest.
    const size_t end = star == std::string_view::npos ? commandLine.size() : std::max(start, star - 1);
    const std::string_view option = commandLine.substr(start, end - start);
    // In "**" the second star directly follows the first; the maximum above then gives an empty
    // option instead of a negative length.
    if (option.empty()) continue;
    const std::string_view value = option.substr(1);
    switch (option[0]) {
      case 'd':
        options.installationFolder = std::string(value);
        options.folderGiven = true;
        break;
      // Only the first character of the value matters: "i0" gives 0, while "i1" and a bare "i"
      // give 1. A repeated option overrides the earlier one.
      case 'i': options.shortcut = value.starts_with('0') ? 0 : 1; break;
      case 'l': options.webSite = value.starts_with('0') ? 0 : 1; break;
      case 'u': options.webSiteAddress = std::string(value); break;
      default: break;
    }
  }
  return options;
}

}  // namespace installer::helmkit
