// The menus' fonts and atlas in the generated base: each font a grid of its codes with its side
// file, every glyph inside its cell's outer pixel ring, the white font's small letters drawn as
// capitals with their accents, the titles' glyphs in the upper part of their cells, measured glyphs
// where the menus look for them; the atlas holds each sub-texture the menu look names, loadable by
// name, with a band without edge lines, a choice marker in the right half of its picture and the
// logo drawn in its picture's upper part; the files are the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <utility>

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

// Reads the generated menu files back through the texture link and the sprite loader, so a test
// sees what those loaders make of them. The base fixture's set-up runs first; the atlas and the
// menu pictures are then written under the same base folder. Font tests find a glyph by
// arithmetic: a code's column is code % 16 and its row code / 16. Atlas tests turn a sprite's
// texture coordinates back into pixels and look for ink there. The last test writes the files a
// second time and compares the bytes.
class MenuContentTest : public TextureBaseFixture {
 protected:
  // A failed ASSERT leaves only the function it stands in, so without the wrapper a failure in the
  // base set-up would let this one run on with a folder that is not ready.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TextureBaseFixture::SetUp());
    std::string error;
    ASSERT_TRUE(basegen::WriteMenuAtlas(Base(), &error)) << error;
    ASSERT_TRUE(basegen::WriteMenuPictures(Base(), &error)) << error;
  }
};

using atlas_checks::Inked;

TEST_F(MenuContentTest, EachFontIsAGridOfItsCodesWithGlyphsInsideTheirCells) {
  struct Case {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    // The codes without a character give their cells to the space.
    bool printableOnly;
    // Codes whose cells must show some ink: a sample, not the whole character set.
    std::vector<std::uint8_t> inked;
  };
  // With 16 columns and rows, a 512 x 512 texture has cells of 32 x 32 pixels, and the 512 x 1024
  // one cells of 32 x 64. The last font keeps every code in its cell, so its flag is false.
  const Case cases[] = {
      {"TYPO_QL_Blanc", 512, 512, true, {'A', 'a', '0', '?', '_', 0xC9, 0xE9, 0xE7, 0x9C, 0xEE}},
      {"FujiyamaLight", 512, 1024, true, {'A', 'a', 0xE9, 0xC9, 0x80, 0x9C}},
      {"TYPO_QL_OMB", 512, 512, false, {'A', 'g', 0xE0, 0xC7}},
  };
  constexpr std::uint32_t kColumns = 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTexRAM* texture = link.AcquireTexture(c.name);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), c.width);
    EXPECT_EQ(texture->GetHeight(), c.height);
    EXPECT_EQ(texture->GetFormat(), 5) << "32 bits with alpha";
    frontend::detail::FontGrid grid;
    ASSERT_TRUE(CSizableFont::ReadGridFile(texture, grid));
    EXPECT_EQ(grid.columns, kColumns);
    EXPECT_EQ(grid.rows, kColumns);
    for (std::uint32_t i = 0; i < grid.CellCount(); ++i) {
      // 16 x 16 cells give the indices 0 to 255, so the cell's index is its code and fits a byte.
      const auto code = static_cast<std::uint8_t>(i);
      // The || binds tighter than the ?:, so the cell must hold its own code when the font keeps
      // them all or holds this one, and the space otherwise.
      ASSERT_EQ(grid.codes[i], !c.printableOnly || basegen::GridFontHolds(code) ? code : ' ') << "cell " << i;
    }
    const std::uint32_t cellWidth = c.width / kColumns;
    const std::uint32_t cellHeight = c.height / kColumns;
    for (std::uint32_t i = 0; i < grid.CellCount(); ++i) {
      const std::uint32_t x0 = (i % kColumns) * cellWidth;
      const std::uint32_t y0 = (i / kColumns) * cellHeight;
      const std::uint32_t x1 = x0 + cellWidth;
      const std::uint32_t y1 = y0 + cellHeight;
      // Four strips one pixel thick, each given with an exclusive end: top, bottom, left and
      // right. Cell 17 of a 32-pixel grid starts at (32, 32), so its bottom strip is row 63 and
      // its right strip column 63. Ink there would touch the neighbouring cell, and filtered
      // drawing could show it beside the wrong glyph.
      ASSERT_FALSE(Inked(*texture, x0, y0, x1, y0 + 1) || Inked(*texture, x0, y1 - 1, x1, y1) ||
                   Inked(*texture, x0, y0, x0 + 1, y1) || Inked(*texture, x1 - 1, y0, x1, y1))
          << "ink on the outer ring of cell " << i;
    }
    for (const std::uint8_t code : c.inked) {
      // 'A' is 65: column 1, row 4, so its cell starts at (32, 128) with cells 32 high and at (32,
      // 256) with cells 64 high.
      const std::uint32_t x0 = (code % kColumns) * cellWidth;
      const std::uint32_t y0 = (code / kColumns) * cellHeight;
      EXPECT_TRUE(Inked(*texture, x0, y0, x0 + cellWidth, y0 + cellHeight)) << "code " << int(code);
    }
    // The space is code 32, which is column 0 of row 2.
    EXPECT_FALSE(Inked(*texture, 0, 2 * cellHeight, cellWidth, 3 * cellHeight)) << "the space is blank";
  }
}

// The same pixels in the cells of two codes of the font.
bool SameCells(const CTexRAM& texture, std::uint8_t a, std::uint8_t b) {
  // Fits only a font whose cells are 32 pixels both ways; the title font's are 64 high and would
  // be compared at the wrong rows.
  constexpr std::uint32_t kCell = 32;
  for (std::uint32_t y = 0; y < kCell; ++y) {
    for (std::uint32_t x = 0; x < kCell; ++x) {
      std::uint8_t pa[4], pb[4];
      // GetPixel hands out alpha before red, green and blue. All four count, so cells that differ
      // only in the colour under transparent pixels are not the same.
      texture.GetPixel((a % 16) * kCell + x, (a / 16) * kCell + y, &pa[0], &pa[1], &pa[2], &pa[3]);
      texture.GetPixel((b % 16) * kCell + x, (b / 16) * kCell + y, &pb[0], &pb[1], &pb[2], &pb[3]);
      if (!std::equal(pa, pa + 4, pb)) return false;
    }
  }
  return true;
}

TEST_F(MenuContentTest, TheWhiteFontDrawsSmallLettersAsTheirCapitalsAccentsIncluded) {
  // The font's file is TYPO_QL_Blanc.tga, so this spelling is found only if the lookup ignores
  // case.
  const CTexRAM& white = *link.AcquireTexture("typo_ql_blanc");
  // The distance from small to capital is not constant: 0x20 for 'e' and 0xE9, but 0x10 for 0x9C,
  // hence the pairs written out.
  for (const auto& [small, capital] : {std::pair<std::uint8_t, std::uint8_t>{'e', 'E'}, {0xE9, 0xC9}, {0xE7, 0xC7},
                                       {0x9C, 0x8C}, {0xEE, 0xCE}}) {
    EXPECT_TRUE(SameCells(white, small, capital)) << int(small);
  }
  // Without this check the pairs above would also match if the accents were dropped from small
  // letters and capitals alike.
  EXPECT_FALSE(SameCells(white, 0xC9, 'E')) << "the accent is drawn";
}

TEST_F(MenuContentTest, TheTitlesGlyphsKeepToTheUpperThreeQuartersOfTheirCells) {
  // A title's glyph box is 0.1 of the screen high; the end of race's header bar holds its title
  // 0.02 below its top in a bar as high as the box.
  const CTexRAM& titles = *link.AcquireTexture("FujiyamaLight");
  constexpr std::uint32_t kCellHeight = 64;
  for (std::uint32_t row = 0; row < 16; ++row) {
    // The strip covers the last 16 of a cell's 64 rows across all sixteen columns. The title's box
    // hangs 0.02 out of the bar, a fifth of its 0.1 height; the blank quarter is 0.025 high and
    // covers that.
    EXPECT_FALSE(Inked(titles, 0, row * kCellHeight + 48, 512, (row + 1) * kCellHeight)) << "row " << row;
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
    // One value serves the three fonts because their cells are all 512 / 16 = 32 pixels wide, the
    // title font's too, though those are taller.
    EXPECT_FLOAT_EQ(glyphs[' '].width, 12.0f / 31.0f) << "the blank glyph of a 32-pixel cell";
  }
  CSizableFont titles;
  titles.InitMeasured(link.AcquireTexture("FujiyamaLight"), 0.3f);
  EXPECT_GT(titles.GetGlyphs()->glyphs[0xC9].width, 0.0f) << "accented capitals in the title font";
  // 'E' lies in row 4 of the grid and 'e' in row 6, so equal v would mean that both codes draw
  // from the same row.
  EXPECT_NE(titles.GetGlyphs()->glyphs['e'].v, titles.GetGlyphs()->glyphs['E'].v) << "small letters of its own";
}

TEST_F(MenuContentTest, TheAtlasHoldsEverySubTextureTheMenusName) {
  const std::vector<std::string_view> names = basegen::MenuAtlasNames();
  const std::vector<std::string_view> wanted{"ALPHA",  "TTTT",       "exit",           "fondexit",
                                             "help",   "Pictohelp2", "Loading_fond",   "Loading_prog",
                                             "slider", "curseur",    "pointeur_souris"};
  // With both ends given, is_permutation also compares the lengths, so an extra or a missing name
  // fails while the order stays free.
  EXPECT_TRUE(std::is_permutation(names.begin(), names.end(), wanted.begin(), wanted.end()));
  CTexRAM* atlas = link.AcquireTexture("maps_menus256");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->GetWidth(), 256u);
  EXPECT_EQ(atlas->GetHeight(), 256u);
  for (const std::string_view name : wanted) {
    SCOPED_TRACE(name);
    CSpriteRef sprite;
    ASSERT_TRUE(frontend::LoadSprite(sprite, "maps_menus256|" + std::string(name)));
    // The same pointer as the atlas acquired above: the sprites share one texture instead of each
    // loading its own.
    EXPECT_EQ(sprite.texture.Get(), atlas);
    EXPECT_LT(sprite.u0, sprite.u1);
    EXPECT_LE(sprite.v1, 1.0f);
    // Coordinates times the side give pixels again: a width of 0.09375 is 24 of 256 pixels. A
    // change of the atlas size has to reach each 256 in these tests.
    EXPECT_TRUE(Inked(*atlas, static_cast<std::uint32_t>(sprite.u0 * 256), static_cast<std::uint32_t>(sprite.v0 * 256),
                      static_cast<std::uint32_t>(sprite.u1 * 256), static_cast<std::uint32_t>(sprite.v1 * 256)));
  }
  CSpriteRef pointer;
  ASSERT_TRUE(frontend::LoadSprite(pointer, "maps_menus256|pointeur_souris"));
  EXPECT_FLOAT_EQ((pointer.u1 - pointer.u0) * 256.0f, 24.0f) << "the pointer's natural size";
  EXPECT_TRUE(link.boxes.empty());
}

// The opacity at a pixel of a texture.
std::uint8_t AlphaAt(const CTexRAM& texture, std::uint32_t x, std::uint32_t y) {
  std::uint8_t alpha = 0, red = 0, green = 0, blue = 0;
  texture.GetPixel(x, y, &alpha, &red, &green, &blue);
  return alpha;
}

TEST_F(MenuContentTest, TheBandHasNoEdgeLinesTheMarkerPointsRightFromItsRightHalfTheLogoKeepsToItsTop) {
  CSpriteRef band;
  ASSERT_TRUE(frontend::LoadSprite(band, "maps_menus256|ALPHA"));
  const CTexRAM& atlas = *band.texture;
  const auto left = static_cast<std::uint32_t>(band.u0 * 256);
  const auto top = static_cast<std::uint32_t>(band.v0 * 256);
  // v1 is the end of the band, one past its last row, hence the -1.
  const auto bottom = static_cast<std::uint32_t>(band.v1 * 256) - 1;
  for (const std::uint32_t x : {left, left + 60}) {
    // Row top + 10 stands for the middle. Only the opacity is compared, so an edge line that
    // differs in colour alone would pass.
    EXPECT_EQ(AlphaAt(atlas, x, top), AlphaAt(atlas, x, top + 10)) << "the band's top row as its middle";
    EXPECT_EQ(AlphaAt(atlas, x, bottom), AlphaAt(atlas, x, top + 10)) << "the band's bottom row as its middle";
  }
  CSpriteRef marker;
  ASSERT_TRUE(frontend::LoadSprite(marker, "maps_menus256|TTTT"));
  const auto x0 = static_cast<std::uint32_t>(marker.u0 * 256);
  const auto x1 = static_cast<std::uint32_t>(marker.u1 * 256);
  const auto y0 = static_cast<std::uint32_t>(marker.v0 * 256);
  const auto y1 = static_cast<std::uint32_t>(marker.v1 * 256);
  EXPECT_FALSE(Inked(atlas, x0, y0, (x0 + x1) / 2, y1)) << "nothing in the marker's left half";
  EXPECT_TRUE(Inked(atlas, (x0 + x1) / 2, y0, x1, y1));
  // The home page's entries start 0.265 down the screen, on the 0.6 the logo's picture covers.
  const CTexRAM& logo = *link.AcquireTexture("ql_logo");
  // 0.265 / 0.6 is about 0.4417 of the picture's height: a picture 256 pixels high would be split
  // at row 113.
  const std::uint32_t entries = static_cast<std::uint32_t>(0.265 / 0.6 * logo.GetHeight());
  EXPECT_TRUE(Inked(logo, 0, 0, logo.GetWidth(), entries));
  EXPECT_FALSE(Inked(logo, 0, entries, logo.GetWidth(), logo.GetHeight())) << "nothing under the entries' top";
}

TEST_F(MenuContentTest, SubTexturesLeaveRoomForTheirRepeatedEdges) {
  atlas_checks::ExpectRoomForRepeatedEdges(Bytes("maps_menus256.cuv"), basegen::MenuAtlasNames(), 256);
}

TEST_F(MenuContentTest, TheFilesAreTheSameOnEveryRun) {
  const char* files[] = {"FujiyamaLight.tga", "FujiyamaLight.ffh", "TYPO_QL_OMB.tga",   "TYPO_QL_OMB.ffh",
                         "TYPO_QL_Blanc.tga", "TYPO_QL_Blanc.ffh", "maps_menus256.tga", "maps_menus256.cuv"};
  std::vector<std::vector<std::uint8_t>> first;
  // The bytes have to be kept before the writers run again, as the second run writes into the same
  // folder.
  for (const char* file : files) first.push_back(Bytes(file));
  std::string error;
  ASSERT_TRUE(basegen::WriteHudTextures(Base(), &error)) << error;
  ASSERT_TRUE(basegen::WriteMenuFonts(Base(), &error)) << error;
  ASSERT_TRUE(basegen::WriteMenuAtlas(Base(), &error)) << error;
  for (std::size_t i = 0; i < std::size(files); ++i) {
    // Two empty reads would compare equal, so the first run's bytes must hold something.
    EXPECT_FALSE(first[i].empty()) << files[i];
    EXPECT_EQ(Bytes(files[i]), first[i]) << files[i];
  }
}

}  // namespace
