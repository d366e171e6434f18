// CInstallDialog: the texts, the shown controls and the options they switch.
#include "installer/helmkit/CInstallDialog.h"

#include "installer/helmkit/Helmkit.h"
#include "installer/helmkit/HelmkitTexts.h"

namespace installer::helmkit {

namespace {

using platform::ui::ControlKind;

// The folder's text is cut to this many characters.
constexpr size_t kMaxFolderCharacters = 260;

// The captions stay empty here because OnInitDialog fills them from the text table; only "..." is
// fixed.
const platform::ui::PageTemplate kInstallTemplate{"",
                                                  282,
                                                  95,
                                                  {{kIdInstallButton, ControlKind::kPushButton, "", {93, 75, 50, 14}},
                                                   {kIdCancelButton, ControlKind::kPushButton, "", {158, 75, 50, 14}},
                                                   {kIdFolderLabel, ControlKind::kStaticText, "", {5, 15, 76, 8}},
                                                   {kIdFolder, ControlKind::kEditText, "", {85, 11, 165, 14}},
                                                   {kIdShortcutBox, ControlKind::kCheckBox, "", {5, 35, 177, 10}},
                                                   {kIdWebSiteBox, ControlKind::kCheckBox, "", {5, 49, 169, 10}},
                                                   {kIdBrowse, ControlKind::kPushButton, "...", {255, 11, 20, 15}}}};

}  // namespace

CInstallDialog::CInstallDialog(Helmkit& helmkit) : DialogPage(kInstallTemplate), m_helmkit(helmkit) {}

std::string CInstallDialog::Caption() const { return Text(kTextInstallCaption); }

void CInstallDialog::OnInitDialog() {
  HelmkitOptions& options = m_helmkit.Options();
  Controls()[kIdInstallButton].text = Text(kTextInstall);
  Controls()[kIdCancelButton].text = Text(kTextCancel);
  Controls()[kIdFolderLabel].text = Text(kTextFolderLabel);
  Controls()[kIdShortcutBox].text = Text(kTextShortcutOption);
  Controls()[kIdWebSiteBox].text = Text(kTextWebSiteOption);
  Controls()[kIdFolder].text = options.installationFolder;
  // A folder from the command line can still be edited in the text field, but the browse button is
  // hidden.
  Controls()[kIdBrowse].visible = !options.folderGiven;
  // Visibility has to be read before the next line replaces kAsk. With the order swapped, the box
  // would never appear.
  Controls()[kIdShortcutBox].visible = options.shortcut == kAsk;
  // From here on the option is a plain 0 or 1, which OnClicked can flip and RunInstall can compare
  // with 1. An option already decided on the command line keeps its value behind a hidden box.
  if (options.shortcut == kAsk) options.shortcut = 0;
  Controls()[kIdWebSiteBox].visible = options.webSite == kAsk;
  if (options.webSite == kAsk) options.webSite = 0;
}

void CInstallDialog::OnClicked(int id) {
  HelmkitOptions& options = m_helmkit.Options();
  switch (id) {
    // The option itself is flipped, without asking the control for its state: 0 becomes 1 on the
    // first click and 0 again on the second.
    case kIdShortcutBox: options.shortcut = options.shortcut == 0 ? 1 : 0; break;
    case kIdWebSiteBox: options.webSite = options.webSite == 0 ? 1 : 0; break;
    case kIdBrowse:
      // Without a choice the text stays as it was. A chosen folder gets the pilot folder's name
      // appended, just as RunInstall builds the default folder.
      if (const auto chosen = m_helmkit.Ui().BrowseFolder())
        Controls()[kIdFolder].text = (*chosen / Text(kTextPilotFolder)).string();
      break;
    case kIdInstallButton:
      // The edited text reaches the options only here, so leaving by Cancel keeps the earlier
      // folder. The cut counts bytes of the string.
      options.installationFolder = Controls()[kIdFolder].text.substr(0, kMaxFolderCharacters);
      EndDialog(kIdInstallButton);
      break;
    case kIdCancelButton: EndDialog(kIdCancelButton); break;
    default: break;
  }
}

}  // namespace installer::helmkit
