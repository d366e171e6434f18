// RecordingSetupServices: setup's services for tests: what setup shows and starts is recorded,
// its questions and folder dialogs are answered from queues, and the copy progress dialog runs
// tick after tick without a window.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "installer/setup/CCopyProgressDlg.h"
#include "installer/setup/SetupServices.h"

namespace test_support {

class RecordingSetupServices final : public installer::setup::SetupServices {
 public:
  void Tell(const std::string& text) override { told.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    asked.push_back(text);
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::optional<std::filesystem::path> ChooseFolder(int32_t language) override {
    ++folderDialogs;
    if (folders.empty()) return std::nullopt;
    const std::optional<std::filesystem::path> folder = folders.front();
    folders.pop_front();
    return folder;
  }
  // Runs the dialog as its view would, tick after tick until it ends.
  void RunCopyProgress(installer::setup::CCopyProgressDlg& dialog) override {
    dialog.OnInitDialog();
    while (!dialog.Result()) dialog.OnTick();
  }
  bool OpenDocument(const std::filesystem::path& file, const std::filesystem::path& workingFolder) override {
    opened.push_back(file.string());
    return true;
  }
  bool OpenWebAddress(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  bool Start(const platform::os::LaunchRequest& request) override {
    started.push_back(request);
    return true;
  }
  void Quit() override { ++quits; }

  std::vector<std::string> told;
  std::vector<std::string> asked;
  std::deque<bool> answers;                                  // Yes when empty
  std::deque<std::optional<std::filesystem::path>> folders;  // cancelled when empty
  int folderDialogs = 0;
  std::vector<std::string> opened;
  std::vector<platform::os::LaunchRequest> started;
  int quits = 0;
};

}  // namespace test_support
