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
#include "tests/support/RecordingSetupServices.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace installer_test {

namespace stdfs = std::filesystem;

using test_support::RecordingSetupServices;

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
