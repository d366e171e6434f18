// SystemSetupServices: the platform's boxes, views, shell and processes.
#include "installer/setup/SystemSetupServices.h"

#include <cstdlib>

#include "installer/setup/CCopyProgressDlg.h"
#include "installer/setup/SetupTexts.h"
#include "platform/log/Log.h"
#include "platform/shell/Shell.h"
#include "platform/ui/DialogView.h"
#include "platform/ui/FolderChooser.h"
#include "platform/window/MessageBox.h"

namespace installer::setup {

// Carries out the launcher's requests by handing them to the platform layer, keeping no state
// between calls. Boxes and dialogs hold the caller until answered, whereas started programs run on
// by themselves.
void SystemSetupServices::Tell(const std::string& text) {
  platform::AskMessageBox("", text, platform::MessageButtons::kOk);
}

bool SystemSetupServices::AskYesNo(const std::string& text) {
  // Every answer but Yes counts as a refusal.
  return platform::AskMessageBox("", text, platform::MessageButtons::kYesNo) == platform::MessageAnswer::kYes;
}

std::optional<std::filesystem::path> SystemSetupServices::ChooseFolder(int32_t language) {
  std::error_code error;
  // The chooser is given the current folder; if that cannot be determined, the error is swallowed
  // and the path is empty.
  return platform::ui::ChooseFolder({kFolderTitle.In(language), kFolderOk.In(language), kFolderCancel.In(language)},
                                    std::filesystem::current_path(error));
}

void SystemSetupServices::RunCopyProgress(CCopyProgressDlg& dialog) {
  // The view works on the caller's dialog object, so OnInstall can ask it for CopyFailed
  // afterwards.
  platform::ui::DialogView view(dialog);
  view.RunModal();
}

bool SystemSetupServices::OpenDocument(const std::filesystem::path& file, const std::filesystem::path& workingFolder) {
  return platform::shell::OpenDocument(file, workingFolder);
}

bool SystemSetupServices::OpenWebAddress(const std::string& url) { return platform::shell::OpenWebAddress(url); }

bool SystemSetupServices::Start(const platform::os::LaunchRequest& request) {
  std::string error;
  const std::optional<pid_t> pid = platform::os::LaunchProcess(request, &error);
  if (!pid) {
    platform::Log("setup", "%s", error.c_str());
    return false;
  }
  // Nobody waits for the child here, so it is handed over for reaping; an ended child would
  // otherwise remain a zombie while setup runs.
  platform::os::ReapWhenEnded(*pid);
  return true;
}

// Skips destructors, exit handlers and the flushing of buffered streams.
void SystemSetupServices::Quit() { std::_Exit(0); }

}  // namespace installer::setup
