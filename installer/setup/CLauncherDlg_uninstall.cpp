// CLauncherDlg: the uninstallation: the game's folders, the program groups, the plug-in folder and
// the product's keys; the earlier release and its own uninstaller.
#include <algorithm>
#include <cstdlib>

#include "installer/common/AsciiText.h"
#include "installer/common/ModuleRegistration.h"
#include "installer/setup/CCopyProgressDlg.h"
#include "installer/setup/CLauncherDlg.h"
#include "installer/setup/SetupTexts.h"
#include "platform/log/Log.h"

namespace installer::setup {

namespace {

namespace stdfs = std::filesystem;

// The product's program groups removed whole, and the full edition's group, from which only its
// own shortcuts are kept.
constexpr std::string_view kRemovedGroups[] = {"Brinholt", "Quarnel", "Quarnel Demo"};
constexpr std::string_view kFullEditionGroup = "Quarnel Pro";
constexpr std::string_view kFullEditionShortcuts[] = {"QuarnelPRO.desktop", "Configuration.desktop", "Quarnel.desktop"};
// The earlier release's entry among the uninstallers, and the value with its command.
constexpr std::string_view kOldUninstallEntry = "Quarnel On Line Game";
constexpr std::string_view kUninstallCommand = "UninstallString";

// The system's own folders: no game is installed inside them.
constexpr std::string_view kSystemFolders[] = {"/bin",  "/boot", "/dev",  "/etc", "/lib", "/lib32", "/lib64",
                                               "/proc", "/run",  "/sbin", "/sys", "/usr", "/var"};

bool IsInside(const stdfs::path& path, const stdfs::path& folder) {
  const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

// Whether deleting the whole tree at `folder` (from a registry value) could wipe more than a game:
// an empty or relative path, the root, a folder directly below it, a system folder, the home
// folder or one above it.
bool IsProtectedFolder(const std::string& folder) {
  if (folder.empty() || !stdfs::path(folder).is_absolute()) return true;
  std::error_code error;
  const stdfs::path resolved = stdfs::weakly_canonical(folder, error);
  if (error || std::distance(resolved.begin(), resolved.end()) <= 2) return true;
  for (const std::string_view system : kSystemFolders)
    if (IsInside(resolved, stdfs::path(system))) return true;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return false;
  return IsInside(stdfs::weakly_canonical(home, error), resolved);
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> words;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

}  // namespace

std::vector<std::string> CLauncherDlg::ProductKeys() const {
  std::vector<std::string> names;
  static_cast<void>(m_store.ListSubkeys(kMachine, kApplicationsKey, &names));
  std::erase_if(names, [](const std::string& name) { return name.find(kProductKeyMark) == std::string::npos; });
  return names;
}

void CLauncherDlg::OnUninstall() {
  RemoveGameFolders();
  RemoveGroupsAndKeys();
  OnQuit();
}

void CLauncherDlg::RemoveGameFolders() {
  for (const std::string& name : ProductKeys()) {
    const std::string key = std::string(kApplicationsKey) + "\\" + name;
    const std::optional<std::string> guid = ReadText(m_store, key, "Guid");
    if (!guid) continue;
    const std::string upper = UpperAscii(*guid);
    if (upper != kEarlierReleaseGuid && upper != UpperAscii(kThisReleaseGuid)) {
      m_otherEditionPresent = true;
      continue;
    }
    const std::optional<std::string> path = ReadText(m_store, key, "Path");
    if (!path) continue;
    if (IsProtectedFolder(*path)) {
      platform::Log("setup", "the game folder \"%s\" is not deleted: it is no game's folder", path->c_str());
      continue;
    }
    CCopyProgressDlg tree(m_services, m_store, m_places);
    tree.SetLanguage(m_language);
    tree.SetDestination(*path);
    static_cast<void>(tree.DeleteTree(true));
  }
}

void CLauncherDlg::RemoveGroupsAndKeys() {
  const auto deleteTree = [this](const stdfs::path& folder) {
    CCopyProgressDlg tree(m_services, m_store, m_places);
    tree.SetDestination(folder);
    static_cast<void>(tree.DeleteTree(false));
  };
  if (!m_programsFolder.empty()) {
    for (const std::string_view group : kRemovedGroups) deleteTree(m_programsFolder / group);
    const stdfs::path fullGroup = m_programsFolder / kFullEditionGroup;
    std::error_code error;
    for (stdfs::directory_iterator it(fullGroup, error), end; !error && it != end; it.increment(error)) {
      const std::string path = it->path().string();
      const bool kept = std::any_of(std::begin(kFullEditionShortcuts), std::end(kFullEditionShortcuts),
                                    [&](std::string_view name) { return path.find(name) != std::string::npos; });
      std::error_code ignored;
      if (!kept) stdfs::remove(it->path(), ignored);
    }
    stdfs::remove(fullGroup, error);
  }
  if (!m_otherEditionPresent) {
    // The lobby launcher in the plug-in folder goes: its registration (class entries, the session
    // bus's service file) goes with it, while the program is still there to undo it.
    UnregisterModules(m_store);
    deleteTree(m_places.PilotFolder());
    static_cast<void>(m_store.DeleteTree(kMachine, kProductKey));
  }
  std::vector<std::string> doomed;
  for (const std::string& name : ProductKeys()) {
    const std::string key = std::string(kApplicationsKey) + "\\" + name;
    const std::optional<std::string> guid = ReadText(m_store, key, "Guid");
    if (guid && UpperAscii(*guid) != kFullEditionGuid) doomed.push_back(key);
  }
  for (const std::string& key : doomed) static_cast<void>(m_store.DeleteTree(kMachine, key));
}

bool CLauncherDlg::CheckPreviousRelease() {
  const std::vector<std::string> keys = ProductKeys();
  const bool found = std::any_of(keys.begin(), keys.end(), [this](const std::string& name) {
    const std::optional<std::string> guid = ReadText(m_store, std::string(kApplicationsKey) + "\\" + name, "Guid");
    return guid && UpperAscii(*guid) == kEarlierReleaseGuid;
  });
  if (!found) return true;
  if (!m_services.AskYesNo(kPreviousRelease.In(m_language))) {
    OnQuit();
    return false;
  }
  if (RunOldUninstaller()) return false;
  RemoveGameFolders();
  RemoveGroupsAndKeys();
  return true;
}

bool CLauncherDlg::RunOldUninstaller() {
  std::vector<std::string> entries;
  static_cast<void>(m_store.ListSubkeys(kMachine, kUninstallKey, &entries));
  if (std::find(entries.begin(), entries.end(), kOldUninstallEntry) == entries.end()) return false;
  const std::string key = std::string(kUninstallKey) + "\\" + std::string(kOldUninstallEntry);
  const std::string command = ReadText(m_store, key, kUninstallCommand).value_or("");
  // The first "-" starts the parameters; the character before it ends the program's path.
  const size_t dash = command.find('-');
  const bool hasParameters = dash != std::string::npos && dash > 0;
  const std::string program = hasParameters ? command.substr(0, dash - 1) : command;
  const std::vector<std::string> parameters = hasParameters ? Split(command.substr(dash)) : std::vector<std::string>{};
  m_services.Start({program, parameters, {}, m_setupFolder.string()});
  RemoveGroupsAndKeys();
  OnQuit();
  return true;
}

}  // namespace installer::setup
