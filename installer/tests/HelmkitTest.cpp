/*
 * Tests the pilot installer at three levels: parsing and icon matching as plain functions, whole
 * installations and uninstallations through the fixture's Run, and the removal of modules and
 * registry keys. A test prepares the drive, the registry and the scripted user in ui, passes a
 * command line to Run, and then checks the exit status, the boxes and calls recorded in ui, the
 * registry store and the files left on disk. That state lasts for the whole test, so a second Run
 * works on what the first one left.
 */
#include "installer/helmkit/Helmkit.h"

#include <gtest/gtest.h>

#include "installer/common/ModuleRegistration.h"
#include "installer/helmkit/BrowserIcons.h"
#include "installer/helmkit/HelmkitOptions.h"
#include "installer/tests/HelmkitFixture.h"
#include "platform/fs/Fs.h"

namespace installer_test {
namespace {

using installer::DeleteKeyTree;
using installer::kMachine;
using installer::UnregisterModule;
using namespace installer::helmkit;
using platform::registry::Status;

// One command line and what it must parse to. A null folder sets two expectations at once: the
// default folder is returned and folderGiven stays false.
struct OptionsCase {
  const char* commandLine;
  int shortcut;
  int webSite;
  const char* folder;  // null: the default folder
};

TEST(HelmkitOptionsTest, OptionsAreReadAsTheCommandLineGivesThem) {
  // Options need a space between them. In "*i0*l0" the value of *i loses its 0 and the option
  // reads as 1, while *l0, with no star after it, keeps its 0. The other rows show that a folder
  // may contain spaces, that text before the first star and the option *x9 change nothing here,
  // and that an empty line gives kAsk for the shortcut but 1 for the web site.
  const OptionsCase cases[] = {
      {"*i0 *l0 *dX", 0, 0, "X"}, {"*i0 *l0 *d/home/me/qrn pilot", 0, 0, "/home/me/qrn pilot"},
      {"*i0*l0", 1, 0, nullptr},  // the "0" before the next "*" is cut off
      {"", kAsk, 1, nullptr},     {"text first *l1 *i1 *x9 *uhttp://example.org/", 1, 1, nullptr},
  };
  for (const OptionsCase& test : cases) {
    const HelmkitOptions options = ParseOptions(test.commandLine, "/default/Qrn pilot");
    EXPECT_EQ(options.shortcut, test.shortcut) << test.commandLine;
    EXPECT_EQ(options.webSite, test.webSite) << test.commandLine;
    EXPECT_EQ(options.installationFolder, test.folder ? test.folder : "/default/Qrn pilot") << test.commandLine;
    EXPECT_EQ(options.folderGiven, test.folder != nullptr) << test.commandLine;
  }
  EXPECT_EQ(ParseOptions("*uhttp://example.org/", "/").webSiteAddress, "http://example.org/");
  // The switch is compared without regard to letter case, but it has to be the whole command line:
  // with " now" after it the run does not count as an uninstallation.
  EXPECT_TRUE(IsUninstallCommand("/uninstall"));
  EXPECT_TRUE(IsUninstallCommand("/UNINSTALL"));
  EXPECT_FALSE(IsUninstallCommand("/Uninstall now"));
}

// The tolerance holds for each byte on its own. All bytes may be off by 15 together, yet a single
// byte off by 16 refuses the icon.
TEST(HelmkitIconTest, BytesWithinFifteenMatchAndSixteenOffDoesNot) {
  for (const BrowserIcon& icon : BrowserIconTable()) {
    SmallIcon near = icon.pixels;
    // High bytes move down because a uint8_t would wrap: 241 + 15 is 256 and would become 0, while
    // 240 + 15 is 255 and still fits.
    for (uint8_t& byte : near) byte = static_cast<uint8_t>(byte > 240 ? byte - 15 : byte + 15);
    EXPECT_TRUE(MatchIcon(near)) << icon.name;
    SmallIcon far = icon.pixels;
    far[300] = static_cast<uint8_t>(far[300] > 240 ? far[300] - 16 : far[300] + 16);
    // MatchIcon gets only the pixels and no name, so the changed icon must not match another entry
    // of the table either.
    EXPECT_FALSE(MatchIcon(far)) << icon.name;
  }
  EXPECT_EQ(BrowserIconTable().size(), 5u);
}

using HelmkitTest = HelmkitFixture;

TEST_F(HelmkitTest, ThePluginGoesBesideEveryBrowserFoundAndUninstallingTakesItAway) {
  // The mixed-case name has to be found, while the same program in a folder whose name starts with
  // a dot has to be passed over.
  WriteFile(drive / "a" / "b" / "IExplore.exe", "browser");
  WriteFile(drive / ".hidden" / "iexplore.exe", "hidden browser");
  // The link leads back to the top of the drive. A scan that followed it would go through
  // a/loop/a/loop and meet the same browser again and again.
  stdfs::create_directory_symlink(drive, drive / "a" / "loop");
  ui.browserRunning = true;

  EXPECT_EQ(Run("*i0 *l0 *d" + pilot.string()), 0);
  EXPECT_FALSE(ui.installDialogShown);
  // The first call, with true, only probes for open browsers; the second, with false, closes them.
  EXPECT_EQ(ui.closeCalls, (std::vector<bool>{true, false}));
  const stdfs::path plugin = drive / "a" / "b" / "Plugins" / "npqrn.dll";
  EXPECT_EQ(platform::fs::ReadWholeFile(plugin), platform::fs::ReadWholeFile(QUARNEL_PLUGIN_STAND_IN));
  EXPECT_FALSE(stdfs::exists(drive / ".hidden" / "Plugins"));
  size_t made = 0;
  // This iterator does not follow directory links unless told to, so the loop link cannot make it
  // count a folder twice.
  for (const auto& entry : stdfs::recursive_directory_iterator(drive))
    made += entry.path().filename() == "Plugins" ? 1 : 0;
  EXPECT_EQ(made, 1u);
  EXPECT_FALSE(stdfs::exists(pilot / "npqrn.dll")) << "the extracted files are deleted after the scan";
  EXPECT_FALSE(stdfs::exists(pilot / "dummy.dll"));
  // After a successful run bin has to stay, unlike the two extracted libraries; a run that fails
  // takes it away as well.
  EXPECT_TRUE(stdfs::is_directory(pilot / "bin"));
  EXPECT_TRUE(stdfs::exists(places.root / "windows" / "helmkit"));
  EXPECT_EQ(installer::ReadText(store, "Software\\QRN", ""), pilot.string());
  const auto pilotNumber = store.Query(kMachine, "Software\\QRN", "Pilot", 4);
  EXPECT_EQ(pilotNumber.value.type, platform::registry::ValueType::Dword);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().text, "Installation finished.");
  // With *i0 and *l0 given, the run may neither open the web site nor leave a shortcut on the
  // desktop.
  EXPECT_TRUE(ui.openedUrls.empty());
  EXPECT_FALSE(stdfs::exists(places.desktop / "Qrn.url"));

  // Cleared so that the last box checked below can only come from the uninstallation.
  ui.boxes.clear();
  EXPECT_EQ(Run("/Uninstall"), 0);
  EXPECT_FALSE(stdfs::exists(plugin));
  EXPECT_EQ(ui.boxes.back().text, "Uninstallation finished.");
  EXPECT_EQ(store.OpenKey(kMachine, "Software\\QRN"), Status::NotFound);
}

// The drive has no browser, so the run fails after it has started to change things and has to undo
// them. The pilot folder existed before the run, so only what the run itself put there may go.
TEST_F(HelmkitTest, WithoutABrowserEverythingTheRunRegisteredGoesButAFolderGivenKeepsItsFiles) {
  WriteFile(pilot / "keep.txt", "someone else's");
  const stdfs::path record = temp / "record.txt";
  // The library writes its calls to the file named here. That shows it was really loaded and
  // called, and not merely dropped from the registry.
  test_support::ScopedEnv recordVariable("QUARNEL_CHOOSER_RECORD", record.c_str());
  const stdfs::path marker = temp / "harbrix-argument";
  const stdfs::path harbrix = temp / "harbrix";
  // This module is a script that writes its first argument to the marker file, so the switch it
  // was started with can be read back.
  WriteFile(harbrix, "#!/bin/sh\necho \"$1\" > '" + marker.string() + "'\n");
  stdfs::permissions(harbrix, stdfs::perms::owner_exec, stdfs::perm_options::add);
  // The two modules take different routes: a library has its DllUnregisterServer function called,
  // a program is started with /unregserver.
  for (const auto& [name, path] :
       {std::pair<std::string, std::string>{"fixture", QUARNEL_RECORDING_CHOOSER}, {"harbrix", harbrix.string()}}) {
    const std::string key = "Software\\QRN\\Modules\\" + name;
    ASSERT_EQ(store.CreateKey(kMachine, key), Status::Ok);
    ASSERT_EQ(installer::WriteText(store, key, "Path", path), Status::Ok);
  }

  EXPECT_EQ(Run("*i0 *l0 *d" + pilot.string()), 1);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().text,
            "No browser found on your computer: you need one to be able to play.\nThe installation is aborted.");
  EXPECT_EQ(ui.boxes.back().caption, "QRN Pilot - Installation");
  EXPECT_EQ(store.OpenKey(kMachine, "Software\\QRN"), Status::NotFound);
  std::ifstream recorded(record);
  std::string line;
  std::getline(recorded, line);
  EXPECT_TRUE(line.starts_with("DllUnregisterServer")) << line;
  std::ifstream argument(marker);
  // If the marker was never written, getline fails and line keeps the text read from the record,
  // so the comparison below still fails.
  std::getline(argument, line);
  EXPECT_EQ(line, "/unregserver");
  EXPECT_TRUE(stdfs::exists(pilot / "keep.txt"));
  EXPECT_FALSE(stdfs::exists(pilot / "bin")) << "the run's own folder goes";
  EXPECT_FALSE(stdfs::exists(pilot / "npqrn.dll"));
}

// The first run is cancelled in the dialog and must leave nothing behind. The second starts
// installing and fails for want of a browser; as it made the pilot folder itself, the folder goes
// completely.
TEST_F(HelmkitTest, AFolderTheRunMadeGoesWholeAfterACancelledDialog) {
  ui.installDialogClicks = {kIdCancelButton};
  EXPECT_EQ(Run(""), 1);
  EXPECT_TRUE(ui.installDialogShown);
  EXPECT_FALSE(stdfs::exists(places.root / "program files")) << "nothing made before Install";

  ui.installDialogClicks = {kIdShortcutBox, kIdInstallButton};
  EXPECT_EQ(Run("*d" + pilot.string()), 1) << "no browser";
  EXPECT_FALSE(stdfs::exists(pilot));
}

// The user refuses to close the browsers. Only the probing call may have happened, and the single
// box is the question itself, so no closing message follows the refusal.
TEST_F(HelmkitTest, KeepingTheBrowsersOpenEndsWithStatusZeroAndChangesNothing) {
  ui.browserRunning = true;
  ui.agreeToClose = false;
  EXPECT_EQ(Run("/Uninstall"), 0);
  EXPECT_EQ(ui.boxes.at(0).text,
            "Your browsers need to be closed to uninstall the pilot.\nClick Ok to close them automatically and launch "
            "the uninstallation.");
  EXPECT_EQ(ui.closeCalls, std::vector<bool>{true});
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(HelmkitTest, TheDesktopShortcutIsAnInternetShortcutWithCrLfLines) {
  WriteFile(drive / "netscape.exe", "browser");
  stdfs::create_directories(places.desktop);
  EXPECT_EQ(Run("*i1 *l1 *uhttps://example.org/qrn *d" + pilot.string()), 0);
  const auto shortcut = platform::fs::ReadWholeFile(places.desktop / "Qrn.url");
  ASSERT_TRUE(shortcut);
  // The file is compared byte for byte, so a bare line feed would fail. The icon comes from the
  // helmkit copy in the windows folder, not from the pilot folder.
  EXPECT_EQ(std::string(shortcut->begin(), shortcut->end()),
            "[InternetShortcut]\r\nURL=https://example.org/qrn\r\nIconIndex=0\r\nIconFile=" +
                (places.root / "windows" / "helmkit").string() + "\r\n");
  EXPECT_EQ(ui.openedUrls, std::vector<std::string>{"https://example.org/qrn"});
}

TEST_F(HelmkitTest, AMissingDesktopFolderIsMadeForTheShortcut) {
  WriteFile(drive / "netscape.exe", "browser");
  places.desktop = temp / "home" / "Bureau";
  EXPECT_EQ(Run("*i1 *l0 *d" + pilot.string()), 0);
  EXPECT_TRUE(stdfs::is_regular_file(places.desktop / "Qrn.url"));
}

// UnregisterModule returns false for a wait that runs out, a missing program and a library that
// cannot be loaded.
TEST(ModuleRegistrationTest, ProgramsGetTheUnregisterSwitchAndAreWaitedForAtMostTheirTime) {
  test_support::TempFolder temp;
  // A program that runs while the test holds it (and the test folder is there).
  const stdfs::path slow = temp / "slow";
  const stdfs::path hold = temp / "hold";
  std::ofstream(hold) << "";
  std::ofstream(slow) << "#!/bin/sh\nwhile [ -e '" << hold.string() << "' ]; do sleep 0.05; done\n";
  stdfs::permissions(slow, stdfs::perms::owner_exec, stdfs::perm_options::add);
  // The script loops for as long as hold exists, so this call can only come back because its limit
  // of 200 ms has passed.
  EXPECT_FALSE(UnregisterModule(slow, 200));
  // Ends the script's loop in case it is still running, so that no process outlives the test.
  stdfs::remove(hold);
  EXPECT_FALSE(UnregisterModule(temp / "missing"));
  EXPECT_FALSE(UnregisterModule(temp / "missing.SO")) << "a library that cannot be loaded";
  const stdfs::path upper = temp / "LIBFIXTURE.SO";
  stdfs::copy_file(QUARNEL_RECORDING_CHOOSER, upper);
  EXPECT_TRUE(UnregisterModule(upper)) << "\".SO\" is a library too";
}

TEST(ModuleRegistrationTest, DeleteKeyTreeRemovesEveryLevel) {
  test_support::TempFolder temp;
  installer::RegistryStore store(temp.Path());
  // This one call also makes the levels in between, which gives DeleteKeyTree a tree four keys
  // deep from QRN down to deep.
  ASSERT_EQ(store.CreateKey(kMachine, "Software\\QRN\\Modules\\harbrix\\deep"), Status::Ok);
  ASSERT_EQ(store.CreateKey(kMachine, "Software\\Other"), Status::Ok);
  EXPECT_EQ(DeleteKeyTree(store, kMachine, "Software", "QRN"), Status::Ok);
  EXPECT_EQ(store.OpenKey(kMachine, "Software\\QRN"), Status::NotFound);
  EXPECT_EQ(store.OpenKey(kMachine, "Software\\Other"), Status::Ok);
  // Deleting a tree that is already gone gives NotFound, not Ok, so callers that repeat a deletion
  // have to expect it.
  EXPECT_EQ(DeleteKeyTree(store, kMachine, "Software", "QRN"), Status::NotFound);
}

}  // namespace
}  // namespace installer_test
