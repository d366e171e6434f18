// CLauncherDlg: the installation: the rights check, the folder question, the copy with its
// registration, the lobby launcher and the plug-in, the launcher copy and the program group.
#include <string>

#include "installer/common/ProductNames.h"
#include "installer/setup/CCopyProgressDlg.h"
#include "installer/setup/CLauncherDlg.h"
#include "installer/setup/SetupTexts.h"
#include "platform/shell/Shell.h"

namespace installer::setup {

namespace {

namespace stdfs = std::filesystem;

// The folder the game goes into, below the chosen one.
constexpr std::string_view kGameFolderName = "Quarnel";
// The program group below the programs folder and its two shortcuts.
constexpr std::string_view kProgramGroup = "Quarnel Demo";
constexpr std::string_view kSetupShortcut = "Quarnel Setup";
constexpr std::string_view kGameShortcut = "Quarnel Demo";
constexpr std::string_view kShortcutExtension = ".desktop";

// The folder as a text without a trailing separator ("" for the root, so "/Quarnel" follows).
std::string WithoutTrailingSeparator(const stdfs::path& folder) {
  std::string text = folder.string();
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

void CopyOver(const stdfs::path& source, const stdfs::path& target) {
  std::error_code error;
  stdfs::permissions(target, stdfs::perms::owner_write, stdfs::perm_options::add, error);
  stdfs::copy_file(source, target, stdfs::copy_options::overwrite_existing, error);
}

// Deletes an existing shortcut, then writes it; a failure leaves none.
void CreateShortcut(const stdfs::path& target, const stdfs::path& linkFile, const stdfs::path& workingFolder) {
  std::error_code error;
  stdfs::remove(linkFile, error);
  static_cast<void>(platform::shell::WriteShortcut(linkFile, {linkFile.stem().string(), target, {}, workingFolder}));
}

}  // namespace

void CLauncherDlg::OnInstall() {
  if (!CheckAdminRights()) return;
  const std::optional<stdfs::path> chosen = AskInstallFolder();
  if (!chosen) return;
  m_installFolder = *chosen / kGameFolderName;
  std::error_code error;
  stdfs::create_directories(m_installFolder, error);
  CCopyProgressDlg copy(m_services, m_store, m_places);
  copy.SetLanguage(m_language);
  copy.SetSource(m_setupFolder);
  copy.SetDestination(m_installFolder);
  m_services.RunCopyProgress(copy);
  if (copy.CopyFailed()) {
    m_services.Tell(kCopyFailed.In(m_language));
    return;
  }
  InstallLobbyLauncher();
  if (m_programsFolder.empty()) return;
  CreateProgramGroup();
  if (m_store.CreateKey(kMachine, kGameKey) == platform::registry::Status::Ok) {
    static_cast<void>(WriteText(m_store, kGameKey, "LauncherExe", (m_setupFolder / kSetupProgram).string()));
    static_cast<void>(WriteText(m_store, kGameKey, "LauncherDir", m_setupFolder.string()));
  }
  OnQuit();
}

bool CLauncherDlg::CheckAdminRights() {
  if (m_store.CreateKey(kMachine, kGameKey) == platform::registry::Status::Ok &&
      WriteText(m_store, kGameKey, "test", "test") == platform::registry::Status::Ok) {
    static_cast<void>(m_store.DeleteValue(kMachine, kGameKey, "test"));
    return true;
  }
  m_services.Tell(kNeedAdminRights.In(m_language));
  OnQuit();
  return false;
}

std::optional<stdfs::path> CLauncherDlg::AskInstallFolder() {
  for (;;) {
    const std::optional<stdfs::path> chosen = m_services.ChooseFolder(m_language);
    if (!chosen) return std::nullopt;
    if (IsInsideSetupFolder(*chosen)) {
      m_services.Tell(kCannotInstallHere.In(m_language));
      return std::nullopt;
    }
    if (m_services.AskYesNo(std::string(kInstallQuestionHead.In(m_language)) + WithoutTrailingSeparator(*chosen) +
                            kInstallQuestionTail.In(m_language)))
      return chosen;
  }
}

bool CLauncherDlg::IsInsideSetupFolder(const stdfs::path& folder) const {
  // Both resolved through links and "..", then compared as texts: a folder whose path merely
  // begins with the setup folder's is refused too.
  std::error_code error;
  const std::string chosen = stdfs::weakly_canonical(stdfs::absolute(folder), error).string();
  const std::string setup = WithoutTrailingSeparator(stdfs::weakly_canonical(m_setupFolder, error));
  return chosen.starts_with(setup);
}

void CLauncherDlg::InstallLobbyLauncher() {
  std::error_code error;
  stdfs::create_directories(m_places.PilotBinFolder(), error);
  const stdfs::path harbrix = m_places.PilotBinFolder() / kHarbrixProgram;
  CopyOver(m_setupFolder / kHarbrixProgram, harbrix);
  // Helmkit keeps a copy of itself in the Windows folder; an earlier one goes.
  const stdfs::path oldHelmkit = m_places.WindowsFolder() / kHelmkitProgram;
  stdfs::permissions(oldHelmkit, stdfs::perms::owner_write, stdfs::perm_options::add, error);
  stdfs::remove(oldHelmkit, error);
  m_services.Start({(m_setupFolder / kHelmkitProgram).string(),
                    {"*i0", "*l0", "*d" + m_places.PilotFolder().string()},
                    {},
                    m_setupFolder.string()});
  m_services.Start({harbrix.string(), {"/regserver"}, {}, {}});
  stdfs::create_directories(m_places.SystemFolder(), error);
  CopyOver(m_setupFolder / kSetupProgram, m_places.SystemFolder() / kLauncherCopy);
}

void CLauncherDlg::CreateProgramGroup() {
  const stdfs::path group = m_programsFolder / kProgramGroup;
  std::error_code error;
  stdfs::create_directories(group, error);
  CreateShortcut(m_places.SystemFolder() / kLauncherCopy,
                 group / (std::string(kSetupShortcut) + std::string(kShortcutExtension)), m_installFolder);
  CreateShortcut(m_installFolder / kGameProgram, group / (std::string(kGameShortcut) + std::string(kShortcutExtension)),
                 m_installFolder);
}

}  // namespace installer::setup
