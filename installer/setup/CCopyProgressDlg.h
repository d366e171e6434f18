// CCopyProgressDlg: the copy progress dialog: it lists, counts and copies a folder tree with a
// progress bar, registers the game after the copy, and deletes a tree for the uninstallation.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "installer/common/InstallPlaces.h"
#include "installer/common/RegistryEntries.h"
#include "platform/ui/DialogPage.h"

namespace installer::setup {

class SetupServices;

// Control ids of the dialog: the message text and the progress bar.
inline constexpr int kIdCopyMessage = 1014;
inline constexpr int kIdCopyProgress = 1012;

// Dialog 154. Its first tick, 500 ms after opening, copies the source tree into the destination,
// registers the game when every file was copied, and ends the dialog with 0. Symbolic links are
// copied as the files they lead to, and never entered as folders, so a link loop cannot trap the
// walk. One thread.
class CCopyProgressDlg final : public platform::ui::DialogPage {
 public:
  CCopyProgressDlg(SetupServices& services, RegistryStore store, InstallPlaces places);

  void SetSource(const std::filesystem::path& folder) { m_source = folder; }
  void SetDestination(const std::filesystem::path& folder) { m_destination = folder; }
  // 1 French, 0 English.
  void SetLanguage(int32_t language) { m_language = language; }

  // Appends every file and folder below `folder` to the entry list as full paths, each folder
  // before its contents, by name within a folder.
  void ListTree(const std::filesystem::path& folder);
  // ListTree, then the count is the number of entries.
  void CountTree(const std::filesystem::path& folder);
  // Copies the tree below `source` into `destination`, making its folders, replacing files (read-
  // only ones too) and advancing the bar by one per file. Copies keep their source's permissions.
  void CopyTree(const std::filesystem::path& source, const std::filesystem::path& destination);
  // Deletes the destination's tree after asking (when `ask`): false when the user answered No.
  // A destination that is a symbolic link loses only the link. Single failures are ignored.
  bool DeleteTree(bool ask);

  // Whether some file or folder of the last CopyTree could not be copied.
  bool CopyFailed() const { return m_copyFailed; }
  size_t Count() const { return m_count; }
  const std::vector<std::filesystem::path>& Entries() const { return m_entries; }

  std::string Caption() const override;
  void OnInitDialog() override;
  int TickPeriodMs() const override { return m_timerRunning ? kTimerPeriodMs : 0; }
  void OnTick() override;

 private:
  static constexpr int kTimerPeriodMs = 500;

  SetupServices& m_services;
  RegistryStore m_store;
  InstallPlaces m_places;
  std::vector<std::filesystem::path> m_entries;
  std::filesystem::path m_source;
  std::filesystem::path m_destination;
  int32_t m_language = 0;
  size_t m_count = 0;
  bool m_timerRunning = false;
  bool m_copyFailed = false;
};

}  // namespace installer::setup
