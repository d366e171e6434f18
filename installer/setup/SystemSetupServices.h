// SystemSetupServices: setup's services on the desktop: message boxes, the toolkit's folder
// chooser and dialog view, xdg-open, program launch, and the immediate end of the process.
#pragma once

#include "installer/setup/SetupServices.h"

namespace installer::setup {

// The display must be open (OpenDialogDisplay) before a folder or a dialog is shown.
class SystemSetupServices final : public SetupServices {
 public:
  void Tell(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  std::optional<std::filesystem::path> ChooseFolder(int32_t language) override;
  void RunCopyProgress(CCopyProgressDlg& dialog) override;
  bool OpenDocument(const std::filesystem::path& file, const std::filesystem::path& workingFolder) override;
  bool OpenWebAddress(const std::string& url) override;
  bool Start(const platform::os::LaunchRequest& request) override;
  void Quit() override;
};

}  // namespace installer::setup
