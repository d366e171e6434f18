// The generator's HUD textures: each loads with the game's own readers at its size and format;
// the small font's grid holds the characters where the font looks for them; the lens flare has its
// four glows as alpha under the name the engine asks for; the files are the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine3d/textures/CTexRAM.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/HudTextureContent.h"

namespace {

namespace stdfs = std::filesystem;

class HudTextureContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stdfs::create_directories(m_temp.Path() / "base/data/texture");
    std::string error;
    ASSERT_TRUE(basegen::WriteHudTextures(m_temp.Path() / "base", &error)) << error;
  }
  // The texture read from the file by the reader of its extension.
  void Load(const char* file, CTexRAM& texture) {
    const auto bytes = platform::fs::ReadWholeFile(Folder() / file);
    ASSERT_TRUE(bytes.has_value()) << file;
    const bool tga = stdfs::path(file).extension() == ".tga";
    ASSERT_TRUE(tga ? texture.ReadTgaData(*bytes) : texture.ReadBmpData(*bytes)) << file;
  }
  stdfs::path Folder() const { return m_temp.Path() / "base/data/texture"; }

 private:
  test_support::TempFolder m_temp;
};

// Whether the grid cell of a character (8 x 8 cells of codes 32-95) has any lit pixel.
bool CellLit(const CTexRAM& texture, int code) {
  const std::uint32_t cell = texture.GetWidth() / 8;
  const auto index = static_cast<std::uint32_t>(code - 32);
  for (std::uint32_t y = 0; y < cell; ++y) {
    for (std::uint32_t x = 0; x < cell; ++x) {
      std::uint8_t a, r, g, b;
      texture.GetPixel((index % 8) * cell + x, (index / 8) * cell + y, &a, &r, &g, &b);
      if (r > 128) return true;
    }
  }
  return false;
}

TEST_F(HudTextureContentTest, TheSmallFontHoldsItsGlyphsInAnEightByEightGrid) {
  CTexRAM small;
  Load("fnt8.bmp", small);
  EXPECT_EQ(small.GetWidth(), 128u);
  EXPECT_EQ(small.GetHeight(), 128u);
  EXPECT_EQ(small.GetFormat(), 4) << "a 24-bit BMP";
  for (int code : {'A', '0', '?', '_', '!'}) EXPECT_TRUE(CellLit(small, code)) << char(code);
  EXPECT_FALSE(CellLit(small, ' '));
}

// The engine asks for "LensFlare.bmp": the BMP reader finds nothing, the TGA of that name follows.
TEST_F(HudTextureContentTest, LensFlareLoadsByItsBmpNameWithGlowsAsAlphaInEachQuadrant) {
  CTexRAM flare;
  flare.SetFilePath((Folder() / "LensFlare.bmp").string());
  EXPECT_FALSE(flare.LoadBMP()) << "no BMP to shadow the TGA";
  ASSERT_TRUE(flare.LoadTGA());
  ASSERT_EQ(flare.GetWidth(), 128u);
  EXPECT_EQ(flare.GetFormat(), 5) << "a 32-bit TGA with alpha";
  std::uint8_t a, r, g, b;
  flare.GetPixel(32, 32, &a, &r, &g, &b);
  EXPECT_GT(a, 200) << "the centre of the first glow";
  for (std::uint32_t quadrant = 0; quadrant < 4; ++quadrant) {
    const std::uint32_t x0 = (quadrant % 2) * 64, y0 = (quadrant / 2) * 64;
    std::uint8_t opaquest = 0;
    for (std::uint32_t y = 0; y < 64; ++y) {
      for (std::uint32_t x = 0; x < 64; ++x) {
        flare.GetPixel(x0 + x, y0 + y, &a, &r, &g, &b);
        opaquest = std::max(opaquest, a);
      }
    }
    EXPECT_GT(opaquest, 100) << quadrant;
    flare.GetPixel(x0, y0, &a, &r, &g, &b);
    EXPECT_EQ(a, 0) << "clear corner of quadrant " << quadrant;
  }
}

TEST_F(HudTextureContentTest, WakeFadesAwayFromItsMiddleAndFilesRepeat) {
  CTexRAM wake;
  Load("traine.tga", wake);
  EXPECT_EQ(wake.GetWidth(), 64u);
  std::uint8_t middle, edge, r, g, b;
  wake.GetPixel(32, 10, &middle, &r, &g, &b);
  wake.GetPixel(0, 10, &edge, &r, &g, &b);
  EXPECT_GT(middle, edge);
  const auto first = platform::fs::ReadWholeFile(Folder() / "fnt8.bmp");
  std::string error;
  ASSERT_TRUE(basegen::WriteHudTextures(Folder().parent_path().parent_path(), &error)) << error;
  EXPECT_EQ(platform::fs::ReadWholeFile(Folder() / "fnt8.bmp"), first);
}

}  // namespace
