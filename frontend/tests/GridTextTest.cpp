// Text drawn at once from a grid font: placement on the virtual screen, capitals drawn from a copy,
// the cells of a font's side file, the screen cut of each glyph, and text at the font's own size.
#include "frontend/GridText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/NodRef.h"
#include "frontend/tests/FontGridFile.h"
#include "frontend/tests/FrontendTestDoubles.h"
#include "tests/support/RecordingRenderDevice.h"

namespace {

using test_support::RecordingRenderDevice;

TEST(GridTextTest, TextIsPlacedOnTheVirtualScreenAndDrawnInCapitalsFromACopy) {
  RecordingRenderDevice device(400, 300);
  const std::string name = "ab";
  // Positions and sizes are in an 800 x 600 virtual screen, so this 400 x 300 device halves them:
  // 80, 60 becomes 40, 30, a height of 20 ends at 40, and a width of 10 puts the second glyph at
  // 45.
  frontend::DrawGridText(device, nullptr, 80.0f, 60.0f, name, 10.0f, 20.0f, 1.0f, 255, 180, 110, 255, true);
  EXPECT_EQ(name, "ab") << "the caller's text never changes";
  ASSERT_EQ(device.quads.size(), 2u);
  EXPECT_FLOAT_EQ(device.quads[0].topLeft.x, 40.0f);
  EXPECT_FLOAT_EQ(device.quads[0].topLeft.y, 30.0f);
  EXPECT_FLOAT_EQ(device.quads[0].bottomRight.y, 40.0f);
  EXPECT_FLOAT_EQ(device.quads[1].topLeft.x, 45.0f);
  // 'A' (65) is in row 4 of the grid; 'a' (97) would be in row 8, outside it.
  EXPECT_FLOAT_EQ(device.quads[0].topLeft.v, 0.5f);
  // 'B' is 66, and 66 - 32 = 34 is row 4, column 2 of the 8-column grid, so u is 2/8.
  EXPECT_FLOAT_EQ(device.quads[1].topLeft.u, 0.25f);
  EXPECT_EQ(device.quads[0].green, 180);
  device.ClearRecord();
  frontend::DrawGridText(device, nullptr, 0, 0, name, 10, 20, 1, 255, 255, 255, 255, false);
  EXPECT_FLOAT_EQ(device.quads[0].topLeft.v, 1.0f) << "without capitals the small letter's cell";
}

TEST(GridTextTest, AFontWithASideFileDrawsEachCodeFromTheCellTheFileGivesIt) {
  // The link installs itself for as long as it lives and its folder holds the side file, so it has
  // to exist before the font is made and drawn.
  frontend_test::FakeEngineLink engine;
  CTexRAM* font = engine.AddTexture("cells", 64, 64, [](std::uint32_t, std::uint32_t) { return 255; });
  // Four columns, two rows: 'A', 'B', 'E' acute (0xC9), the space, then four other cells.
  engine.WriteSideFile("cells", ".ffh", frontend_test::GridFile(4, 2, "AB\xC9 wxyz"));
  RecordingRenderDevice device(800, 600);
  // In capitals this is 'B', 0xC9 and 'Q'. With four columns and two rows a cell is 0.25 wide and
  // 0.5 high in the texture, so cells 1 and 2 start at u 0.25 and 0.5.
  const std::string text = "b\xE9Q";
  frontend::DrawGridText(device, font, 0.0f, 0.0f, text, 10.0f, 20.0f, 1.0f, 255, 255, 255, 255, true);
  ASSERT_EQ(device.quads.size(), 2u) << "'Q' has no cell: nothing drawn for it";
  EXPECT_FLOAT_EQ(device.quads[0].topLeft.u, 0.25f) << "'B' in cell 1";
  EXPECT_FLOAT_EQ(device.quads[0].bottomRight.u, 0.5f);
  EXPECT_FLOAT_EQ(device.quads[0].bottomRight.v, 0.5f);
  EXPECT_FLOAT_EQ(device.quads[1].topLeft.u, 0.5f) << "the capital E acute in cell 2";
  EXPECT_FLOAT_EQ(device.quads[1].topLeft.x, 10.0f);
  EXPECT_EQ(device.quads[1].texture, font);
  device.ClearRecord();
  // 'Q' comes first here so that its missing cell shows in the position of 'A': 10 and not 0.
  frontend::DrawGridText(device, font, 0.0f, 0.0f, "QA", 10.0f, 20.0f, 1.0f, 255, 255, 255, 255, false);
  ASSERT_EQ(device.quads.size(), 1u);
  EXPECT_FLOAT_EQ(device.quads[0].topLeft.x, 10.0f) << "the pen moves on past a code without a cell";
  EXPECT_FLOAT_EQ(device.quads[0].topLeft.u, 0.0f);
}

TEST(GridTextTest, ColoursOutsideTheirRangeStopAtItsEnds) {
  RecordingRenderDevice device(800, 600);
  // 1e20 fits no int, and converting such a float is undefined in C++, so the limits have to be
  // applied before the conversion.
  frontend::DrawGridText(device, nullptr, 0, 0, "A", 8, 8, 1, 300.0f, -5.0f, 1e20f, 127.9f, false);
  ASSERT_EQ(device.quads.size(), 1u);
  EXPECT_EQ(device.quads[0].red, 255);
  EXPECT_EQ(device.quads[0].green, 0);
  EXPECT_EQ(device.quads[0].blue, 255);
  EXPECT_EQ(device.quads[0].alpha, 127) << "truncated";
}

// Clipping has to move a glyph's texture edge along with its screen edge, otherwise the part left
// on screen would show the whole character squeezed.
TEST(GridTextTest, ClippedGlyphsAreCutToTheScreen) {
  // 100 x 100 pixels; glyphs of 80 x 60 virtual pixels are 10 pixels square there; positions in
  // virtual pixels (8 and 6 to a pixel).
  struct Case {
    const char* name;
    float x;
    float y;
    int drawn;
    // Left and right are in device pixels, u0 and u1 are shares of the texture's width; v is not
    // checked here.
    float left, right, u0, u1;
    float top, bottom;
  };
  // The text is a space, code 32, so its cell is the first and spans u 0 to 1/8. At x -40 the
  // glyph covers pixels -5 to 5: its left half is cut and u starts at 0.0625. At x -96 it covers
  // -12 to -2 and is dropped. At y -30 it likewise starts at pixel -5 and keeps its lower half.
  const Case cases[] = {
      {"inside", 400, 300, 1, 50, 60, 0.0f, 0.125f, 50, 60},
      {"across the left edge", -40, 300, 1, 0, 5, 0.0625f, 0.125f, 50, 60},
      {"wholly left", -96, 300, 0, 0, 0, 0, 0, 0, 0},
      {"reaching the last column", 760, 300, 1, 95, 98, 0.0f, 0.05f, 50, 60},
      {"starting at the last column", 796, 300, 0, 0, 0, 0, 0, 0, 0},
      {"across the top", 400, -30, 1, 50, 60, 0.0f, 0.125f, 0, 5},
      {"reaching the last row", 400, 570, 1, 50, 60, 0.0f, 0.125f, 95, 98},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingRenderDevice device(100, 100);
    frontend::DrawGridTextClipped(device, nullptr, c.x, c.y, " ", 80.0f, 60.0f, 1.0f, 255, 255, 255, 255, true);
    // Stops the test on a wrong count before quads[0] is read; the cases that draw nothing have no
    // edges to compare.
    ASSERT_EQ(static_cast<int>(device.quads.size()), c.drawn);
    if (c.drawn == 0) continue;
    const auto& q = device.quads[0];
    EXPECT_FLOAT_EQ(q.topLeft.x, c.left);
    EXPECT_FLOAT_EQ(q.bottomRight.x, c.right);
    EXPECT_FLOAT_EQ(q.topLeft.u, c.u0);
    EXPECT_FLOAT_EQ(q.bottomRight.u, c.u1);
    EXPECT_FLOAT_EQ(q.topLeft.y, c.top);
    EXPECT_FLOAT_EQ(q.bottomRight.y, c.bottom);
  }
}

TEST(GridTextTest, FontTextUsesTheTexturesOwnCellsAndSkipsWhatIsOffScreen) {
  RecordingRenderDevice device(100, 100);
  NodRef<CTexRAM> font = NodRef<CTexRAM>::Adopt(new CTexRAM());
  // The cell size follows from the texture: 128 pixels over 8 columns give 16.
  ASSERT_TRUE(font->CreateFilled(255, 255, 255, 255, 128, 128, 5));
  // The position is in device pixels and is not scaled from the virtual screen: 70 stays 70 on a
  // device 100 wide. 'B' runs from 86 to 102 and is cut at 100; 'C' and 'D' start beyond the edge.
  frontend::DrawFontText(device, font.Get(), 70.0f, 10.0f, "ABCD", 1, 2, 3);
  // 16-pixel cells at 70, 86, 102 (off the screen), 118.
  ASSERT_EQ(device.quads.size(), 2u);
  EXPECT_FLOAT_EQ(device.quads[0].bottomRight.x, 86.0f);
  EXPECT_FLOAT_EQ(device.quads[1].topLeft.x, 86.0f);
  EXPECT_FLOAT_EQ(device.quads[1].bottomRight.x, 100.0f) << "cut at the screen's edge";
  // The call takes three colour values and no alpha, so the glyphs are drawn opaque.
  EXPECT_EQ(device.quads[1].alpha, 255);
  EXPECT_EQ(device.quads[1].texture, font.Get());
  device.ClearRecord();
  // Each call lacks just one thing, a texture or a text, and both add to the same cleared record,
  // so one check covers the two.
  frontend::DrawFontText(device, nullptr, 0, 0, "A", 1, 2, 3);
  frontend::DrawFontText(device, font.Get(), 0, 0, "", 1, 2, 3);
  EXPECT_TRUE(device.quads.empty()) << "nothing without a texture or a text";
}

}  // namespace
