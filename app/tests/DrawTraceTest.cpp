// The draw trace of the menus' tests: installed as the draw recorder while it lives, it writes a
// frame that draws a menu page, with the inks of its quads as drawn, and only when the menus' part
// of the frame changed.
#include "app/DrawTrace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/NodRef.h"
#include "frontend/detail/MenuDrawNotes.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempFolder.h"

namespace {

// A quad of the texture at (left, top), `size` pixels square, over the whole texture.
engine3d::RecordedQuad QuadAt(const CTexRAM* texture, float left, float top, float size, std::uint8_t alpha = 255) {
  return {left, top, left + size, top + size, texture, 0.0f, 0.0f, 1.0f, 1.0f, {255, 255, 255, alpha}};
}

class DrawTraceTest : public ::testing::Test {
 protected:
  DrawTraceTest() {
    // 4 x 4 texels, opaque only at column 1 of rows 2 and 3.
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 4; ++y) {
      constexpr std::uint8_t kWhite = 255;
      for (int x = 0; x < 4; ++x) {
        const std::uint8_t alpha = x == 1 && y >= 2 ? kWhite : std::uint8_t{0};
        pixels.insert(pixels.end(), {kWhite, kWhite, kWhite, alpha});
      }
    }
    EXPECT_TRUE(glyph->ReadTgaData(test_images::Tga(4, 4, 32, true, pixels)));
    glyph->SetFilePath("data/texture/Glyph.tga");
  }
  std::vector<std::string> Lines() const {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // One frame: a quad of the race's, a page with one item and its glyph, the end of the menus.
  void Frame(DrawTrace& trace, int number, float raceX, float glyphX) {
    trace.Quad(QuadAt(nullptr, raceX, 0.0f, 10.0f));
    trace.Note("page P 1 0.00 0.00 800.00 600.00");
    trace.Note("item 0 K 0 1 0.00 0.00 100.00 100.00");
    trace.Quad(QuadAt(glyph.Get(), glyphX, 40.0f, 40.0f));
    trace.Note(frontend::detail::kMenusDrawnNote);
    trace.EndFrame(number);
  }

  test_support::TempFolder folder;
  std::filesystem::path file = folder.Path() / "trace.txt";
  NodRef<CTexRAM> glyph = NodRef<CTexRAM>::Adopt(new CTexRAM());
};

TEST_F(DrawTraceTest, FramesWithAPageAreWrittenWithTheirInksOnlyWhenTheMenusChange) {
  {
    DrawTrace trace(file);
    EXPECT_EQ(engine3d::GetDrawRecorder(), &trace);
    trace.Quad(QuadAt(nullptr, 0.0f, 0.0f, 10.0f));
    trace.EndFrame(1);
    EXPECT_TRUE(Lines().empty()) << "no page, no frame";
    Frame(trace, 2, 0.0f, 0.0f);
    Frame(trace, 3, 50.0f, 0.0f);
    Frame(trace, 4, 50.0f, 20.0f);
    trace.Quad(QuadAt(glyph.Get(), 0.0f, 0.0f, 40.0f, 0));
    trace.Note("page Q 0 0.00 0.00 800.00 600.00");
    trace.EndFrame(5);
  }
  EXPECT_EQ(engine3d::GetDrawRecorder(), nullptr) << "uninstalled with the trace";
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 18u) << "frames 2, 4 and 5: the race's quad alone changed in frame 3";
  EXPECT_EQ(lines[0], "frame 2 0 0") << "no render device here";
  EXPECT_EQ(lines[1].rfind("quad - 0.00 0.00 10.00 10.00 ", 0), 0u) << lines[1];
  EXPECT_TRUE(lines[1].ends_with(" 1 0.00 0.00 10.00 10.00")) << "no texture: all of it drawn";
  EXPECT_EQ(lines[2], "note page P 1 0.00 0.00 800.00 600.00");
  // The texels of column 1, rows 2 and 3, of the 40-pixel quad: x 10 to 20, y 60 to 80.
  EXPECT_EQ(lines[4].rfind("quad Glyph 0.00 40.00 40.00 80.00 ", 0), 0u) << lines[4];
  EXPECT_TRUE(lines[4].ends_with(" 1 10.00 60.00 20.00 80.00")) << lines[4];
  EXPECT_EQ(lines[7], "frame 4 0 0");
  EXPECT_TRUE(lines[11].ends_with(" 1 30.00 60.00 40.00 80.00")) << lines[11];
  EXPECT_EQ(lines[14], "frame 5 0 0");
  EXPECT_TRUE(lines[15].ends_with(" 0")) << "a quad of colour alpha 0 draws nothing";
  EXPECT_EQ(lines.back(), "end");
}

}  // namespace
