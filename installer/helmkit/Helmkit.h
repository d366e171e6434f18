// Helmkit: the plug-in installer's run: its option and dialog flow, the product key and module
// key, the extracted files and its copy of itself, the scanning worker, and the clean-up after an
// uninstallation or a failed or cancelled installation.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "installer/common/InstallPlaces.h"
#include "installer/common/RegistryEntries.h"
#include "installer/helmkit/BrowserScan.h"
#include "installer/helmkit/HelmkitOptions.h"
#include "installer/helmkit/HelmkitUi.h"

namespace installer::helmkit {

// The progress dialog's result codes.
enum ResultCode : int {
  kResultSuccess = 0,
  kResultRegistryFailure = 1,
  kResultCancelled = 2,
  kResultResourceFailure = 3,
  kResultNoBrowser = 4,
};

// One run. The user-interface thread calls everything; the worker only scans and posts. The
// clean-up removes only what this run made of the plug-in folder (the extracted files, the "bin"
// folder and the folder itself when this run created them or they are left empty), never other
// contents of a folder that existed before.
class Helmkit {
 public:
  Helmkit(HelmkitUi& ui, RegistryStore store, InstallPlaces places, std::filesystem::path ownProgram,
          std::vector<std::filesystem::path> scanRoots);
  ~Helmkit();
  Helmkit(const Helmkit&) = delete;
  Helmkit& operator=(const Helmkit&) = delete;

  // The whole run for `commandLine` (the arguments joined by blanks); the exit status: 0 after a
  // successful installation or uninstallation or when the user keeps the browsers open, else 1.
  int Run(std::string_view commandLine);

  const HelmkitOptions& Options() const { return m_options; }
  HelmkitOptions& Options() { return m_options; }

  // Writes key B (the folder, "Pilot" 1002) and key C, deletes modules marked "Plugin", clears the
  // browsers' old plug-in keys, and creates the folder's "bin"; false when key B or C cannot be made.
  [[nodiscard]] bool RegisterPlugin(const std::filesystem::path& folder);
  // Extracts the plug-in and the dummy into the folder, copies this program into the Windows
  // folder and starts the worker, which reports to `post`; false (after its box) on a failure.
  [[nodiscard]] bool StartInstall(std::function<void(int)> post);
  [[nodiscard]] bool StartUninstall(std::function<void(int)> post);
  // Stops a running worker and waits for it; then the clean-up when `cleanUp`.
  void StopWorker(bool cleanUp);
  void Cleanup();

  // Writes a resource to a new file; false (after its box) when the file cannot be made.
  bool ExtractResource(std::span<const uint8_t> resource, const std::filesystem::path& file);
  // The internet shortcut: four lines ending in CR LF; nothing when the file cannot be written.
  static void WriteUrlShortcut(const std::filesystem::path& file, const std::string& address, int iconIndex,
                               const std::filesystem::path& iconFile);

  HelmkitUi& Ui() { return m_ui; }
  const std::filesystem::path& CopyPath() const { return m_copyPath; }

 private:
  int RunInstall(std::string_view commandLine);
  int RunUninstall();
  [[nodiscard]] bool StartWorker(ScanMode mode, std::function<void(int)> post);
  void DeleteMarkedModules();
  void RemoveOwnFolders(const std::filesystem::path& folder);

  HelmkitUi& m_ui;
  RegistryStore m_store;
  InstallPlaces m_places;
  std::filesystem::path m_ownProgram;
  std::vector<std::filesystem::path> m_scanRoots;
  HelmkitOptions m_options;
  std::filesystem::path m_copyPath;
  std::filesystem::path m_installationFolder;
  ScanShared m_shared;
  std::thread m_worker;
  // What this run made: the installation folder and its "bin".
  bool m_madeFolder = false;
  bool m_madeBin = false;
};

}  // namespace installer::helmkit
