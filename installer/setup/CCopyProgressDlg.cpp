// CCopyProgressDlg: the tree walks of the copy and of the deletion, and the dialog's one tick.
#include "installer/setup/CCopyProgressDlg.h"

#include <algorithm>

#include "installer/setup/GameRegistration.h"
#include "installer/setup/SetupServices.h"
#include "installer/setup/SetupTexts.h"
#include "platform/log/Log.h"

namespace installer::setup {

namespace {

namespace stdfs = std::filesystem;
using platform::ui::ControlKind;

// Copies a folder tree behind a progress bar and deletes one for the uninstallation. Opening the
// dialog counts the source's entries and starts the timer; the first tick then does the whole copy
// in one call, registers the game if nothing failed and closes the dialog. Source, destination and
// language must therefore be set before it opens. Both the copy and the listing walk through
// FolderEntries, and the deletion refills the shared entry list between its two passes.
const platform::ui::PageTemplate kCopyTemplate{"",
                                               156,
                                               87,
                                               {{kIdCopyMessage, ControlKind::kStaticText, "", {24, 21, 108, 24}},
                                                {kIdCopyProgress, ControlKind::kProgressBar, "", {24, 56, 108, 9}}}};

// A folder's entries by name; a symbolic link counts as a file.
struct TreeEntry {
  stdfs::path path;
  bool isFolder = false;
};

// The whole folder is read before the caller changes anything, so no open iterator sees files come
// or go. A folder that cannot be read gives an empty list, not a failure.
std::vector<TreeEntry> FolderEntries(const stdfs::path& folder) {
  std::vector<TreeEntry> entries;
  std::error_code error;
  for (stdfs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    entries.push_back({it->path(), it->symlink_status(error).type() == stdfs::file_type::directory});
  // Directory iteration has no defined order; sorting makes each walk repeatable.
  std::sort(entries.begin(), entries.end(), [](const TreeEntry& a, const TreeEntry& b) { return a.path < b.path; });
  return entries;
}

// Links are skipped because changing permissions follows them and would alter a file outside the
// tree. Errors are dropped.
void MakeWritable(const stdfs::path& path) {
  std::error_code error;
  if (stdfs::symlink_status(path, error).type() != stdfs::file_type::symlink)
    stdfs::permissions(path, stdfs::perms::owner_write, stdfs::perm_options::add, error);
}

}  // namespace

CCopyProgressDlg::CCopyProgressDlg(SetupServices& services, RegistryStore store, InstallPlaces places)
    : DialogPage(kCopyTemplate), m_services(services), m_store(std::move(store)), m_places(std::move(places)) {}

void CCopyProgressDlg::ListTree(const stdfs::path& folder) {
  for (const TreeEntry& entry : FolderEntries(folder)) {
    // The folder goes in before its contents; DeleteTree relies on this order when it walks the
    // list backwards.
    m_entries.push_back(entry.path);
    if (entry.isFolder) ListTree(entry.path);
  }
}

void CCopyProgressDlg::CountTree(const stdfs::path& folder) {
  ListTree(folder);
  // ListTree appends, so the count is right only when the list was empty before.
  m_count = m_entries.size();
}

void CCopyProgressDlg::CopyTree(const stdfs::path& source, const stdfs::path& destination) {
  for (const TreeEntry& entry : FolderEntries(source)) {
    const stdfs::path target = destination / entry.path.filename();
    std::error_code error;
    if (entry.isFolder) {
      stdfs::create_directory(target, error);
      // An existing folder is no error for create_directory. The second test catches a name that
      // is taken by something other than a folder.
      if (error || !stdfs::is_directory(target)) m_copyFailed = true;
      CopyTree(entry.path, target);
      continue;
    }
    // Overwriting opens the old file for writing, which a read-only file would refuse.
    if (stdfs::exists(target, error)) MakeWritable(target);
    if (!stdfs::copy_file(entry.path, target, stdfs::copy_options::overwrite_existing, error)) {
      platform::Log("setup", "cannot copy %s: %s", entry.path.c_str(), error.message().c_str());
      m_copyFailed = true;
    }
    // Failed files advance the bar as well.
    ++Controls()[kIdCopyProgress].slider.position;
  }
}

bool CCopyProgressDlg::DeleteTree(bool ask) {
  if (ask && !m_services.AskYesNo(std::string(kUninstallQuestionHead.In(m_language)) + m_destination.string() +
                                  kUninstallQuestionTail.In(m_language)))
    return false;
  std::error_code error;
  // A destination that is a symbolic link is removed as the link: what it leads to is no part of
  // the tree.
  if (stdfs::symlink_status(m_destination, error).type() == stdfs::file_type::symlink) {
    stdfs::remove(m_destination, error);
    return true;
  }
  m_entries.clear();
  ListTree(m_destination);
  // Read-only folders are made writable too, so that their contents can go.
  for (const stdfs::path& entry : m_entries) {
    // Removing a file needs write permission on its folder. Folders precede their contents in the
    // list, so each one is writable by the time its files are removed.
    MakeWritable(entry);
    if (stdfs::symlink_status(entry, error).type() != stdfs::file_type::directory) stdfs::remove(entry, error);
  }
  m_entries.clear();
  // The second listing holds what the first pass left, mainly the folders.
  ListTree(m_destination);
  // Backwards, contents go before their folder: "a", "a/b" is removed as "a/b", then "a". This
  // matters because remove takes only empty folders.
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) stdfs::remove(*it, error);
  m_entries.clear();
  stdfs::remove(m_destination, error);
  return true;
}

std::string CCopyProgressDlg::Caption() const { return kCopyTitle.In(m_language); }

void CCopyProgressDlg::OnInitDialog() {
  CountTree(m_source);
  Controls()[kIdCopyProgress].slider = {0, static_cast<int>(m_count), 0};
  // Switches TickPeriodMs from 0 to 500, which brings the one tick.
  m_timerRunning = true;
  Controls()[kIdCopyMessage].text = kCopyMessage.In(m_language);
  // Only the count is needed from here on, and a later ListTree must start from an empty list.
  m_entries.clear();
}

void CCopyProgressDlg::OnTick() {
  m_copyFailed = false;
  CopyTree(m_source, m_destination);
  // A partly copied game is never registered.
  if (!m_copyFailed) RegisterGame(m_store, m_destination, m_places);
  // Stopped before the dialog ends, so that no further tick can start the copy again.
  m_timerRunning = false;
  EndDialog(0);
}

}  // namespace installer::setup
