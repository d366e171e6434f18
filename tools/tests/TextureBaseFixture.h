// TextureBaseFixture: what the tests of the generated textures stand on: a temporary base with the
// HUD textures and the menus' fonts written into it, and the front end's engine link over it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/HudTextureContent.h"
#include "tools/basegen/MenuFontContent.h"
#include "tools/tests/GeneratedMenuLink.h"

class TextureBaseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Folder());
    std::string error;
    ASSERT_TRUE(basegen::WriteHudTextures(Base(), &error)) << error;
    ASSERT_TRUE(basegen::WriteMenuFonts(Base(), &error)) << error;
  }
  std::filesystem::path Base() const { return m_temp.Path() / "base"; }
  std::filesystem::path Folder() const { return Base() / "data/texture"; }
  // The file's bytes (a relative name is in the textures' folder); none when it cannot be read.
  std::vector<std::uint8_t> Bytes(const std::filesystem::path& file) const {
    return platform::fs::ReadWholeFile(Folder() / file).value_or(std::vector<std::uint8_t>());
  }

  test_support::TempFolder m_temp;
  generated_menu::FolderLink link{Base()};
};
