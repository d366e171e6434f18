// SetupServices: what setup's launcher needs of the desktop and the process: message boxes, the
// folder chooser, the copy progress dialog, opening documents and web pages, starting programs and
// ending setup. The program's implementation is SystemSetupServices; tests record and answer.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/os/Process.h"

namespace installer::setup {

class CCopyProgressDlg;

class SetupServices {
 public:
  virtual ~SetupServices() = default;

  // A box with an OK button and an empty caption.
  virtual void Tell(const std::string& text) = 0;
  // A Yes/No box with an empty caption; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // The folder chooser with the texts of `language`: the chosen folder, or nullopt when cancelled.
  virtual std::optional<std::filesystem::path> ChooseFolder(int32_t language) = 0;
  // Runs the copy progress dialog modally until it ends itself.
  virtual void RunCopyProgress(CCopyProgressDlg& dialog) = 0;
  // Opens a document with the desktop's application for it, or a web address; false when nothing
  // could be started.
  virtual bool OpenDocument(const std::filesystem::path& file, const std::filesystem::path& workingFolder) = 0;
  virtual bool OpenWebAddress(const std::string& url) = 0;
  // Starts a program without waiting for it; false when it cannot be started.
  virtual bool Start(const platform::os::LaunchRequest& request) = 0;
  // Ends setup at once with exit status 0; nothing is closed or saved first. In the program it
  // does not return; callers return right after it all the same.
  virtual void Quit() = 0;
};

}  // namespace installer::setup
