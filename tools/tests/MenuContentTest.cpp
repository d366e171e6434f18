// The menus' fonts and atlas in the generated base: each font a grid of its codes with its side
// file, every glyph inside its cell's outer pixel ring, measured glyphs where the menus look for
// them; the atlas holds each sub-texture the menu look names, loadable by name; the files are the
// same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "frontend/CSizableFont.h"
#include "frontend/SpriteLoader.h"
#include "frontend/detail/FontGridFile.h"
#include "platform/fs/Fs.h"
#include "tools/basegen/HudTextureContent.h"
#include "tools/basegen/MenuAtlasContent.h"
#include "tools/basegen/MenuFontContent.h"
#include "tools/tests/AtlasChecks.h"
#include "tools/tests/TextureBaseFixture.h"

namespace {

class MenuContentTest : public TextureBaseFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TextureBaseFixture::SetUp());
    std::string error;
    ASSERT_TRUE(basegen::WriteMenuAtlas(Base(), &error)) << error;
  }
};

using atlas_checks::Inked;

TEST_F(MenuContentTest, EachFontIsAGridOfItsCodesWithGlyphsInsideTheirCells) {
  struct Case {
    const char* name;
    std::uint32_t side;
    std::uint32_t columns;
    std::uint8_t firstCode;
    std::vector<std::uint8_t> inked;
  };
  const Case cases[] = {
      {"TYPO_QL_Blanc", 256, 8, 32, {'A', '0', '?', '_'}},
      {"FujiyamaLight", 512, 16, 0, {'A', 'a', 0xE9, 0xC9, 0x80, 0x9C}},
      {"TYPO_QL_OMB", 512, 16, 0, {'A', 'g', 0xE0, 0xC7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTexRAM* texture = link.AcquireTexture(c.name);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), c.side);
    EXPECT_EQ(texture->GetFormat(), 5) << "32 bits with alpha";
    frontend::detail::FontGrid grid;
    ASSERT_TRUE(CSizableFont::ReadGridFile(texture, grid));
    EXPECT_EQ(grid.columns, c.columns);
    EXPECT_EQ(grid.rows, c.columns);
    for (std::uint32_t i = 0; i < grid.CellCount(); ++i) ASSERT_EQ(grid.codes[i], c.firstCode + i);
    const std::uint32_t cell = c.side / c.columns;
    for (std::uint32_t i = 0; i < grid.CellCount(); ++i) {
      const std::uint32_t x0 = (i % c.columns) * cell;
      const std::uint32_t y0 = (i / c.columns) * cell;
      ASSERT_FALSE(
          Inked(*texture, x0, y0, x0 + cell, y0 + 1) || Inked(*texture, x0, y0 + cell - 1, x0 + cell, y0 + cell) ||
          Inked(*texture, x0, y0, x0 + 1, y0 + cell) || Inked(*texture, x0 + cell - 1, y0, x0 + cell, y0 + cell))
          << "ink on the outer ring of cell " << i;
    }
    for (const std::uint8_t code : c.inked) {
      const std::uint32_t i = code - c.firstCode;
      const std::uint32_t x0 = (i % c.columns) * cell;
      const std::uint32_t y0 = (i / c.columns) * cell;
      EXPECT_TRUE(Inked(*texture, x0, y0, x0 + cell, y0 + cell)) << "code " << int(code);
    }
    EXPECT_FALSE(
        Inked(*texture, 0, (32 - c.firstCode) / c.columns * cell, cell, (32 - c.firstCode) / c.columns * cell + cell))
        << "the space is blank";
  }
}

TEST_F(MenuContentTest, MeasuredFontsGiveProportionalGlyphs) {
  for (const char* name : {"typo_ql_blanc", "FujiyamaLight", "TYPO_QL_OMB"}) {
    SCOPED_TRACE(name);
    CSizableFont font;
    font.InitMeasured(link.AcquireTexture(name), 0.3f);
    ASSERT_NE(font.GetGlyphs(), nullptr);
    const auto& glyphs = font.GetGlyphs()->glyphs;
    EXPECT_GT(glyphs['W'].width, glyphs['I'].width) << "a wide letter is wider than a narrow one";
    EXPECT_GT(glyphs['I'].width, 0.0f);
    EXPECT_FLOAT_EQ(glyphs[' '].width, 12.0f / 31.0f) << "the blank glyph of a 32-pixel cell";
  }
  CSizableFont titles;
  titles.InitMeasured(link.AcquireTexture("FujiyamaLight"), 0.3f);
  EXPECT_GT(titles.GetGlyphs()->glyphs[0xC9].width, 0.0f) << "accented capitals in the title font";
  EXPECT_NE(titles.GetGlyphs()->glyphs['e'].v, titles.GetGlyphs()->glyphs['E'].v) << "small letters of its own";
}

TEST_F(MenuContentTest, TheAtlasHoldsEverySubTextureTheMenusName) {
  const std::vector<std::string_view> names = basegen::MenuAtlasNames();
  const std::vector<std::string_view> wanted{"ALPHA",  "TTTT",       "exit",           "fondexit",
                                             "help",   "Pictohelp2", "Loading_fond",   "Loading_prog",
                                             "slider", "curseur",    "pointeur_souris"};
  EXPECT_TRUE(std::is_permutation(names.begin(), names.end(), wanted.begin(), wanted.end()));
  CTexRAM* atlas = link.AcquireTexture("maps_menus256");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->GetWidth(), 256u);
  EXPECT_EQ(atlas->GetHeight(), 256u);
  for (const std::string_view name : wanted) {
    SCOPED_TRACE(name);
    CSpriteRef sprite;
    ASSERT_TRUE(frontend::LoadSprite(sprite, "maps_menus256|" + std::string(name)));
    EXPECT_EQ(sprite.texture.Get(), atlas);
    EXPECT_LT(sprite.u0, sprite.u1);
    EXPECT_LE(sprite.v1, 1.0f);
    EXPECT_TRUE(Inked(*atlas, static_cast<std::uint32_t>(sprite.u0 * 256), static_cast<std::uint32_t>(sprite.v0 * 256),
                      static_cast<std::uint32_t>(sprite.u1 * 256), static_cast<std::uint32_t>(sprite.v1 * 256)));
  }
  CSpriteRef pointer;
  ASSERT_TRUE(frontend::LoadSprite(pointer, "maps_menus256|pointeur_souris"));
  EXPECT_FLOAT_EQ((pointer.u1 - pointer.u0) * 256.0f, 24.0f) << "the pointer's natural size";
  EXPECT_TRUE(link.boxes.empty());
}

TEST_F(MenuContentTest, SubTexturesLeaveRoomForTheirRepeatedEdges) {
  atlas_checks::ExpectRoomForRepeatedEdges(Bytes("maps_menus256.cuv"), basegen::MenuAtlasNames(), 256);
}

TEST_F(MenuContentTest, TheFilesAreTheSameOnEveryRun) {
  const char* files[] = {"FujiyamaLight.tga", "FujiyamaLight.ffh", "TYPO_QL_OMB.tga",  "TYPO_QL_OMB.ffh",
                         "TYPO_QL_Blanc.ffh", "maps_menus256.tga", "maps_menus256.cuv"};
  std::vector<std::vector<std::uint8_t>> first;
  for (const char* file : files) first.push_back(Bytes(file));
  std::string error;
  ASSERT_TRUE(basegen::WriteHudTextures(Base(), &error)) << error;
  ASSERT_TRUE(basegen::WriteMenuFonts(Base(), &error)) << error;
  ASSERT_TRUE(basegen::WriteMenuAtlas(Base(), &error)) << error;
  for (std::size_t i = 0; i < std::size(files); ++i) {
    EXPECT_FALSE(first[i].empty()) << files[i];
    EXPECT_EQ(Bytes(files[i]), first[i]) << files[i];
  }
}

}  // namespace
