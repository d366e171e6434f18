// GeneratedGameFolder: the fixture base of the tests that run the game's objects on a generated
// game folder: a copy of the generator's folder in a temporary folder, made the working
// folder, and the previous working folder restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"
#include "tools/tests/GeneratedFolderCopy.h"

class GeneratedGameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    m_start = std::filesystem::current_path();
    std::string error;
    ASSERT_TRUE(generated_folder::CopyGameFolder(Game(), &error)) << error;
    std::filesystem::current_path(Game());
  }
  void TearDown() override { std::filesystem::current_path(m_start); }
  std::filesystem::path Game() const { return m_root.Path() / "Game"; }

 private:
  test_support::TempFolder m_root;
  std::filesystem::path m_start;
};
