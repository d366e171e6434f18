// The places from the environment: the desktop from its variable, the user-dirs file or the home.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "installer/common/InstallPlaces.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

namespace stdfs = std::filesystem;

// The variable wins over the file, and the file over the fallback. An entry in the file counts
// when it is absolute or starts with $HOME; a relative one is passed over.
TEST(InstallPlacesTest, TheDesktopIsTheVariableElseTheUserDirsEntryElseDesktopInTheHome) {
  struct Case {
    const char* name;
    const char* variable;                 // XDG_DESKTOP_DIR, or null
    std::optional<std::string> userDirs;  // the user-dirs file, when there is one
    std::string expected;                 // "~" stands for the home folder
  };
  // The absolute entry also has CRLF line ends and another entry before it, so the carriage return
  // must not end up in the path.
  const Case cases[] = {
      {"variable", "/srv/desk", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", "/srv/desk"},
      {"home entry", nullptr, "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", "~/Bureau"},
      {"absolute entry", nullptr, "XDG_DOWNLOAD_DIR=\"$HOME/x\"\r\nXDG_DESKTOP_DIR=\"/data/desk\"\r\n", "/data/desk"},
      {"relative entry", nullptr, "XDG_DESKTOP_DIR=\"Bureau\"\n", "~/Desktop"},
      {"no entry", nullptr, "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "~/Desktop"},
      {"no file", nullptr, std::nullopt, "~/Desktop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so no user-dirs file from an earlier case can be found.
    test_support::TempFolder temp;
    const stdfs::path home = temp / "home";
    stdfs::create_directories(home / ".config");
    if (c.userDirs) std::ofstream(home / ".config" / "user-dirs.dirs") << *c.userDirs;
    test_support::ScopedEnv homeVariable("HOME", home.c_str());
    // Unset, so that the file is looked for in .config under the home folder whatever the
    // environment of the test run holds.
    test_support::ScopedEnv configVariable("XDG_CONFIG_HOME", nullptr);
    test_support::ScopedEnv desktopVariable("XDG_DESKTOP_DIR", c.variable);
    // "~/Bureau", for example, becomes the temporary home followed by "/Bureau".
    const std::string expected = c.expected.starts_with("~") ? home.string() + c.expected.substr(1) : c.expected;
    EXPECT_EQ(installer::InstallPlaces::FromEnvironment().desktop, stdfs::path(expected));
  }
}

TEST(InstallPlacesTest, TheUserDirsFileIsReadFromTheConfigurationFolder) {
  test_support::TempFolder temp;
  stdfs::create_directories(temp / "config");
  std::ofstream(temp / "config" / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
  // The home folder is not created here: the desktop is worked out as a path even when nothing
  // exists there. $HOME in the entry still means this folder, not the configuration folder.
  test_support::ScopedEnv homeVariable("HOME", (temp / "home").c_str());
  test_support::ScopedEnv configVariable("XDG_CONFIG_HOME", (temp / "config").c_str());
  test_support::ScopedEnv desktopVariable("XDG_DESKTOP_DIR", nullptr);
  EXPECT_EQ(installer::InstallPlaces::FromEnvironment().desktop, temp / "home" / "Schreibtisch");
}

}  // namespace
