// SystemHelmkitUi: the platform's views, boxes, shell and window searches.
#include "installer/helmkit/SystemHelmkitUi.h"

#include "installer/helmkit/BrowserClosing.h"
#include "installer/helmkit/CInstallDialog.h"
#include "installer/helmkit/CProgressDialog.h"
#include "installer/helmkit/HelmkitTexts.h"
#include "platform/shell/Shell.h"
#include "platform/ui/DialogView.h"
#include "platform/ui/FolderChooser.h"
#include "platform/window/MessageBox.h"

namespace installer::helmkit {

namespace {

// Carries out Helmkit's desktop requests by turning each into one platform call and its answer
// into a plain bool, path or nothing. The class holds no state, so calls depend on each other only
// through the desktop itself.
constexpr const char* kBrowseTitle = "Choisissez le répertoire d'installation du pilot";

// The switch has no default, so a compiler can warn when BoxIcon gains a value that is not mapped
// here.
platform::MessageIcon IconOf(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kInformation: return platform::MessageIcon::kInformation;
    case BoxIcon::kError: return platform::MessageIcon::kError;
    case BoxIcon::kNone: break;
  }
  return platform::MessageIcon::kNone;
}

}  // namespace

// The helmkit:: prefix selects the free function. Unqualified, the name would find this member and
// call itself without end.
bool SystemHelmkitUi::CloseBrowsers(bool probe) { return helmkit::CloseBrowsers(probe); }

bool SystemHelmkitUi::AskOkCancel(const std::string& text, const std::string& caption) {
  // Anything but OK counts as a refusal.
  return platform::AskMessageBox(caption, text, platform::MessageButtons::kOkCancel,
                                 platform::MessageIcon::kInformation) == platform::MessageAnswer::kOk;
}

void SystemHelmkitUi::Show(const std::string& text, const std::string& caption, BoxIcon icon) {
  // The answer is dropped because the box has a single button.
  platform::AskMessageBox(caption, text, platform::MessageButtons::kOk, IconOf(icon));
}

void SystemHelmkitUi::RunInstallDialog(CInstallDialog& dialog) {
  // The view lives only for the modal run. The dialog stays the caller's, so its fields can still
  // be read afterwards.
  platform::ui::DialogView view(dialog);
  view.RunModal();
}

void SystemHelmkitUi::RunProgressDialog(CProgressDialog& dialog) {
  platform::ui::DialogView view(dialog);
  view.RunModal();
}

std::optional<std::filesystem::path> SystemHelmkitUi::BrowseFolder() {
  std::error_code error;
  // The browser starts in the current folder. With the error-code overload an unreadable current
  // folder gives an empty path instead of an exception.
  return platform::ui::ChooseFolder({kBrowseTitle, "OK", Text(kTextCancel)}, std::filesystem::current_path(error));
}

bool SystemHelmkitUi::OpenUrl(const std::string& url) { return platform::shell::OpenWebAddress(url); }

}  // namespace installer::helmkit
