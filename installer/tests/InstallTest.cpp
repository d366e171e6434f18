/*
 * Installs the game from a medium built on disk into a temporary target by driving the launcher
 * dialog. Folders and answers are queued in services before the dialog asks for them; afterwards
 * the tests compare the copied tree, the registry values, the shortcuts and the start requests
 * that services recorded. One test launches the recorded Harbrix request itself to see what it
 * registers.
 */
#include <gtest/gtest.h>

#include "installer/common/ProductNames.h"
#include "installer/setup/CLauncherDlg.h"
#include "installer/tests/SetupFixture.h"
#include "platform/com/InprocServer.h"
#include "platform/fs/Fs.h"
#include "platform/os/Process.h"

namespace installer_test {
namespace {

using installer::kMachine;
using namespace installer::setup;

// An installation medium: the programs (Harbrix the real one), the read-me, and a data tree with
// a read-only file.
class InstallTest : public SetupFixture {
 protected:
  InstallTest() {
    for (const char* program : {"quarnel", "helmkit", "setup"}) WriteFile(medium / program, program);
    stdfs::copy_file(QUARNEL_HARBRIX_PROGRAM, medium / "harbrix");
    WriteFile(medium / "README_UK.TXT", "read me\r\n");
    WriteFile(medium / "base" / "main.cat", "CAT ");
    WriteFile(medium / "base" / "data" / "locked.txt", "read-only");
    // The permission is set last because the file could not be written once it is read-only. The
    // copy inherits it, which matters when a second installation has to replace that copy.
    stdfs::permissions(medium / "base" / "data" / "locked.txt", stdfs::perms::owner_read);
  }

  // Installs into `chosen` with every question answered Yes.
  void Install(const stdfs::path& chosen) {
    // The folder has to be queued before OnInstall asks for one. A new launcher each time makes a
    // second Install behave like setup started again.
    services.folders.push_back(chosen);
    CLauncherDlg launcher = MakeLauncher();
    launcher.OnInitDialog();
    launcher.OnInstall();
  }

  // Counts files and folders at every level below the folder, without the folder itself.
  static size_t CountTree(const stdfs::path& folder) {
    return static_cast<size_t>(std::distance(stdfs::recursive_directory_iterator(folder), {}));
  }

  // Has to stay above game, which is built from it: members are initialised in the order of their
  // declaration.
  stdfs::path target = temp / "games";
  stdfs::path game = target / "Quarnel";
};

TEST_F(InstallTest, TheMediumIsCopiedRegisteredAndGivenItsShortcuts) {
  Install(target);
  ASSERT_TRUE(stdfs::is_directory(game));
  EXPECT_EQ(CountTree(game), CountTree(medium));
  EXPECT_EQ(services.asked.at(0), "You're going to install in: " + target.string() + "/Quarnel\nIs that ok ?");
  EXPECT_TRUE(services.told.empty());

  const std::string key = std::string(installer::kGameKey);
  // Read gives no value for a missing entry, so this demands that CommandLine is there and empty.
  EXPECT_EQ(Read(key, "CommandLine"), "");
  EXPECT_EQ(Read(key, "CurrentDirectory"), game.string());
  EXPECT_EQ(Read(key, "File"), "quarnel");
  EXPECT_EQ(Read(key, "GUID"), "{8B5785C0-F422-11d2-B779-00A0C9A0FD9C}");
  EXPECT_EQ(Read(key, "PATH"), game.string());
  EXPECT_EQ(Read(key, "Version"), "1.2.0.0");
  EXPECT_EQ(Read(key, "LANG"), "EN");
  // The launcher stays registered on the medium, while File and PATH lead to the copied game.
  EXPECT_EQ(Read(key, "LauncherExe"), (medium / "setup").string());
  EXPECT_EQ(Read(key, "LauncherDir"), medium.string());
  const std::string module(installer::kHarbrixModuleKey);
  EXPECT_EQ(Read(module, "CLSID"), "{F15E0B31-65FA-11D3-BC82-0050044976E7}");
  // Harbrix is registered at its place in the pilot folder, not where it lies on the medium.
  EXPECT_EQ(Read(module, "Path"), (places.root / "program files" / "qrn pilot" / "bin" / "harbrix").string());
  EXPECT_EQ(Read(module, "Version"), "1006");

  const auto setupShortcut = platform::fs::ReadWholeFile(places.programs / "Quarnel Demo" / "Quarnel Setup.desktop");
  const auto gameShortcut = platform::fs::ReadWholeFile(places.programs / "Quarnel Demo" / "Quarnel Demo.desktop");
  ASSERT_TRUE(setupShortcut && gameShortcut);
  const std::string gameEntry(gameShortcut->begin(), gameShortcut->end());
  // Exec is quoted because a desktop entry splits it into arguments at spaces; Path is taken whole
  // and needs no quotes.
  EXPECT_NE(gameEntry.find("Exec=\"" + (game / "quarnel").string() + "\"\n"), std::string::npos) << gameEntry;
  EXPECT_NE(gameEntry.find("Path=" + game.string() + "\n"), std::string::npos) << gameEntry;
  EXPECT_TRUE(stdfs::exists(places.root / "windows" / "system" / "qrnlauncher"));
  EXPECT_EQ(services.quits, 1);
}

// The order matters: Helmkit is given the pilot folder with *d, and Harbrix is then started from
// bin inside that folder. The folder's name contains a space, yet it has to arrive as one
// argument.
TEST_F(InstallTest, HelmkitAndHarbrixAreStartedWithTheirArgumentsAndHarbrixRegistersItsClass) {
  Install(target);
  ASSERT_EQ(services.started.size(), 2u);
  const platform::os::LaunchRequest& helmkit = services.started[0];
  EXPECT_EQ(helmkit.program, (medium / "helmkit").string());
  EXPECT_EQ(helmkit.arguments,
            (std::vector<std::string>{"*i0", "*l0", "*d" + (places.root / "program files" / "qrn pilot").string()}));
  const platform::os::LaunchRequest& harbrix = services.started[1];
  EXPECT_EQ(harbrix.program, (places.root / "program files" / "qrn pilot" / "bin" / "harbrix").string());
  EXPECT_EQ(harbrix.arguments, std::vector<std::string>{"/regserver"});

  // The started Harbrix is the medium's, and its registration writes its class entries.
  platform::os::LaunchRequest run = harbrix;
  // Sends the child's entries to the registry folder that store reads, so they can be checked here
  // and stay out of the user's own registry.
  run.environment = {"QUARNEL_REGISTRY=" + (temp / "registry").string(), "XDG_DATA_HOME=" + (temp / "data").string()};
  const std::optional<pid_t> pid = platform::os::LaunchProcess(run);
  ASSERT_TRUE(pid);
  // The entries can only be expected once the program has ended, with status 0.
  EXPECT_EQ(platform::os::WaitForProcess(*pid), 0);
  EXPECT_EQ(store.OpenKey(platform::com::kClassesRoot,
                          platform::com::ClassKey(platform::GuidOf("{F15E0B31-65FA-11D3-BC82-0050044976E7}"))),
            platform::registry::Status::Ok);
}

TEST_F(InstallTest, ASecondInstallationOverwritesReadOnlyFiles) {
  Install(target);
  WriteFile(medium / "quarnel", "newer");
  // The medium's own file has to be unlocked before its content can change, and is locked again so
  // that the second copy is read-only too.
  stdfs::permissions(medium / "base" / "data" / "locked.txt", stdfs::perms::owner_write, stdfs::perm_options::add);
  WriteFile(medium / "base" / "data" / "locked.txt", "newer read-only");
  stdfs::permissions(medium / "base" / "data" / "locked.txt", stdfs::perms::owner_read);
  Install(target);
  EXPECT_TRUE(services.told.empty());
  const auto locked = platform::fs::ReadWholeFile(game / "base" / "data" / "locked.txt");
  ASSERT_TRUE(locked);
  EXPECT_EQ(std::string(locked->begin(), locked->end()), "newer read-only");
  EXPECT_EQ((stdfs::status(game / "base" / "data" / "locked.txt").permissions() & stdfs::perms::owner_write),
            stdfs::perms::none)
      << "copies keep their source's permissions";
}

// The link and the path with ".." reach the medium under other names, so comparing the paths as
// typed would not be enough.
TEST_F(InstallTest, AFolderInsideTheMediumIsRefusedAlsoThroughALinkOrDotDot) {
  stdfs::create_directory_symlink(medium / "base", temp / "link");
  // Has to exist, because the file system resolves "elsewhere/.." only through a real folder.
  stdfs::create_directories(temp / "elsewhere");
  const stdfs::path refused[] = {medium, medium / "base", temp / "link", temp / "elsewhere" / ".." / "medium" / "base",
                                 temp / "medium2"};
  stdfs::create_directories(temp / "medium2");
  for (const stdfs::path& folder : refused) {
    services.told.clear();
    Install(folder);
    EXPECT_EQ(services.told, std::vector<std::string>{"You cannot install here !"}) << folder;
  }
  // The refusal comes before the question whether the folder is right, and nothing has been
  // registered by then.
  EXPECT_TRUE(services.asked.empty());
  EXPECT_EQ(store.OpenKey(installer::kMachine, installer::kHarbrixModuleKey), platform::registry::Status::NotFound);
}

TEST_F(InstallTest, NoReopensTheFolderChooserAndCancellingThenCopiesNothing) {
  services.answers = {false};
  Install(target);
  // The answer No opens the chooser a second time. The only queued folder is used up by then,
  // which counts as cancelling.
  EXPECT_EQ(services.folderDialogs, 2);
  EXPECT_FALSE(stdfs::exists(game));
  EXPECT_EQ(services.quits, 0);
}

TEST_F(InstallTest, AFailedCopyRegistersNothingAndIsTold) {
  // A link to nothing cannot be copied, whoever runs the test.
  stdfs::create_symlink(temp / "nowhere", medium / "base" / "broken");
  Install(target);
  EXPECT_EQ(services.told,
            std::vector<std::string>{"Some files could not be copied: Quarnel is not correctly installed."});
  // The launcher enables Play when this value exists, so a half-copied game must not have it.
  EXPECT_FALSE(Read(std::string(installer::kGameKey), "Guid"));
  EXPECT_TRUE(services.started.empty());
}

}  // namespace
}  // namespace installer_test
