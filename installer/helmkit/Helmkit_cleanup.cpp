// Helmkit: the clean-up: modules unregistered, this run's part of the plug-in folder removed, the
// product key, the uninstall entry and the web-site shortcuts deleted.
#include <system_error>

#include "installer/common/ModuleRegistration.h"
#include "installer/helmkit/Helmkit.h"
#include "installer/helmkit/HelmkitTexts.h"
#include "platform/log/Log.h"

namespace installer::helmkit {

namespace stdfs = std::filesystem;

namespace {

// Removes an empty folder, or any folder this run made; false when something that should go
// stays for another reason than being in use by others' files.
bool RemoveFolder(const stdfs::path& folder, bool madeByThisRun) {
  std::error_code error;
  if (!stdfs::is_directory(stdfs::symlink_status(folder, error))) return true;
  if (madeByThisRun)
    stdfs::remove_all(folder, error);
  else
    stdfs::remove(folder, error);
  return !error || error == std::errc::directory_not_empty;
}

}  // namespace

void Helmkit::Cleanup() {
  UnregisterModules(m_store);
  if (const std::optional<std::string> folder = ReadText(m_store, kProductKey, "")) RemoveOwnFolders(*folder);
  static_cast<void>(DeleteKeyTree(m_store, kMachine, "Software", "QRN"));
  static_cast<void>(m_store.DeleteTree(kMachine, std::string(kUninstallKey) + "\\QRN"));
  std::error_code error;
  if (!m_places.desktop.empty()) stdfs::remove(m_places.desktop / Text(kTextUrlFile), error);
  if (!m_places.programs.empty()) {
    const stdfs::path group = m_places.programs / Text(kTextPilotFolder);
    stdfs::remove(group / Text(kTextUrlFile), error);
    stdfs::remove(group, error);
  }
}

void Helmkit::RemoveOwnFolders(const stdfs::path& folder) {
  const bool ours = m_madeFolder && folder == m_installationFolder;
  std::error_code error;
  for (const TextId file : {kTextPluginFile, kTextDummyFile}) stdfs::remove(folder / Text(file), error);
  const bool removed = RemoveFolder(folder / Text(kTextBinFolder), ours || m_madeBin) && RemoveFolder(folder, ours);
  if (!removed) m_ui.Show("err", "!", BoxIcon::kNone);
}

}  // namespace installer::helmkit
