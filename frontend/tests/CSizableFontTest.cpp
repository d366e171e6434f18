// Sizable fonts: the grid file and its default, grid and measured glyph tables (ink columns, the
// blank glyph, small letters from capitals), unusable grids, and glyph tables shared through the
// cache while a font keeps them.
#include "frontend/CSizableFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/tests/FontGridFile.h"
#include "frontend/tests/FrontendTestDoubles.h"
#include "tests/support/RecordingRenderDevice.h"

namespace {

using frontend_test::FakeEngineLink;
using frontend_test::GridFile;

// 256 x 256 in 32-pixel cells of the default grid: the space's cell is empty, 'A' (cell 33:
// column 1, row 4) has ink in the columns 40 to 55, '!' (cell 1) in the columns 36 to 39.
std::uint8_t GridInk(std::uint32_t x, std::uint32_t y) {
  // The default grid starts at the space, code 32, so '!' (33) falls in cell 1 and 'A' (65) in
  // cell 33, which is row 4 and begins at y = 128. The ink keeps 4 pixels clear above and below.
  const bool bang = y >= 4 && y < 28 && x >= 36 && x <= 39;
  const bool capitalA = y >= 128 + 4 && y < 128 + 28 && x >= 40 && x <= 55;
  return bang || capitalA ? 255 : 0;
}

class CSizableFontTest : public ::testing::Test {
 protected:
  FakeEngineLink engine;
};

TEST_F(CSizableFontTest, MeasuredGlyphsFollowTheInkAndTheBlankWidth) {
  CTexRAM* texture = engine.AddTexture("font", 256, 256, GridInk);
  CSizableFont font;
  font.InitMeasured(texture, 0.3f);
  ASSERT_NE(font.GetGlyphs(), nullptr);
  EXPECT_EQ(font.GetTexture(), texture);
  EXPECT_FLOAT_EQ(font.GetSpacing(), 0.1f);
  // The window drawn from a 32-pixel cell is 30 pixels wide, one pixel in from each side, which is
  // also why the glyphs' u and v lie one pixel inside their cells.
  EXPECT_FLOAT_EQ(font.GetCellU(), 30.0f / 256.0f);
  const auto& glyphs = font.GetGlyphs()->glyphs;
  const CSizableFont::Glyph& space = glyphs[' '];
  // The space has no ink to measure, so the blank width of 0.3 decides: 10 columns are left free
  // on each side, and 32 - 2 x 10 = 12 remain as its width.
  EXPECT_FLOAT_EQ(space.offset, 10.0f / 31.0f) << "B = int(0.7 x 0.5 x 31) = 10";
  EXPECT_FLOAT_EQ(space.width, 12.0f / 31.0f);
  EXPECT_FLOAT_EQ(space.u, 1.0f / 256.0f);
  const CSizableFont::Glyph& a = glyphs['A'];
  // The ink starts at column 40, 8 into the cell that begins at 32, and columns 40 to 55 make 16,
  // counting both ends.
  EXPECT_FLOAT_EQ(a.offset, 8.0f / 31.0f);
  EXPECT_FLOAT_EQ(a.width, 16.0f / 31.0f);
  EXPECT_FLOAT_EQ(a.u, 33.0f / 256.0f);
  EXPECT_FLOAT_EQ(a.v, 129.0f / 256.0f);
  const CSizableFont::Glyph& small = glyphs['a'];
  // The default grid ends at '_', code 95, so it holds no small letters and 'a' has to be filled
  // in from 'A'.
  EXPECT_EQ(small.u, a.u) << "a missing small letter copies its capital";
  EXPECT_EQ(small.width, a.width);
  EXPECT_EQ(glyphs[200].width, 0.0f) << "a code outside the grid has no glyph";
}

TEST_F(CSizableFontTest, ASmallLetterInTheGridKeepsItsOwnGlyph) {
  // Two cells side by side with ink of different widths: 4 columns for 'A' and 11 for 'a'. If the
  // capital were copied over a small letter that has its own cell, both widths would be 4.
  CTexRAM* texture = engine.AddTexture("pair", 64, 64, [](std::uint32_t x, std::uint32_t y) -> std::uint8_t {
    return y < 32 && ((x >= 2 && x <= 5) || (x >= 42 && x <= 52)) ? 255 : 0;
  });
  engine.WriteSideFile("pair", ".ffh", GridFile(2, 2, "Aa  "));
  CSizableFont font;
  font.InitMeasured(texture, 0.3f);
  ASSERT_NE(font.GetGlyphs(), nullptr);
  EXPECT_FLOAT_EQ(font.GetGlyphs()->glyphs['A'].width, 4.0f / 31.0f);
  EXPECT_FLOAT_EQ(font.GetGlyphs()->glyphs['a'].width, 11.0f / 31.0f);
  EXPECT_FLOAT_EQ(font.GetGlyphs()->glyphs['a'].u, 33.0f / 64.0f);
}

TEST_F(CSizableFontTest, GridModeGivesEveryCellAFullGlyph) {
  CTexRAM* texture = engine.AddTexture("grid", 256, 256, GridInk);
  CSizableFont font;
  font.InitGrid(texture);
  ASSERT_NE(font.GetGlyphs(), nullptr);
  EXPECT_FLOAT_EQ(font.GetSpacing(), -0.2f);
  // The ink of '!' is only 4 columns wide, yet the glyph spans the whole cell: grid mode does not
  // look at the pixels, which is also why it can do without a texture.
  EXPECT_FLOAT_EQ(font.GetGlyphs()->glyphs['!'].u, 33.0f / 256.0f);
  EXPECT_FLOAT_EQ(font.GetGlyphs()->glyphs['!'].width, 1.0f);
  EXPECT_FLOAT_EQ(font.GetGlyphs()->glyphs['!'].offset, 0.0f);
  CSizableFont bare;
  bare.InitGrid(nullptr);
  ASSERT_NE(bare.GetGlyphs(), nullptr) << "a font without texture lays the grid on 256 x 256";
  EXPECT_EQ(bare.GetTexture(), nullptr);
  EXPECT_FLOAT_EQ(bare.GetGlyphs()->glyphs['_'].width, 1.0f);
  CSizableFont none;
  // Measuring reads the ink, so without a texture no table can be made, and the font stays without
  // glyphs.
  none.InitMeasured(nullptr, 0.3f);
  EXPECT_EQ(none.GetGlyphs(), nullptr) << "measured mode needs a texture";
}

TEST_F(CSizableFontTest, TheGridFileOrItsDefault) {
  CTexRAM* texture = engine.AddTexture("codes", 64, 64, [](std::uint32_t, std::uint32_t) { return 0; });
  frontend::detail::FontGrid grid;
  EXPECT_FALSE(CSizableFont::ReadGridFile(texture, grid)) << "no file";
  EXPECT_EQ(grid.columns, 8u);
  EXPECT_EQ(grid.codes[63], 95);
  struct Case {
    const char* name;
    std::string file;
    bool read;
    std::uint32_t columns;
    std::uint32_t cells;
  };
  // One grid object goes through all the cases, so a failed read must reset it: after "wxyz" has
  // left 2 columns and 4 cells, the next case expects 8 and 64 again. In the last case 32 x 32
  // would be 1024 cells; the count is capped at 256 while the 32 columns stay.
  const Case cases[] = {
      {"four cells", GridFile(2, 2, "wxyz"), true, 2, 4},
      {"no columns", GridFile(0, 8, ""), false, 8, 64},
      {"no rows", GridFile(8, 0, ""), false, 8, 64},
      {"codes cut short", GridFile(2, 2, "wxy"), false, 8, 64},
      {"counts cut short", std::string("\x02\x00\x00", 3), false, 8, 64},
      {"more than 256 cells use the first 256", GridFile(32, 32, std::string(256, 'q')), true, 32, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.WriteSideFile("codes", ".ffh", c.file);
    EXPECT_EQ(CSizableFont::ReadGridFile(texture, grid), c.read);
    EXPECT_EQ(grid.columns, c.columns);
    EXPECT_EQ(grid.CellCount(), c.cells);
  }
}

TEST_F(CSizableFontTest, CellsTooSmallForAGlyphWindowGiveTheDefaultGridOrNoFont) {
  struct Case {
    const char* name;
    std::uint16_t side;
    std::string file;
    bool initialised;
  };
  // A grid whose cells are too small is replaced by the default one, 8 by 8 cells: 32 pixels each
  // on a side of 256, 8 on a side of 64. On a side of 16 even those are only 2 pixels, and the
  // font stays uninitialised.
  const Case cases[] = {
      {"no columns", 256, GridFile(0, 1, ""), true},
      {"one-pixel cells", 256, GridFile(256, 1, std::string(256, 'x')), true},
      {"two-pixel cells", 64, GridFile(32, 1, std::string(32, 'x')), true},
      {"even the default grid is too small", 16, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A name of its own for each case gives each its own texture and side file, so that no earlier
    // case's grid or table is picked up.
    const std::string name = "small" + std::to_string(c.side) + c.name;
    CTexRAM* texture = engine.AddTexture(name, c.side, c.side, GridInk);
    if (!c.file.empty()) engine.WriteSideFile(name, ".ffh", c.file);
    CSizableFont grid;
    grid.InitGrid(texture);
    CSizableFont measured;
    measured.InitMeasured(texture, 0.3f);
    for (const CSizableFont* font : {&grid, &measured}) {
      EXPECT_EQ(font->GetGlyphs() != nullptr, c.initialised);
      EXPECT_EQ(font->GetTexture() != nullptr, c.initialised);
    }
    if (c.initialised) {
      // '!' is in the second cell, one pixel in: 33 / 256 for the large texture and 9 / 64 for the
      // small one.
      EXPECT_FLOAT_EQ(grid.GetGlyphs()->glyphs['!'].u, (c.side / 8 + 1.0f) / c.side) << "the default grid";
      continue;
    }
    test_support::RecordingRenderDevice device(800, 600);
    // A font that could not be initialised must still accept a size, draw nothing and measure a
    // line as 0, so callers need not test for it.
    measured.SetSize(10, 10, 0.1f);
    measured.DrawLine(device, 0, 0, "!!", true);
    EXPECT_TRUE(device.quads.empty());
    EXPECT_EQ(measured.MeasureLine("!!"), 0.0f);
  }
}

TEST_F(CSizableFontTest, FontsOnOneTextureShareTheTableWhileOneOfThemKeepsIt) {
  CTexRAM* texture = engine.AddTexture("shared", 256, 256, GridInk);
  auto first = std::make_unique<CSizableFont>();
  first->InitMeasured(texture, 0.3f);
  CSizableFont second;
  second.InitMeasured(texture, 0.3f);
  ASSERT_NE(second.GetGlyphs(), nullptr);
  EXPECT_EQ(second.GetGlyphs(), first->GetGlyphs());
  // The second font reads the file but takes the first one's table as it is.
  engine.WriteSideFile("shared", ".ffh", GridFile(1, 1, "A"));
  CSizableFont third;
  third.InitMeasured(texture, 0.3f);
  // The grid file has changed since the table was built, but the table is found by its texture and
  // not rebuilt.
  EXPECT_EQ(third.GetGlyphs(), second.GetGlyphs());
  // Destroys the font that built the table; the second and third still keep it, so a fourth must
  // find it and not build from the new file.
  first.reset();
  CSizableFont fourth;
  fourth.InitMeasured(texture, 0.3f);
  EXPECT_EQ(fourth.GetGlyphs(), second.GetGlyphs()) << "the table lives on with the fonts that keep it";
  EXPECT_FLOAT_EQ(fourth.GetGlyphs()->glyphs['A'].offset, 8.0f / 31.0f);
}

TEST_F(CSizableFontTest, ATableGoneWithItsLastFontIsBuiltAgain) {
  CTexRAM* texture = engine.AddTexture("rebuilt", 256, 256, GridInk);
  {
    // The inner block ends this font's life and with it the last hold on the table, which must
    // then leave the cache instead of being handed out again.
    CSizableFont gone;
    gone.InitMeasured(texture, 0.3f);
    ASSERT_NE(gone.GetGlyphs(), nullptr);
  }
  // One 256-pixel cell holding 'A': the new table can only come from a new build.
  engine.WriteSideFile("rebuilt", ".ffh", GridFile(1, 1, "A"));
  CSizableFont font;
  font.InitMeasured(texture, 0.3f);
  ASSERT_NE(font.GetGlyphs(), nullptr);
  EXPECT_FLOAT_EQ(font.GetGlyphs()->glyphs['A'].u, 1.0f / 256.0f);
  // The single cell covers the whole texture, so the measuring meets the ink of '!' at column 36
  // first, and a 256-pixel cell divides by 255. The old table would give 8 / 31.
  EXPECT_FLOAT_EQ(font.GetGlyphs()->glyphs['A'].offset, 36.0f / 255.0f);
  EXPECT_EQ(font.GetGlyphs()->glyphs['!'].width, 0.0f);
}

TEST_F(CSizableFontTest, ACopyTakesTheTextureTableMetricsAndColour) {
  CTexRAM* texture = engine.AddTexture("copied", 256, 256, GridInk);
  CSizableFont font;
  font.InitMeasured(texture, 0.3f);
  font.SetSize(20.0f, 30.0f, 0.5f);
  font.SetColour(1, 2, 3, 4);
  CSizableFont copy;
  // Assignment shares the glyph table instead of building another. The sizes come out as shares of
  // the screen: 20 / 800 = 0.025 and 30 / 600 = 0.05.
  copy = font;
  EXPECT_EQ(copy.GetTexture(), texture);
  EXPECT_EQ(copy.GetGlyphs(), font.GetGlyphs());
  EXPECT_FLOAT_EQ(copy.GetCharWidth(), 0.025f);
  EXPECT_FLOAT_EQ(copy.GetCharHeight(), 0.05f);
  EXPECT_FLOAT_EQ(copy.GetSpacing(), 0.5f);
  EXPECT_EQ(copy.GetColour()[2], 3.0f);
  // The copy counts as initialised through the assignment alone, so this call with another texture
  // must leave it unchanged.
  copy.InitMeasured(engine.AddTexture("other", 64, 64, GridInk), 0.3f);
  EXPECT_EQ(copy.GetTexture(), texture) << "only the first initialisation counts";
}

}  // namespace
