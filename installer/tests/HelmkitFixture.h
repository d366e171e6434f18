// HelmkitFixture: a Helmkit run over a temporary root, scanning a fixture tree instead of the
// drives, with a desktop that records the boxes and answers the questions and dialogs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installer/helmkit/CInstallDialog.h"
#include "installer/helmkit/CProgressDialog.h"
#include "installer/helmkit/Helmkit.h"
#include "installer/helmkit/HelmkitUi.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace installer_test {

namespace stdfs = std::filesystem;

// Stands in for the desktop so that a Helmkit run needs no user. Answers come from public fields a
// test sets before the run, and what happened is recorded in others for checking afterwards. The
// fixture below hands this object to each run together with a store and folders under one
// temporary folder.
class RecordingHelmkitUi final : public installer::helmkit::HelmkitUi {
 public:
  struct Box {
    std::string text;
    std::string caption;
    installer::helmkit::BoxIcon icon;
  };

  bool CloseBrowsers(bool probe) override {
    closeCalls.push_back(probe);
    // The answer does not change after a closing call: the browser counts as running until the
    // test resets the field.
    return browserRunning;
  }
  bool AskOkCancel(const std::string& text, const std::string& caption) override {
    // The question has no icon of its own; it is recorded as information so that it shares one
    // ordered list with the plain boxes.
    boxes.push_back({text, caption, installer::helmkit::BoxIcon::kInformation});
    return agreeToClose;
  }
  void Show(const std::string& text, const std::string& caption, installer::helmkit::BoxIcon icon) override {
    boxes.push_back({text, caption, icon});
  }
  // Opens the dialog and clicks `installDialogClicks` in turn.
  void RunInstallDialog(installer::helmkit::CInstallDialog& dialog) override {
    dialog.OnInitDialog();
    installDialogShown = true;
    // Every listed click is delivered, even if an earlier one has already ended the dialog.
    for (const int id : installDialogClicks) dialog.Click(id);
  }
  // Opens the dialog and handles the worker's reports until it ends.
  void RunProgressDialog(installer::helmkit::CProgressDialog& dialog) override {
    dialog.OnInitDialog();
    // The limit keeps a silent worker from hanging the test run; a steady clock is unaffected by
    // changes of the system time.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!dialog.Result() && std::chrono::steady_clock::now() < giveUp) {
      // Waiting in slices of 100 ms lets the loop look at the limit again even when no report
      // arrives.
      if (dialog.WaitForPost(std::chrono::milliseconds(100))) dialog.HandlePosts();
    }
    // Marks the test as failed but does not abort it, so the run continues with a dialog that has
    // no result.
    if (!dialog.Result()) ADD_FAILURE() << "the worker never reported";
  }
  // Empty unless a test sets it, which answers as a cancelled chooser.
  std::optional<stdfs::path> BrowseFolder() override { return browsed; }
  bool OpenUrl(const std::string& url) override {
    openedUrls.push_back(url);
    return true;
  }

  bool browserRunning = false;
  bool agreeToClose = true;
  std::vector<bool> closeCalls;
  std::vector<Box> boxes;
  bool installDialogShown = false;
  // By default a single click on the install button.
  std::vector<int> installDialogClicks{installer::helmkit::kIdInstallButton};
  std::optional<stdfs::path> browsed;
  std::vector<std::string> openedUrls;
};

class HelmkitFixture : public ::testing::Test {
 protected:
  // The members are initialised before this body runs, so the paths used here are already set.
  HelmkitFixture() {
    places.root = temp / "root";
    places.programs = temp / "applications";
    places.desktop = temp / "Desktop";
    stdfs::create_directories(drive);
    std::ofstream(ownProgram) << "helmkit";
  }

  int Run(std::string_view commandLine) {
    // Each run gets a new Helmkit, but the store, places and recorded boxes carry over, so a
    // second run in one test adds to the first one's records.
    installer::helmkit::Helmkit helmkit(ui, store, places, ownProgram, {drive});
    return helmkit.Run(commandLine);
  }
  void WriteFile(const stdfs::path& file, const std::string& text) {
    stdfs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  // Must stay the first member: the initialisers below build their paths from it, and it is
  // destroyed after them.
  test_support::TempFolder temp;
  // Names the same folder as the store below, so code that finds the registry through the variable
  // meets the same entries.
  test_support::ScopedEnv registryVariable{"QUARNEL_REGISTRY", (temp / "registry").c_str()};
  installer::RegistryStore store{temp / "registry"};
  installer::InstallPlaces places;
  stdfs::path drive = temp / "drive";
  stdfs::path ownProgram = temp / "helmkit";
  stdfs::path pilot = temp / "pilot";
  RecordingHelmkitUi ui;
};

}  // namespace installer_test
