// SystemHelmkitUi: Helmkit's desktop: the browser searches, message boxes, the dialog views, the
// toolkit's folder browser and xdg-open.
#pragma once

#include "installer/helmkit/HelmkitUi.h"

namespace installer::helmkit {

// The dialogs need the display open (OpenDialogDisplay).
class SystemHelmkitUi final : public HelmkitUi {
 public:
  bool CloseBrowsers(bool probe) override;
  bool AskOkCancel(const std::string& text, const std::string& caption) override;
  void Show(const std::string& text, const std::string& caption, BoxIcon icon) override;
  void RunInstallDialog(CInstallDialog& dialog) override;
  void RunProgressDialog(CProgressDialog& dialog) override;
  std::optional<std::filesystem::path> BrowseFolder() override;
  bool OpenUrl(const std::string& url) override;
};

}  // namespace installer::helmkit
