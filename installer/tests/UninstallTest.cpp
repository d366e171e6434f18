/*
 * Checks what uninstalling leaves on disk and in the registry store, and what setup asks on the
 * way. The fixture's constructor lays out an installed demo, and each test then changes one
 * circumstance, such as a second edition, a refused question or an odd game path. Tests that click
 * the uninstall button go through Uninstall, while the others drive a launcher of their own.
 * Files, keys and recorded questions are then compared. The launcher reads the same store and
 * places that the tests write, so a test has to finish its changes before the launcher is
 * initialised.
 */
#include <gtest/gtest.h>

#include "installer/setup/CLauncherDlg.h"
#include "installer/setup/GameRegistration.h"
#include "installer/tests/SetupFixture.h"
#include "platform/os/Process.h"

namespace installer_test {
namespace {

using installer::kMachine;
using namespace installer::setup;

constexpr std::string_view kDemoKey = "Software\\Microsoft\\DirectPlay\\Applications\\Quarnel Demo";
constexpr std::string_view kFullKey = "Software\\Microsoft\\DirectPlay\\Applications\\Quarnel";

class UninstallTest : public SetupFixture {
 protected:
  // Builds the installed state step by step. The files go in before the permissions are tightened,
  // because nothing can be created in `base` once its write permission is gone.
  UninstallTest() {
    RegisterGame(store, game, places);
    WriteFile(game / "quarnel", "game");
    WriteFile(game / "base" / "locked.txt", "read-only");
    stdfs::permissions(game / "base" / "locked.txt", stdfs::perms::owner_read);
    // Deleting an entry needs write permission on its folder, so for an ordinary user a plain
    // recursive delete would stop here. The uninstaller has to restore the permissions first.
    stdfs::permissions(game / "base", stdfs::perms::owner_read | stdfs::perms::owner_exec);
    WriteFile(places.root / "program files" / "qrn pilot" / "bin" / "harbrix", "harbrix");
    EXPECT_EQ(store.CreateKey(kMachine, "Software\\QRN\\Modules\\harbrix"), platform::registry::Status::Ok);
    WriteFile(places.programs / "Quarnel Demo" / "Quarnel Demo.desktop", "[Desktop Entry]\n");
  }

  // OnInitDialog comes before the click, as it does for a dialog on screen. The launcher is gone
  // when this returns, so the tests look only at what it left in the store, the folders and
  // `services`.
  void Uninstall() {
    CLauncherDlg launcher = MakeLauncher();
    launcher.OnInitDialog();
    launcher.Click(kIdUninstall);
  }

  // Initialised after the base class has made `temp` and before the constructor body above, which
  // already uses it.
  stdfs::path game = temp / "games" / "Quarnel";
};

// No answer is queued, and the removal is still expected to go ahead. The default reply of the
// recording services therefore has to count as a yes.
TEST_F(UninstallTest, TheDemoGoesWithItsReadOnlyFilesKeysPluginFolderAndGroup) {
  Uninstall();
  EXPECT_EQ(services.asked.at(0), "Are you sure you want to uninstall Quarnel ? All files in the folder " +
                                      game.string() + " will be deleted !!!");
  EXPECT_FALSE(stdfs::exists(game));
  EXPECT_FALSE(stdfs::exists(places.root / "program files" / "qrn pilot"));
  EXPECT_FALSE(stdfs::exists(places.programs / "Quarnel Demo"));
  EXPECT_EQ(store.OpenKey(kMachine, kDemoKey), platform::registry::Status::NotFound);
  // The constructor names only the deep key Modules\harbrix, so this also demands that the emptied
  // parent keys go.
  EXPECT_EQ(store.OpenKey(kMachine, "Software\\QRN"), platform::registry::Status::NotFound);
  EXPECT_EQ(services.quits, 1);
}

TEST_F(UninstallTest, WithTheFullEditionRegisteredItsKeyKeyBAndThePluginFolderStay) {
  // The second product has to be in the store before the launcher starts. Its "Path" folder is
  // never created, so the registration alone is enough to keep the shared plug-in folder and its
  // key.
  RegisterProduct("Quarnel", "{8b5123c0-f422-11d2-b779-00a0c9a0f442}", (temp / "pro").string());
  Uninstall();
  EXPECT_FALSE(stdfs::exists(game)) << "the demo's files are deleted";
  EXPECT_EQ(store.OpenKey(kMachine, kFullKey), platform::registry::Status::Ok);
  EXPECT_EQ(store.OpenKey(kMachine, "Software\\QRN\\Modules\\harbrix"), platform::registry::Status::Ok);
  EXPECT_TRUE(stdfs::exists(places.root / "program files" / "qrn pilot" / "bin" / "harbrix"));
  EXPECT_EQ(store.OpenKey(kMachine, kDemoKey), platform::registry::Status::NotFound);
}

TEST_F(UninstallTest, AnsweringNoKeepsTheFilesButTheGroupsAndKeysGo) {
  // The single queued answer meets the question about deleting the files. A no spares the files
  // only and does not cancel the rest of the uninstall.
  services.answers = {false};
  Uninstall();
  EXPECT_TRUE(stdfs::exists(game / "quarnel"));
  EXPECT_EQ(store.OpenKey(kMachine, kDemoKey), platform::registry::Status::NotFound);
  EXPECT_FALSE(stdfs::exists(places.programs / "Quarnel Demo"));
}

// Calls RemoveGameFolders directly, so just the path check is exercised. Each round overwrites the
// demo's "Path" and makes a new launcher that reads it afresh. A rejected path must not even lead
// to a question.
TEST_F(UninstallTest, APathThatIsNoGameFolderDeletesNothing) {
  const stdfs::path home = temp / "home";
  WriteFile(home / "letter.txt", "mine");
  test_support::ScopedEnv homeVariable("HOME", home.c_str());
  // The last path differs from HOME as text but names the same folder once "home/../home" is
  // resolved, so comparing plain strings would not catch it.
  for (const std::string& path : std::vector<std::string>{"/", "", "relative/Quarnel", "/usr/lib", home.string(),
                                                          temp.Path().string() + "/home/../home"}) {
    ASSERT_EQ(installer::WriteText(store, kDemoKey, "Path", path), platform::registry::Status::Ok);
    CLauncherDlg launcher = MakeLauncher();
    launcher.OnInitDialog();
    launcher.RemoveGameFolders();
    EXPECT_TRUE(services.asked.empty()) << "no question for " << path;
    EXPECT_TRUE(stdfs::exists(home / "letter.txt")) << path;
    EXPECT_TRUE(stdfs::exists(game / "quarnel")) << path;
  }
  EXPECT_TRUE(stdfs::exists("/bin"));
}

TEST_F(UninstallTest, AGamePathThatIsASymbolicLinkLosesOnlyTheLink) {
  const stdfs::path link = temp / "games" / "Quarnel link";
  stdfs::create_directory_symlink(game, link);
  ASSERT_EQ(installer::WriteText(store, kDemoKey, "Path", link.string()), platform::registry::Status::Ok);
  Uninstall();
  ASSERT_EQ(services.asked.size(), 1u);
  // symlink_status looks at the link itself, so a link left behind would be noticed even if its
  // target had vanished.
  EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(link)));
  EXPECT_TRUE(stdfs::exists(game / "quarnel")) << "nothing behind the link is deleted";
  EXPECT_TRUE(stdfs::exists(game / "base" / "locked.txt"));
}

TEST_F(UninstallTest, TheLobbyLauncherIsUnregisteredBeforeItsFolderGoes) {
  // Set before the child is started, so that the child inherits it and writes its service file
  // below the temporary folder instead of the user's own data folder.
  test_support::ScopedEnv dataVariable("XDG_DATA_HOME", (temp / "data").c_str());
  const stdfs::path harbrix = places.PilotBinFolder() / "harbrix";
  // Replaces the text file the constructor put there with the real program, since this test needs
  // something that can run and register itself.
  stdfs::copy_file(QUARNEL_HARBRIX_PROGRAM, harbrix, stdfs::copy_options::overwrite_existing);
  const std::optional<pid_t> registering = platform::os::LaunchProcess({harbrix.string(), {"/RegServer"}, {}, {}});
  ASSERT_TRUE(registering);
  ASSERT_EQ(platform::os::WaitForProcess(*registering, 30000), 0);
  // This local hides the fixture's `services` member for the rest of the test.
  const stdfs::path services = temp / "data" / "dbus-1" / "services";
  const auto serviceFiles = [&] {
    // With an error code a missing folder gives the end iterator instead of an exception, so the
    // count is then 0.
    std::error_code error;
    return std::distance(stdfs::directory_iterator(services, error), stdfs::directory_iterator());
  };
  const std::string classKey = "Software\\Classes\\CLSID\\{F15E0B31-65FA-11D3-BC82-0050044976E7}";
  ASSERT_EQ(serviceFiles(), 1);
  ASSERT_EQ(store.OpenKey(kMachine, classKey), platform::registry::Status::Ok);

  Uninstall();
  EXPECT_EQ(serviceFiles(), 0);
  EXPECT_EQ(store.OpenKey(kMachine, classKey), platform::registry::Status::NotFound);
  EXPECT_EQ(store.OpenKey(kMachine, "Software\\Classes\\Dorvik.Harbrix.1"), platform::registry::Status::NotFound);
  EXPECT_FALSE(stdfs::exists(harbrix));
}

// Here the question comes from OnInitDialog, without a click. The no is expected to end setup,
// seen as one quit.
TEST_F(UninstallTest, AnEarlierReleaseIsOfferedForRemovalAndNoEndsSetup) {
  RegisterProduct("Quarnel Demo old", "{8B5785C0-F422-11D2-B779-00A0C9A0FD9B}", (temp / "old").string());
  services.answers = {false};
  CLauncherDlg launcher = MakeLauncher();
  launcher.OnInitDialog();
  EXPECT_EQ(services.asked.at(0),
            "You have a previous release of Quarnel Demo installed. Do you wish to uninstall it ?");
  EXPECT_EQ(services.quits, 1);
}

TEST_F(UninstallTest, TheOldUninstallerIsStartedWithItsParametersAsArguments) {
  RegisterProduct("Quarnel Demo old", "{8B5785C0-F422-11D2-B779-00A0C9A0FD9B}", (temp / "old").string());
  // The command line is split at its spaces: the first word becomes the program, and "-a" and the
  // log's path become two separate arguments.
  const std::string entry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quarnel On Line Game";
  ASSERT_EQ(store.CreateKey(kMachine, entry), platform::registry::Status::Ok);
  ASSERT_EQ(installer::WriteText(store, entry, "UninstallString", "/opt/old/unwise -a /opt/old/install.log"),
            platform::registry::Status::Ok);
  CLauncherDlg launcher = MakeLauncher();
  launcher.OnInitDialog();
  ASSERT_EQ(services.started.size(), 1u);
  EXPECT_EQ(services.started[0].program, "/opt/old/unwise");
  EXPECT_EQ(services.started[0].arguments, (std::vector<std::string>{"-a", "/opt/old/install.log"}));
  EXPECT_EQ(services.quits, 1);
}

}  // namespace
}  // namespace installer_test
