// BrowserScan: nftw over each root, physical and on one file system, with the worker's state in a
// thread-local for its callback.
#include "installer/helmkit/BrowserScan.h"

#include <ftw.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "installer/common/AsciiText.h"
#include "installer/helmkit/HelmkitTexts.h"
#include "platform/log/Log.h"
#include "platform/lz/LzExpand.h"

namespace installer::helmkit {

namespace {

namespace stdfs = std::filesystem;

constexpr std::string_view kBrowserPrograms[] = {"netscape.exe", "iexplore.exe"};
constexpr std::string_view kPluginsFolder = "Plugins";
// Folders the kernel's open descriptors of one walk may use.
constexpr int kWalkDescriptors = 32;

struct Walk {
  ScanMode mode = ScanMode::kInstall;
  ScanShared* shared = nullptr;
  std::string pluginName;
};

// nftw passes its callback no argument of the caller's, so ScanRoot leaves the walk's state here
// for Visit; being per thread, walks on two threads cannot mix.
thread_local Walk* t_walk = nullptr;

bool IsBrowserProgram(std::string_view name) {
  for (const std::string_view browser : kBrowserPrograms)
    if (SameWithoutCase(name, browser)) return true;
  return false;
}

void ServeBrowser(const stdfs::path& program, Walk& walk) {
  // Set before the plug-in is touched, so a browser counts as found even when the expansion below
  // fails and is merely logged.
  walk.shared->browserFound = true;
  const stdfs::path target = program.parent_path() / kPluginsFolder / walk.pluginName;
  std::error_code error;
  if (walk.mode == ScanMode::kUninstall) {
    stdfs::remove(target, error);
    return;
  }
  CreatePathFolders(target);
  if (!platform::lz::ExpandFile(walk.shared->compressedPlugin, target))
    platform::Log("helmkit", "the plug-in cannot be put in %s", target.c_str());
}

int Visit(const char* path, const struct stat*, int type, struct FTW* where) {
  Walk& walk = *t_walk;
  // Tested at each entry, so a stop request takes effect once the file being served is done.
  if (walk.shared->stop) return FTW_STOP;
  // The root itself is passed over before the name test, so a root whose own name begins with "."
  // is still walked.
  if (where->level == 0) return FTW_CONTINUE;
  const std::string_view name(path + where->base);
  if (type == FTW_D || type == FTW_DNR) return name.starts_with('.') ? FTW_SKIP_SUBTREE : FTW_CONTINUE;
  if (IsBrowserProgram(name)) ServeBrowser(path, walk);
  return FTW_CONTINUE;
}

// FTW_ACTIONRETVAL makes nftw obey Visit's FTW_SKIP_SUBTREE and FTW_STOP. The result of nftw is
// dropped, so a root that cannot be read adds nothing and the scan goes on.
void ScanRoot(const stdfs::path& root, Walk& walk) {
  t_walk = &walk;
  ::nftw(root.c_str(), &Visit, kWalkDescriptors, FTW_PHYS | FTW_MOUNT | FTW_ACTIONRETVAL);
  t_walk = nullptr;
}

// Empty and relative entries are dropped: "/a::b:/c" gives "/a" and "/c".
std::vector<stdfs::path> RootsFromVariable(const char* value) {
  std::vector<stdfs::path> roots;
  std::stringstream list(value);
  for (std::string root; std::getline(list, root, ':');)
    if (stdfs::path(root).is_absolute()) roots.emplace_back(root);
  return roots;
}

bool IsFixedMount(const std::string& source, const std::string& mountPoint, const std::string& type) {
  if (!source.starts_with("/dev/") || type == "iso9660" || type == "udf") return false;
  return !mountPoint.starts_with("/media/") && !mountPoint.starts_with("/run/media/");
}

}  // namespace

// A variable that is set but empty still counts as set and gives no roots; the mount table is not
// consulted then.
std::vector<stdfs::path> FixedDriveRoots() {
  if (const char* roots = std::getenv("QUARNEL_SCAN_ROOTS")) return RootsFromVariable(roots);
  std::vector<stdfs::path> roots;
  std::ifstream mounts("/proc/self/mounts");
  std::string source;
  std::string mountPoint;
  std::string type;
  std::string rest;
  // The getline swallows the line's remaining fields, so the next round starts at a new line's
  // source.
  while (mounts >> source >> mountPoint >> type && std::getline(mounts, rest))
    if (IsFixedMount(source, mountPoint, type)) roots.emplace_back(mountPoint);
  return roots;
}

void ScanDrives(ScanMode mode, const std::vector<stdfs::path>& roots, ScanShared& shared,
                const std::function<void(int message)>& post) {
  Walk walk{mode, &shared, Text(kTextPluginFile)};
  for (const stdfs::path& root : roots) {
    if (shared.stop) break;
    ScanRoot(root, walk);
  }
  // Each browser's plug-in is expanded from the same compressed file, so it can go only after the
  // last root. This also runs after a stop; the paths are empty in an uninstallation.
  std::error_code error;
  if (!shared.compressedPlugin.empty()) stdfs::remove(shared.compressedPlugin, error);
  if (!shared.dummy.empty()) stdfs::remove(shared.dummy, error);
  if (!shared.stop) post(shared.browserFound ? kMessageBrowserFound : kMessageNoBrowser);
}

void CreatePathFolders(const stdfs::path& file) {
  stdfs::path folder;
  std::error_code error;
  // An existing folder is no error for create_directory; a real failure shows up when the caller
  // writes the file. "/opt/ns/Plugins/x.dll" tries "/", "/opt", "/opt/ns" and "/opt/ns/Plugins".
  for (const stdfs::path& part : file.parent_path()) {
    folder /= part;
    stdfs::create_directory(folder, error);
  }
}

}  // namespace installer::helmkit
