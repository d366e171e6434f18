// CLauncherDlg: setup's launcher dialog: install and uninstall, 3D setup, play, read-me, online
// play and the language toggles, with the installed state refreshed every 2 seconds.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "installer/common/InstallPlaces.h"
#include "installer/common/RegistryEntries.h"
#include "installer/setup/SetupServices.h"
#include "platform/ui/DialogPage.h"

namespace installer::setup {

// Control ids of dialog 102.
inline constexpr int kIdInstall = 1000;
inline constexpr int kId3DSetup = 1001;
inline constexpr int kIdPlay = 1002;
inline constexpr int kIdReadMe = 1003;
inline constexpr int kIdOnline = 1004;
inline constexpr int kIdUninstall = 1005;
inline constexpr int kIdFrench = 1007;
inline constexpr int kIdEnglish = 1008;
inline constexpr int kIdQuit = 1009;

// The fields and actions of dialog 102 as a plain class; its view is platform::ui::DialogView.
// Every effect outside the registry store and the files goes through SetupServices. The setup
// folder is the installation medium: the folder that holds setup and everything it installs.
// One thread; 3D setup changes the process's current folder for its run and puts it back.
class CLauncherDlg final : public platform::ui::DialogPage {
 public:
  CLauncherDlg(SetupServices& services, RegistryStore store, InstallPlaces places, std::filesystem::path setupFolder);

  // Opening: the language, the folders, the previous-release check, the buttons.
  void OnInitDialog() override;
  std::string Caption() const override;
  int TickPeriodMs() const override { return kRefreshPeriodMs; }
  void OnTick() override { RefreshButtons(); }

  // Installed (key A holds "Guid"): install off; uninstall, play, 3D setup and online on. Not
  // installed: the reverse. The other buttons stay on.
  void RefreshButtons();
  void SetFrench();
  void SetEnglish();

  void OnInstall();
  void OnUninstall();
  void Setup3D();
  void Play();
  void ReadMe();
  void OnlinePlay();
  void OnQuit() { m_services.Quit(); }

  // Returns after asking about an earlier release of the demo and removing it; false when setup
  // has been ended (the user declined, or the old uninstaller was started).
  bool CheckPreviousRelease();
  void RemoveGameFolders();
  void RemoveGroupsAndKeys();
  // Starts the earlier release's own uninstaller when it is registered; true when it was found
  // (setup has then been ended).
  bool RunOldUninstaller();

  int32_t Language() const { return m_language; }
  const std::filesystem::path& InstallFolder() const { return m_installFolder; }
  const std::filesystem::path& GameProgramPath() const { return m_gameProgramPath; }
  bool OtherEditionPresent() const { return m_otherEditionPresent; }

  // The 3D setup's render options, in the order they are added: number, required, selected.
  struct RenderOptionRequest {
    int32_t number;
    int32_t required;
    int32_t selected;
  };
  static const std::vector<RenderOptionRequest>& RenderOptionRequests();

 protected:
  void OnClicked(int id) override;

 private:
  static constexpr int kRefreshPeriodMs = 2000;

  void ChooseLanguage();
  void ReadFolders();
  void SetLanguage(int32_t language);
  bool IsInstalled() const;
  // Install steps: the admin check, the folder question loop, the plug-in and lobby launcher,
  // the program group.
  bool CheckAdminRights();
  std::optional<std::filesystem::path> AskInstallFolder();
  bool IsInsideSetupFolder(const std::filesystem::path& folder) const;
  void InstallLobbyLauncher();
  void CreateProgramGroup();
  // The product keys below the applications key, by name.
  std::vector<std::string> ProductKeys() const;

  SetupServices& m_services;
  RegistryStore m_store;
  InstallPlaces m_places;
  std::filesystem::path m_setupFolder;
  std::filesystem::path m_installFolder;
  std::filesystem::path m_gameProgramPath;
  std::filesystem::path m_programsFolder;
  int32_t m_language = 0;
  bool m_otherEditionPresent = false;
};

}  // namespace installer::setup
