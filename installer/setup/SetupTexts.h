// SetupTexts: every text setup shows, in English and in French.
#pragma once

#include <cstdint>

namespace installer::setup {

// The launcher's language field: 1 French, 0 English.
enum Language : int32_t { kEnglish = 0, kFrench = 1 };

// Holds pointers to string literals, which live as long as the program, so nothing is owned or
// freed and the constants below need no construction at run time.
struct BilingualText {
  const char* english;
  const char* french;

  // Any value other than 1 gives English: 0 does, and so would 7, so an unexpected language number
  // still yields a text.
  const char* In(int32_t language) const { return language == kFrench ? french : english; }
};

// The launcher's title and buttons.
inline constexpr BilingualText kLauncherTitle{"Quarnel Settings", "Configuration de Quarnel"};
inline constexpr BilingualText kPlayText{"Single Player", "Monojoueur"};
// Both language names read the same in either language, so a user can find their own whichever is
// active.
inline constexpr BilingualText kFrenchText{"Français", "Français"};
inline constexpr BilingualText kEnglishText{"English", "English"};
inline constexpr BilingualText kOnlineText{"Play online", "Jouer en ligne"};
inline constexpr BilingualText kReadMeText{"Readme file", "Lire le fichier d'informations"};
inline constexpr BilingualText kInstallText{"Install Quarnel", "Installer Quarnel"};
inline constexpr BilingualText kUninstallText{"Uninstall Quarnel", "Désinstaller Quarnel"};
inline constexpr BilingualText k3DSetupText{"3D Setup", "Configuration 3D"};
inline constexpr BilingualText kQuitText{"Quit", "Quitter"};

// The read-me file of each language and the online page's language query.
inline constexpr BilingualText kReadMeFile{"README_UK.TXT", "README_FR.TXT"};
// The page is the same for both; only the lang value differs, "us" standing for English.
inline constexpr BilingualText kOnlineQuery{"online.asp?lang=us", "online.asp?lang=fr"};

// Installation.
inline constexpr BilingualText kCannotInstallHere{"You cannot install here !", "Vous ne pouvez pas installer ici !"};
// AskInstallFolder joins head, chosen folder and tail. The folder loses its trailing separator
// first, as the tail brings its own: "/games/" is shown as "/games/Quarnel", and the root as
// "/Quarnel".
inline constexpr BilingualText kInstallQuestionHead{"You're going to install in: ", "Voulez-vous installer dans: "};
// The folder name here must match kGameFolderName in CLauncherDlg_install.cpp, or the question
// names another folder than the one created.
inline constexpr BilingualText kInstallQuestionTail{"/Quarnel\nIs that ok ?", "/Quarnel?"};
// Shown when the game's key cannot be created or a trial value cannot be written to it; setup then
// quits.
inline constexpr BilingualText kNeedAdminRights{"You need administrator rights to install Quarnel",
                                                "Vous devez avoir les droits d'administrateur pour installer Quarnel"};
// After this box OnInstall returns without quitting, before the lobby launcher and the program
// group are set up.
inline constexpr BilingualText kCopyFailed{
    "Some files could not be copied: Quarnel is not correctly installed.",
    "Certains fichiers n'ont pas pu être copiés : Quarnel n'est pas correctement installé."};
inline constexpr BilingualText kFolderTitle{"Choose installation folder", "Choisissez un repertoire d'installation"};
inline constexpr BilingualText kFolderOk{"Install here", "Installer ici"};
inline constexpr BilingualText kFolderCancel{"Cancel", "Annuler"};
inline constexpr BilingualText kCopyMessage{"Please wait while Quarnel is being installed",
                                            "Veuillez patienter pendant l'installation de Quarnel"};
inline constexpr BilingualText kCopyTitle{"Installation progress", "Installation"};

// Uninstallation.
inline constexpr BilingualText kUninstallQuestionHead{
    "Are you sure you want to uninstall Quarnel ? All files in the folder ",
    "Etes-vous sûr de vouloir désinstaller Quarnel ? Tous les fichiers du dossier "};
// The head ends with a space and this tail starts with one, so a folder name fits between them
// without added spacing.
inline constexpr BilingualText kUninstallQuestionTail{" will be deleted !!!", " seront effacés !!!"};
// Answering No quits setup. Yes starts the earlier release's own uninstaller if it has an entry,
// and otherwise removes the folders, groups and keys directly.
inline constexpr BilingualText kPreviousRelease{
    "You have a previous release of Quarnel Demo installed. Do you wish to uninstall it ?",
    "Vous avez une ancienne version de Quarnel Demo installée. Voulez-vous la désinstaller ?"};

}  // namespace installer::setup
