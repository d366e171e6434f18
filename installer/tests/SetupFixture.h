// SetupFixture: setup's launcher over a temporary root: the registry store, the fixed places, the
// programs and desktop folders and an installation medium all in one temporary folder, with
// services that record what setup shows and starts and answer its questions from queues.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "installer/common/InstallPlaces.h"
#include "installer/common/RegistryEntries.h"
#include "installer/setup/CCopyProgressDlg.h"
#include "installer/setup/CLauncherDlg.h"
#include "installer/setup/SetupServices.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace installer_test {

namespace stdfs = std::filesystem;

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
  std::optional<stdfs::path> ChooseFolder(int32_t language) override {
    ++folderDialogs;
    if (folders.empty()) return std::nullopt;
    const std::optional<stdfs::path> folder = folders.front();
    folders.pop_front();
    return folder;
  }
  // Runs the dialog as its view would, tick after tick until it ends.
  void RunCopyProgress(installer::setup::CCopyProgressDlg& dialog) override {
    dialog.OnInitDialog();
    while (!dialog.Result()) dialog.OnTick();
  }
  bool OpenDocument(const stdfs::path& file, const stdfs::path& workingFolder) override {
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
  std::deque<bool> answers;                        // Yes when empty
  std::deque<std::optional<stdfs::path>> folders;  // cancelled when empty
  int folderDialogs = 0;
  std::vector<std::string> opened;
  std::vector<platform::os::LaunchRequest> started;
  int quits = 0;
};

class SetupFixture : public ::testing::Test {
 protected:
  SetupFixture() {
    places.root = temp / "root";
    places.programs = temp / "applications";
    places.desktop = temp / "Desktop";
    stdfs::create_directories(medium);
  }

  installer::setup::CLauncherDlg MakeLauncher() { return {services, store, places, medium}; }

  void WriteFile(const stdfs::path& file, const std::string& text) {
    stdfs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  std::optional<std::string> Read(std::string_view key, std::string_view name) const {
    return installer::ReadText(store, key, name);
  }
  // A product key below the applications key with its "Guid" and "Path".
  void RegisterProduct(const std::string& name, std::string_view guid, const std::string& path) {
    const std::string key = std::string(installer::kApplicationsKey) + "\\" + name;
    ASSERT_EQ(store.CreateKey(installer::kMachine, key), platform::registry::Status::Ok);
    ASSERT_EQ(installer::WriteText(store, key, "Guid", guid), platform::registry::Status::Ok);
    ASSERT_EQ(installer::WriteText(store, key, "Path", path), platform::registry::Status::Ok);
  }

  test_support::TempFolder temp;
  test_support::ScopedEnv registryVariable{"QUARNEL_REGISTRY", (temp / "registry").c_str()};
  installer::RegistryStore store{temp / "registry"};
  installer::InstallPlaces places;
  stdfs::path medium = temp / "medium";
  RecordingSetupServices services;
};

}  // namespace installer_test
