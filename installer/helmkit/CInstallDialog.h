// CInstallDialog: Helmkit's install dialog: the installation folder, the "..." browser and the
// two check boxes for the options left to the user.
#pragma once

#include <string>

#include "platform/ui/DialogPage.h"

namespace installer::helmkit {

class Helmkit;

// Control ids of dialog 104.
inline constexpr int kIdInstallButton = 1;
inline constexpr int kIdCancelButton = 2;
inline constexpr int kIdFolder = 1001;
inline constexpr int kIdShortcutBox = 1002;
inline constexpr int kIdWebSiteBox = 1003;
inline constexpr int kIdBrowse = 1004;
inline constexpr int kIdFolderLabel = 1006;

// Dialog 104 over the run's options: Install takes the folder and ends with 1, Cancel (or the
// close box) ends with 2 and changes nothing.
class CInstallDialog final : public platform::ui::DialogPage {
 public:
  explicit CInstallDialog(Helmkit& helmkit);

  void OnInitDialog() override;
  std::string Caption() const override;
  // Whether the dialog ended with Install.
  bool Installed() const { return Result() == kIdInstallButton; }

 protected:
  void OnClicked(int id) override;

 private:
  Helmkit& m_helmkit;
};

}  // namespace installer::helmkit
