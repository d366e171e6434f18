// CLauncherDlg: the dialog's template, its opening, the installed state, the languages and the
// buttons that start something.
#include "installer/setup/CLauncherDlg.h"

#include <cstdlib>

#include "installer/common/ProductNames.h"
#include "installer/setup/GameRegistration.h"
#include "installer/setup/SetupTexts.h"

namespace installer::setup {

namespace {

namespace stdfs = std::filesystem;
using platform::ui::ControlKind;

// The banner picture's stand-in text.
constexpr std::string_view kBannerText = "Quarnel";

// The button texts are empty because SetLanguage fills them in when the dialog opens. A new button
// needs a row there and a case in OnClicked.
const platform::ui::PageTemplate kLauncherTemplate{
    "",
    187,
    330,
    {{platform::ui::kNoControlId, ControlKind::kPicture, kBannerText, {9, 7, 166, 53}},
     {kIdInstall, ControlKind::kPushButton, "", {28, 71, 130, 21}},
     {kId3DSetup, ControlKind::kPushButton, "", {28, 99, 130, 21}},
     {kIdPlay, ControlKind::kPushButton, "", {28, 127, 130, 21}},
     {kIdOnline, ControlKind::kPushButton, "", {28, 155, 130, 21}},
     {kIdReadMe, ControlKind::kPushButton, "", {28, 183, 130, 21}},
     {kIdUninstall, ControlKind::kPushButton, "", {28, 211, 130, 21}},
     {kIdQuit, ControlKind::kPushButton, "", {28, 267, 130, 21}},
     {kIdFrench, ControlKind::kPushLikeRadio, "", {28, 301, 51, 15}, true},
     {kIdEnglish, ControlKind::kPushLikeRadio, "", {107, 301, 51, 15}}}};

// The language of the user's locale: the first of LC_ALL, LC_MESSAGES and LANG that is set.
bool UserPrefersFrench() {
  // The order is the POSIX precedence for message language.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first non-empty variable decides alone, even against French: LC_ALL=en_US with
    // LANG=fr_FR gives English. An empty variable counts as unset, and "fr_FR.UTF-8" and "fr_CA"
    // both match.
    if (value != nullptr && *value != '\0') return std::string_view(value).starts_with("fr");
  }
  return false;
}

}  // namespace

// The services are held by reference and must outlive the dialog. The registry is first read in
// OnInitDialog, not here.
CLauncherDlg::CLauncherDlg(SetupServices& services, RegistryStore store, InstallPlaces places, stdfs::path setupFolder)
    : DialogPage(kLauncherTemplate),
      m_services(services),
      m_store(std::move(store)),
      m_places(std::move(places)),
      m_setupFolder(std::move(setupFolder)) {}

void CLauncherDlg::OnInitDialog() {
  // The language is settled first, so that anything the later steps show can use it.
  ChooseLanguage();
  ReadFolders();
  // False means that setup has already been ended, so the buttons are left alone.
  if (!CheckPreviousRelease()) return;
  RefreshButtons();
}

std::string CLauncherDlg::Caption() const { return kLauncherTitle.In(m_language); }

void CLauncherDlg::ChooseLanguage() {
  // Without a game key there is no stored choice, and the user's locale decides.
  if (m_store.OpenKey(kMachine, kGameKey) != platform::registry::Status::Ok) {
    if (UserPrefersFrench())
      SetFrench();
    else
      SetEnglish();
    return;
  }
  // Once the key exists the locale is no longer asked: a missing LANG value, or any other than
  // "FR", gives English.
  if (ReadText(m_store, kGameKey, "LANG", kLanguageBytes) == "FR")
    SetFrench();
  else
    SetEnglish();
}

void CLauncherDlg::ReadFolders() {
  m_programsFolder = m_places.programs;
  const std::optional<std::string> folder = ReadText(m_store, kGameKey, "CurrentDirectory");
  const std::optional<std::string> file = ReadText(m_store, kGameKey, "File");
  // Both values must be present and non-empty. "/games/demo" and "game" give the program
  // "/games/demo/game"; otherwise both paths are cleared together, which is the state Play tests
  // for.
  if (folder && file && !folder->empty() && !file->empty()) {
    m_installFolder = *folder;
    m_gameProgramPath = stdfs::path(*folder) / *file;
  } else {
    m_installFolder.clear();
    m_gameProgramPath.clear();
  }
}

// Only the presence of the value counts, not its content.
bool CLauncherDlg::IsInstalled() const { return ReadText(m_store, kGameKey, "Guid").has_value(); }

void CLauncherDlg::RefreshButtons() {
  // Read afresh on each call, so the 2-second tick also shows an installation or removal made by
  // another process.
  const bool installed = IsInstalled();
  Controls()[kIdInstall].enabled = !installed;
  for (const int id : {kIdUninstall, kIdPlay, kId3DSetup, kIdOnline}) Controls()[id].enabled = installed;
}

// The one place where the language changes, at opening as well as on a click. The field is set
// first because Caption reads it whenever it is asked, which is why no title is set here.
void CLauncherDlg::SetLanguage(int32_t language) {
  m_language = language;
  Controls().CheckRadio(language == kFrench ? kIdFrench : kIdEnglish);
  const std::pair<int, const BilingualText*> texts[] = {
      {kIdPlay, &kPlayText},           {kIdFrench, &kFrenchText},   {kIdEnglish, &kEnglishText},
      {kIdOnline, &kOnlineText},       {kIdReadMe, &kReadMeText},   {kIdInstall, &kInstallText},
      {kIdUninstall, &kUninstallText}, {kId3DSetup, &k3DSetupText}, {kIdQuit, &kQuitText}};
  for (const auto& [id, text] : texts) Controls()[id].text = text->In(language);
  Controls().RequestRedraw();
  // Stores the value ChooseLanguage compares with at the next start. As opening comes through here
  // too, a language taken from the locale is written back at once.
  WriteLanguage(m_store, language == kFrench ? "FR" : "EN");
}

void CLauncherDlg::SetFrench() { SetLanguage(kFrench); }

void CLauncherDlg::SetEnglish() { SetLanguage(kEnglish); }

void CLauncherDlg::OnClicked(int id) {
  switch (id) {
    case kIdInstall: OnInstall(); break;
    case kId3DSetup: Setup3D(); break;
    case kIdPlay: Play(); break;
    case kIdReadMe: ReadMe(); break;
    case kIdOnline: OnlinePlay(); break;
    case kIdUninstall: OnUninstall(); break;
    case kIdFrench: SetFrench(); break;
    case kIdEnglish: SetEnglish(); break;
    case kIdQuit: OnQuit(); break;
    // Ids without an action are ignored.
    default: break;
  }
}

void CLauncherDlg::Play() {
  // The button follows "Guid" alone, so it can be enabled while the folder or file value is
  // missing; the click then does nothing.
  if (m_gameProgramPath.empty() || m_installFolder.empty()) return;
  m_services.Start({m_gameProgramPath.string(), {}, {}, m_installFolder.string()});
  OnQuit();
}

// The file is taken from the installation medium, so the button works before anything is
// installed.
void CLauncherDlg::ReadMe() { m_services.OpenDocument(m_setupFolder / kReadMeFile.In(m_language), m_setupFolder); }

void CLauncherDlg::OnlinePlay() {
  // The query part depends on the language, so the site is opened for the one chosen in the
  // dialog.
  m_services.OpenWebAddress(std::string(kProductWebSite) + kOnlineQuery.In(m_language));
}

}  // namespace installer::setup
