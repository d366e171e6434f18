// Helmkit: the main flow and the installation's steps.
#include "installer/helmkit/Helmkit.h"

#include <cstdio>
#include <system_error>

#include "installer/helmkit/CInstallDialog.h"
#include "installer/helmkit/CProgressDialog.h"
#include "installer/helmkit/HelmkitTexts.h"
#include "installer/helmkit/PluginPayload.h"
#include "platform/fs/Fs.h"
#include "platform/log/Log.h"

namespace installer::helmkit {

namespace registry = platform::registry;
namespace stdfs = std::filesystem;

namespace {

// The plug-in's old registrations in the browser's keys, deleted before installing.
constexpr std::string_view kOldPluginKeys[] = {"Extension\\.qrn", "MIME\\application/x-QRN-Pilot"};
// A module key holding this number value belongs to an old plug-in and is deleted.
constexpr std::string_view kPluginMark = "Plugin";
constexpr size_t kNumberBytes = 4;

// The format must hold exactly two %s, filled in this order; snprintf cuts the result at 2047
// characters.
std::string Formatted(TextId format, const std::string& first, const std::string& second) {
  char text[2048];
  std::snprintf(text, sizeof text, Text(format).c_str(), first.c_str(), second.c_str());
  return text;
}

}  // namespace

Helmkit::Helmkit(HelmkitUi& ui, RegistryStore store, InstallPlaces places, stdfs::path ownProgram,
                 std::vector<stdfs::path> scanRoots)
    : m_ui(ui),
      m_store(std::move(store)),
      m_places(std::move(places)),
      m_ownProgram(std::move(ownProgram)),
      m_scanRoots(std::move(scanRoots)) {}

// A std::thread that is still joinable when destroyed terminates the program, so the worker is
// joined here; the files are left as they are.
Helmkit::~Helmkit() { StopWorker(false); }

int Helmkit::Run(std::string_view commandLine) {
  const bool uninstall = IsUninstallCommand(commandLine);
  if (m_ui.CloseBrowsers(true)) {
    // Declining returns before any registry key or file is touched, and counts as exit status 0.
    if (!m_ui.AskOkCancel(Text(uninstall ? kTextCloseToUninstall : kTextCloseToInstall),
                          Text(uninstall ? kTextUninstallCaption : kTextInstallCaption)))
      return 0;
    m_ui.CloseBrowsers(false);
  }
  return uninstall ? RunUninstall() : RunInstall(commandLine);
}

int Helmkit::RunInstall(std::string_view commandLine) {
  m_options = ParseOptions(commandLine, m_places.ProgramFiles() / Text(kTextPilotFolder));
  // The dialog is skipped only when the command line settles both points: "*i1 *d/opt/pilot" goes
  // straight to the progress dialog, while "*i1" alone still asks for the folder.
  if (m_options.shortcut == kAsk || !m_options.folderGiven) {
    CInstallDialog dialog(*this);
    m_ui.RunInstallDialog(dialog);
    if (!dialog.Installed()) return 1;
  }
  CProgressDialog progress(*this, ScanMode::kInstall);
  m_ui.RunProgressDialog(progress);
  const std::string caption = Text(kTextInstallCaption);
  const int code = progress.ResultCode();
  if (code != kResultSuccess) {
    // The failure texts must stay consecutive and in the order of ResultCode: code 1 picks
    // kTextRegistryFailure itself, code 4 the text three ids further on.
    m_ui.Show(Text(static_cast<TextId>(kTextRegistryFailure + code - 1)), caption, BoxIcon::kError);
    return 1;
  }
  // The shortcut takes its icon from this program's copy in the Windows folder, whose path
  // RegisterPlugin has set by now. A failed write is only logged.
  if (m_options.shortcut == 1)
    WriteUrlShortcut(m_places.desktop / Text(kTextUrlFile), m_options.webSiteAddress, 0, m_copyPath);
  m_ui.Show(Text(kTextInstallFinished), caption, BoxIcon::kInformation);
  // The installation is already complete, so a site that cannot be opened brings up a box but
  // leaves the exit status 0.
  if (m_options.webSite == 1 && !m_ui.OpenUrl(m_options.webSiteAddress))
    m_ui.Show(Text(kTextCannotOpenSite), caption, BoxIcon::kError);
  return 0;
}

int Helmkit::RunUninstall() {
  CProgressDialog progress(*this, ScanMode::kUninstall);
  m_ui.RunProgressDialog(progress);
  const std::string caption = Text(kTextUninstallCaption);
  switch (progress.ResultCode()) {
    case kResultSuccess: m_ui.Show(Text(kTextUninstallFinished), caption, BoxIcon::kInformation); return 0;
    case kResultCancelled: m_ui.Show(Text(kTextUninstallStopped), caption, BoxIcon::kError); break;
    case kResultResourceFailure: m_ui.Show(Text(kTextUninstallResourceFailure), caption, BoxIcon::kError); break;
    // A scan that found no browser lands here and ends with status 1 without a box.
    default: break;
  }
  return 1;
}

// Only the creation of the two keys decides the result; failures to write values, delete old keys
// or create folders are ignored here.
bool Helmkit::RegisterPlugin(const stdfs::path& folder) {
  if (m_store.CreateKey(kMachine, kProductKey) != registry::Status::Ok) return false;
  static_cast<void>(WriteText(m_store, kProductKey, "", folder.string()));
  // The number is kept as text and must be decimal, as std::stoul throws on anything else.
  static_cast<void>(m_store.SetValue(kMachine, kProductKey, Text(kTextPilot),
                                     registry::Value::Dword(std::stoul(Text(kTextPilotNumber)))));
  if (m_store.CreateKey(kMachine, kModulesKey) != registry::Status::Ok) return false;
  DeleteMarkedModules();
  // Only the path is fixed here; StartInstall does the copying. The program keeps its own file
  // name in the Windows folder.
  m_copyPath = m_places.WindowsFolder() / m_ownProgram.filename();
  if (m_store.OpenKey(kMachine, kBrowserPluginsKey) == registry::Status::Ok) {
    for (const std::string_view key : kOldPluginKeys)
      static_cast<void>(m_store.DeleteTree(kMachine, std::string(kBrowserPluginsKey) + "\\" + std::string(key)));
  }
  m_installationFolder = folder;
  std::error_code error;
  const stdfs::path bin = folder / Text(kTextBinFolder);
  // Both checks must precede create_directories, or the folders would always seem to have existed.
  // For an existing folder without "bin", m_madeFolder stays false and m_madeBin becomes true. The
  // "or" keeps a true from an earlier call.
  m_madeFolder = m_madeFolder || !stdfs::exists(folder, error);
  m_madeBin = m_madeBin || !stdfs::exists(bin, error);
  // This makes the installation folder as well, as the parent of "bin". If it fails, the
  // extraction in StartInstall fails and reports it.
  stdfs::create_directories(bin, error);
  return true;
}

void Helmkit::DeleteMarkedModules() {
  std::vector<std::string> modules;
  // The names are collected first, so deleting keys does not disturb the enumeration.
  static_cast<void>(m_store.ListSubkeys(kMachine, kModulesKey, &modules));
  for (const std::string& name : modules) {
    const std::string key = std::string(kModulesKey) + "\\" + name;
    const registry::QueryResult mark = m_store.Query(kMachine, key, kPluginMark, kNumberBytes);
    // The value's type counts, not its number: a module whose "Plugin" value is text is kept.
    if (mark.status == registry::Status::Ok && mark.value.type == registry::ValueType::Dword)
      static_cast<void>(m_store.DeleteTree(kMachine, key));
  }
}

bool Helmkit::StartInstall(std::function<void(int)> post) {
  m_shared.stop = false;
  m_shared.browserFound = false;
  // The shared paths are set before the worker starts, so it can read them without a lock.
  m_shared.compressedPlugin = m_installationFolder / Text(kTextPluginFile);
  if (!ExtractResource(CompressedPluginResource(), m_shared.compressedPlugin)) return false;
  m_shared.dummy = m_installationFolder / Text(kTextDummyFile);
  if (!ExtractResource(DummyResource(), m_shared.dummy)) return false;
  std::error_code error;
  stdfs::create_directories(m_copyPath.parent_path(), error);
  // A copy left by an earlier run is overwritten; without this option copy_file would fail on it.
  if (!stdfs::copy_file(m_ownProgram, m_copyPath, stdfs::copy_options::overwrite_existing, error)) {
    m_ui.Show(Formatted(kTextCannotCopy, m_ownProgram.string(), m_copyPath.string()), Text(kTextErrorCaption),
              BoxIcon::kError);
    return false;
  }
  return StartWorker(ScanMode::kInstall, std::move(post));
}

bool Helmkit::StartUninstall(std::function<void(int)> post) {
  m_shared.stop = false;
  m_shared.browserFound = false;
  // Empty paths tell ScanDrives that there are no extracted files to delete at its end.
  m_shared.compressedPlugin.clear();
  m_shared.dummy.clear();
  return StartWorker(ScanMode::kUninstall, std::move(post));
}

bool Helmkit::StartWorker(ScanMode mode, std::function<void(int)> post) {
  try {
    // The thread uses this object's members, so it must be joined before they go, which StopWorker
    // does. Assigning over a thread that is still joinable would terminate the program, so one
    // worker must be stopped before the next starts.
    m_worker = std::thread([this, mode, post = std::move(post)] { ScanDrives(mode, m_scanRoots, m_shared, post); });
  } catch (const std::system_error& failure) {
    platform::Log("helmkit", "the worker cannot be started: %s", failure.what());
    return false;
  }
  return true;
}

void Helmkit::StopWorker(bool cleanUp) {
  // A worker that has finished its scan stays joinable until joined, so this branch runs after a
  // normal end too; a second call skips it.
  if (m_worker.joinable()) {
    m_shared.stop = true;
    m_worker.join();
  }
  // The clean-up comes after the join, so the worker is no longer creating or deleting files
  // meanwhile.
  if (cleanUp) Cleanup();
}

bool Helmkit::ExtractResource(std::span<const uint8_t> resource, const stdfs::path& file) {
  if (platform::fs::WriteFileAtomic(file, resource)) return true;
  char text[2048];
  // The text must take a string and then a pointer, the resource's address in memory.
  std::snprintf(text, sizeof text, Text(kTextCannotCreate).c_str(), file.c_str(),
                static_cast<const void*>(resource.data()));
  m_ui.Show(text, Text(kTextErrorCaption), BoxIcon::kError);
  return false;
}

void Helmkit::WriteUrlShortcut(const stdfs::path& file, const std::string& address, int iconIndex,
                               const stdfs::path& iconFile) {
  const std::string text = "[InternetShortcut]\r\nURL=" + address + "\r\nIconIndex=" + std::to_string(iconIndex) +
                           "\r\nIconFile=" + iconFile.string() + "\r\n";
  std::string error;
  // A desktop folder that does not exist yet is made, as the desktop would have it.
  std::error_code ignored;
  // The folder must exist before the write below.
  stdfs::create_directories(file.parent_path(), ignored);
  if (!platform::fs::WriteFileAtomic(file, text, &error))
    platform::Log("helmkit", "cannot write %s: %s", file.c_str(), error.c_str());
}

}  // namespace installer::helmkit
