/*
 * Drives the launcher dialog through its handlers and Click, and checks its controls and texts,
 * the registry store and the calls recorded in services. The registry decides what the dialog
 * offers, so the tests write values before OnInitDialog or let OnTick notice a change. The chooser
 * tests also load a real library that is found through the registry; it writes each call and the
 * current working folder to a record file, which the tests read back.
 */
#include "installer/setup/CLauncherDlg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "display_config/modeprobe/IChooseModeprobeKRO.h"
#include "installer/common/ProductNames.h"
#include "installer/setup/GameRegistration.h"
#include "installer/setup/LibraryRegistration.h"
#include "installer/setup/SetupTexts.h"
#include "installer/tests/SetupFixture.h"
#include "platform/com/InprocServer.h"

namespace installer_test {
namespace {

using installer::kGameKey;
using installer::kMachine;
using namespace installer::setup;

using LauncherDlgTest = SetupFixture;

bool Enabled(CLauncherDlg& launcher, int id) { return launcher.Controls()[id].enabled; }

// The buttons depend on whether the game key holds a Guid value. They are set at the start and
// again at each tick, so a change in the registry made by another program shows within the
// two-second period.
TEST_F(LauncherDlgTest, WithoutGuidOnlyInstallIsOnAndWritingGuidFlipsTheButtonsAtTheNextTick) {
  CLauncherDlg launcher = MakeLauncher();
  launcher.OnInitDialog();
  EXPECT_TRUE(Enabled(launcher, kIdInstall));
  for (const int id : {kIdPlay, kId3DSetup, kIdOnline, kIdUninstall}) EXPECT_FALSE(Enabled(launcher, id)) << id;
  for (const int id : {kIdReadMe, kIdQuit, kIdFrench, kIdEnglish}) EXPECT_TRUE(Enabled(launcher, id)) << id;
  EXPECT_EQ(launcher.TickPeriodMs(), 2000);

  ASSERT_EQ(store.CreateKey(kMachine, kGameKey), platform::registry::Status::Ok);
  ASSERT_EQ(installer::WriteText(store, kGameKey, "Guid", installer::kThisReleaseGuid), platform::registry::Status::Ok);
  EXPECT_TRUE(Enabled(launcher, kIdInstall)) << "nothing changes before the tick";
  launcher.OnTick();
  EXPECT_FALSE(Enabled(launcher, kIdInstall));
  for (const int id : {kIdPlay, kId3DSetup, kIdOnline, kIdUninstall}) EXPECT_TRUE(Enabled(launcher, id)) << id;

  // The value was written as "Guid" and is deleted as "GUID": value names are matched without
  // regard to letter case.
  ASSERT_EQ(store.DeleteValue(kMachine, kGameKey, "GUID"), platform::registry::Status::Ok);
  launcher.OnTick();
  EXPECT_TRUE(Enabled(launcher, kIdInstall));
  EXPECT_FALSE(Enabled(launcher, kIdPlay));
}

TEST_F(LauncherDlgTest, TheStoredLanguageChoosesTheTextsAndAnythingButFrGivesEnglish) {
  ASSERT_EQ(store.CreateKey(kMachine, kGameKey), platform::registry::Status::Ok);
  ASSERT_EQ(installer::WriteText(store, kGameKey, "LANG", "FR"), platform::registry::Status::Ok);
  CLauncherDlg french = MakeLauncher();
  french.OnInitDialog();
  EXPECT_EQ(french.Caption(), "Configuration de Quarnel");
  EXPECT_EQ(french.Controls()[kIdPlay].text, "Monojoueur");
  EXPECT_TRUE(french.Controls()[kIdFrench].checked);
  EXPECT_FALSE(french.Controls()[kIdEnglish].checked);

  // Only the exact text "FR" gives French. Lower case does not count, and neither does a longer
  // text that starts with it.
  for (const char* stored : {"EN", "fr", "FRA"}) {
    ASSERT_EQ(installer::WriteText(store, kGameKey, "LANG", stored), platform::registry::Status::Ok);
    // Each stored value needs a new launcher, since the language is taken from the registry in
    // OnInitDialog.
    CLauncherDlg english = MakeLauncher();
    english.OnInitDialog();
    EXPECT_EQ(english.Caption(), "Quarnel Settings") << stored;
    EXPECT_EQ(english.Controls()[kIdInstall].text, "Install Quarnel") << stored;
  }
}

TEST_F(LauncherDlgTest, ALanguageToggleIsStoredOnlyWhenTheGameKeyExists) {
  // LC_ALL overrides the other locale variables, so the dialog starts in French whatever the
  // machine is set to.
  test_support::ScopedEnv locale("LC_ALL", "fr_FR.UTF-8");
  CLauncherDlg launcher = MakeLauncher();
  launcher.OnInitDialog();
  EXPECT_EQ(launcher.Language(), kFrench) << "before installation the user's language";
  launcher.Click(kIdEnglish);
  EXPECT_EQ(launcher.Caption(), "Quarnel Settings");
  EXPECT_EQ(store.OpenKey(kMachine, kGameKey), platform::registry::Status::NotFound) << "the key is never created";

  ASSERT_EQ(store.CreateKey(kMachine, kGameKey), platform::registry::Status::Ok);
  // English is already chosen here, yet the click still has to store it, because the key did not
  // exist at the first click.
  launcher.Click(kIdEnglish);
  EXPECT_EQ(installer::ReadText(store, kGameKey, "LANG", installer::kLanguageBytes), "EN");
  launcher.Click(kIdFrench);
  EXPECT_EQ(installer::ReadText(store, kGameKey, "LANG", installer::kLanguageBytes), "FR");
}

TEST_F(LauncherDlgTest, PlayReadMeAndOnlinePlayStartTheirTargetsAndPlayEndsSetup) {
  CLauncherDlg before = MakeLauncher();
  before.OnInitDialog();
  // Called directly, so that the check for an install folder is proved to be in Play itself and
  // not just in the disabled button.
  before.Play();
  EXPECT_TRUE(services.started.empty()) << "no install folder: play does nothing";
  EXPECT_EQ(services.quits, 0);

  RegisterGame(store, temp / "games" / "Quarnel", places);
  // A new launcher, because the first one was initialised before the game was registered.
  CLauncherDlg launcher = MakeLauncher();
  launcher.OnInitDialog();
  launcher.Click(kIdPlay);
  ASSERT_EQ(services.started.size(), 1u);
  EXPECT_EQ(services.started[0].program, (temp / "games" / "Quarnel" / "quarnel").string());
  EXPECT_EQ(services.started[0].workingFolder, (temp / "games" / "Quarnel").string());
  EXPECT_EQ(services.quits, 1);
  // The language changes between the two read-me clicks, so the targets must come in this order:
  // the English file, the French file, and the online page with lang=fr.
  launcher.Click(kIdReadMe);
  launcher.Click(kIdFrench);
  launcher.Click(kIdReadMe);
  launcher.Click(kIdOnline);
  ASSERT_EQ(services.opened.size(), 3u);
  EXPECT_EQ(services.opened[0], (medium / "README_UK.TXT").string());
  EXPECT_EQ(services.opened[1], (medium / "README_FR.TXT").string());
  EXPECT_TRUE(services.opened[2].ends_with("online.asp?lang=fr")) << services.opened[2];
}

// The recording chooser registered under the chooser's class id, and its record.
class ChooserTest : public SetupFixture {
 protected:
  // Makes the recording library the chooser's server and registers a game. The checks are EXPECT
  // and not ASSERT, because a constructor cannot leave through the return that ASSERT uses.
  ChooserTest() {
    const std::string serverKey = platform::com::ClassKey(display_config::kClsidChooseModeprobeKRO) + "\\" +
                                  std::string(platform::com::kServerSubkey);
    EXPECT_EQ(store.CreateKey(platform::com::kClassesRoot, serverKey), platform::registry::Status::Ok);
    // The value with the empty name is the key's default value, where COM looks for the path of
    // the library.
    EXPECT_EQ(store.SetValue(platform::com::kClassesRoot, serverKey, "",
                             platform::registry::Value::String(QUARNEL_RECORDING_CHOOSER)),
              platform::registry::Status::Ok);
    RegisterGame(store, game, places);
    // RegisterGame is only given the path. The folder itself has to exist, since 3D setup makes it
    // the working folder.
    stdfs::create_directories(game);
  }

  // Gives one entry for each recorded call, or an empty list when the library never ran and there
  // is no file.
  std::vector<std::string> Record() const {
    std::ifstream file(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

  stdfs::path game = temp / "games" / "Quarnel";
  stdfs::path record = temp / "record.txt";
  // Comes after record because it uses that path when it is initialised. The variable is then set
  // before a test body can load the library.
  test_support::ScopedEnv recordVariable{"QUARNEL_CHOOSER_RECORD", record.c_str()};
};

TEST_F(ChooserTest, ThreeDSetupDrivesTheChooserInTheGameFolderAndRestoresTheWorkingFolder) {
  const stdfs::path before = stdfs::current_path();
  CLauncherDlg launcher = MakeLauncher();
  launcher.OnInitDialog();
  launcher.Click(kId3DSetup);
  EXPECT_EQ(stdfs::current_path(), before);
  // Every line must end with the game folder, which proves that the working folder holds for the
  // whole sequence and not just for the dialog.
  const std::string in = " in " + game.string();
  // The order is part of the check: the options are added before the configuration is loaded,
  // saving comes after the dialog, and the release is last. Config.txt is a relative name, so it
  // lands in the game folder only because of the working folder.
  const std::vector<std::string> expected{"hrInitialize 14" + in,
                                          "hrAddRenderOption 0 1 1" + in,
                                          "hrAddRenderOption 8 1 1" + in,
                                          "hrAddRenderOption 3 1 1" + in,
                                          "hrAddRenderOption 9 0 0" + in,
                                          "hrAddRenderOption 2 0 1" + in,
                                          "hrAddRenderOption 4 0 1" + in,
                                          "hrAddRenderOption 5 0 1" + in,
                                          "hrAddRenderOption 11 0 1" + in,
                                          "hrAddRenderOption 6 0 1" + in,
                                          "hrAddRenderOption 10 0 1" + in,
                                          "hrLoadConfigFromFile Config.txt" + in,
                                          "hrShowDialog" + in,
                                          "hrSaveConfigToFile Config.txt" + in,
                                          "hrRelease" + in};
  EXPECT_EQ(Record(), expected);
  std::ifstream saved(game / "Config.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "saved");
  EXPECT_TRUE(services.told.empty());
}

TEST_F(ChooserTest, AChooserClosedWithAnythingButOkLeavesTheChoiceFileAlone) {
  std::ofstream(game / "Config.txt") << "OPENGL";
  // Both kinds of result other than 0 are tried. 1 is not negative, so a check for negative error
  // codes alone would let it through and overwrite the file.
  for (const char* answer : {"1", "-2147467259"}) {
    test_support::ScopedEnv show("QUARNEL_CHOOSER_SHOW_RESULT", answer);
    CLauncherDlg launcher = MakeLauncher();
    launcher.OnInitDialog();
    launcher.Setup3D();
    std::ifstream kept(game / "Config.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "OPENGL") << answer;
  }
  // The chooser has to be released even when nothing is saved.
  EXPECT_EQ(Record().back(), "hrRelease in " + game.string());
}

TEST_F(ChooserTest, AMissingChooserIsToldAndTheWorkingFolderStays) {
  // Takes away the class entry made in the constructor, so the chooser can no longer be found
  // although the game is still registered.
  ASSERT_EQ(
      store.DeleteTree(platform::com::kClassesRoot, platform::com::ClassKey(display_config::kClsidChooseModeprobeKRO)),
      platform::registry::Status::Ok);
  const stdfs::path before = stdfs::current_path();
  CLauncherDlg launcher = MakeLauncher();
  launcher.OnInitDialog();
  launcher.Setup3D();
  EXPECT_EQ(stdfs::current_path(), before);
  EXPECT_EQ(services.told.size(), 1u);
}

TEST_F(ChooserTest, LibrariesAreRegisteredByTheirPathInTheSetupFolderAndNeverFromElsewhere) {
  // A library of the right name in the working folder is never loaded: the setup folder lacks it.
  const stdfs::path planted = temp / "planted";
  stdfs::create_directories(planted);
  stdfs::copy_file(QUARNEL_RECORDING_CHOOSER, planted / "libvoxine.so");
  const stdfs::path before = stdfs::current_path();
  stdfs::current_path(planted);
  const bool registered = RegisterConfigurationLibraries(services, store, medium);
  // Put back before the checks, because a failed ASSERT leaves the test at once and the process
  // would stay in the planted folder.
  stdfs::current_path(before);
  EXPECT_FALSE(registered);
  ASSERT_EQ(services.told.size(), 1u);
  // The message starts with the error code in hexadecimal.
  EXPECT_TRUE(services.told[0].starts_with("0x")) << services.told[0];
  EXPECT_TRUE(Record().empty()) << "the planted library ran";

  for (const std::string_view library : installer::kConfigurationLibraries)
    stdfs::copy_file(QUARNEL_RECORDING_CHOOSER, medium / library);
  // The same call succeeds once the libraries lie in the setup folder, so the failure above came
  // from the place and not from the library.
  EXPECT_TRUE(RegisterConfigurationLibraries(services, store, medium));
  const std::vector<std::string> lines = Record();
  // One line for each library: none is left out and none is registered twice.
  EXPECT_EQ(lines.size(), installer::kConfigurationLibraries.size());
  for (const std::string& line : lines) EXPECT_TRUE(line.starts_with("DllRegisterServer")) << line;
}

}  // namespace
}  // namespace installer_test
