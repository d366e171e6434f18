// Text with a sizable font: measuring, wrapping at spaces, alignment in a box, and the two ways of
// placing it: drawn at once (capitals, one glyph height a line) or added to a view (its own case,
// 1.1 glyph heights a line).
#include "frontend/CSizableFont.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frontend/CGestionVue.h"
#include "frontend/tests/FontGridFile.h"
#include "frontend/tests/FrontendTestDoubles.h"
#include "tests/support/RecordingRenderDevice.h"

namespace {

using frontend_test::FakeEngineLink;
using frontend_test::GridFile;

constexpr float kCharWidth = 0.01f;
constexpr float kCharHeight = 0.05f;

// A grid-mode font whose glyphs are all kCharWidth wide with no spacing, on a 64 x 64 texture of
// 4 x 4 cells holding "A", "a", "B", "b", "C", "c" and the space first.
class SizableTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    texture = engine.AddTexture("text", 64, 64, [](std::uint32_t, std::uint32_t) { return 255; });
    engine.WriteSideFile("text", ".ffh", GridFile(4, 4, std::string("AaBbCc ") + std::string(9, '\0')));
    font.InitGrid(texture);
    ASSERT_NE(font.GetGlyphs(), nullptr);
    font.SetMetrics(kCharWidth, kCharHeight, 0.0f);
    font.SetColour(10, 20, 30, 40);
  }

  FakeEngineLink engine;
  CTexRAM* texture = nullptr;
  CSizableFont font;
};

TEST_F(SizableTextTest, AWidthIsTheGlyphsAndTheirSpacingLessOneSpacing) {
  EXPECT_EQ(font.MeasureLine(""), 0.0f);
  EXPECT_FLOAT_EQ(font.MeasureLine("ab"), 2 * kCharWidth);
  EXPECT_FLOAT_EQ(font.MeasureLine("a\nb?"), 2 * kCharWidth) << "a line feed and a code without glyph count nothing";
  font.SetMetrics(kCharWidth, kCharHeight, 0.5f);
  EXPECT_FLOAT_EQ(font.MeasureLine("a"), kCharWidth) << "one glyph, no spacing";
  EXPECT_FLOAT_EQ(font.MeasureLine("ab"), 2.5f * kCharWidth);
  CSizableFont blank;
  EXPECT_EQ(blank.MeasureLine("ab"), 0.0f) << "no table";
}

TEST_F(SizableTextTest, LinesBreakAtTheLastSpaceThatFits) {
  struct Case {
    const char* text;
    float maxWidth;
    const char* wrapped;
    int lines;
  };
  for (const Case& c : {Case{"ab", 0.05f, "ab", 1}, Case{"aaa bbb aaa", 0.075f, "aaa bbb\naaa", 2},
                        Case{"aaa bbb aaa", 0.035f, "aaa\nbbb\naaa", 3}, Case{"abababab", 0.05f, "abababab", 1},
                        Case{"abababab ab", 0.05f, "abababab\nab", 2}, Case{"  aaa bbb  ", 0.05f, "  aaa\nbbb  ", 2},
                        Case{"aaa  bbb", 0.05f, "aaa \nbbb", 2}}) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    EXPECT_EQ(font.WrapLine(text, c.maxWidth), c.lines);
    EXPECT_EQ(text, c.wrapped);
  }
}

// The wrap as first written, measuring the whole rest at every line: the rest stays one line when
// it fits or has no space; else it breaks at its first space when the text before that is already
// maxWidth wide, otherwise at the last space before which the text stays narrower, and the rest
// after the break is wrapped the same way.
int WrapMeasuringTheWholeRest(const CSizableFont& font, std::string& text, float maxWidth) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t lead = first == std::string::npos ? text.size() : first;
  const std::size_t trail = first == std::string::npos ? 0 : text.size() - 1 - text.find_last_not_of(' ');
  std::string body = text.substr(lead, text.size() - lead - trail);
  int lines = 1;
  const std::size_t space = body.find(' ');
  if (font.MeasureLine(body) > maxWidth && space != std::string::npos) {
    std::size_t at = space;
    if (font.MeasureLine(body.substr(0, space)) < maxWidth) {
      for (std::size_t next = body.find(' ', at + 1);
           next != std::string::npos && font.MeasureLine(body.substr(0, next)) < maxWidth;
           next = body.find(' ', at + 1)) {
        at = next;
      }
    }
    std::string rest = body.substr(at + 1);
    lines += WrapMeasuringTheWholeRest(font, rest, maxWidth);
    body = body.substr(0, at) + "\n" + rest;
  }
  text = std::string(lead, ' ') + body + std::string(trail, ' ');
  return lines;
}

// Random texts of glyphs, spaces and codes without a glyph, under spacings that make the pen stand
// still or go back and glyph sizes of either sign.
TEST_F(SizableTextTest, TheWrapGivesTheLinesOfTheWrapThatMeasuresTheWholeRest) {
  constexpr char kLetters[] = "aAbB  c?";
  std::uint32_t state = 7;
  const auto next = [&state](std::uint32_t below) {
    state = state * 214013u + 2531011u;
    return (state >> 16) % below;
  };
  for (const float spacing : {0.0f, 0.5f, -0.2f, -1.0f, -1.5f}) {
    for (const float charWidth : {kCharWidth, 0.0f, -kCharWidth}) {
      font.SetMetrics(charWidth, kCharHeight, spacing);
      for (int i = 0; i < 300; ++i) {
        std::string text;
        for (std::uint32_t length = next(40); length > 0; --length) text.push_back(kLetters[next(8)]);
        const float maxWidth = (static_cast<float>(next(300)) - 20.0f) * 0.001f;
        std::string wrapped = text;
        std::string expected = text;
        const int lines = font.WrapLine(wrapped, maxWidth);
        EXPECT_EQ(lines, WrapMeasuringTheWholeRest(font, expected, maxWidth)) << "\"" << text << "\" " << maxWidth;
        ASSERT_EQ(wrapped, expected) << "\"" << text << "\" " << maxWidth << " " << spacing << " " << charWidth;
      }
    }
  }
}

// "aaa bbb ccc" in a box two words wide: "aaa bbb" (with its space) and "ccc".
TEST_F(SizableTextTest, ABoxInAViewKeepsTheCaseAndStepsLinesByOnePointOne) {
  CGestionVue view;
  font.AddTextBoxToView(view, 0.1f, 0.2f, 0.075f, 0.5f, "aaa bbb ccc", CSizableFont::kAlignStart, 0.0f,
                        CSizableFont::kAlignStart, 0.0f);
  ASSERT_EQ(view.GetQuads().GetCount(), 10u);
  const auto quads = view.GetQuads().GetQuads();
  EXPECT_FLOAT_EQ(quads[0].corners[0].x, 0.1f);
  EXPECT_FLOAT_EQ(quads[0].corners[0].y, 0.2f);
  EXPECT_FLOAT_EQ(quads[6].corners[0].x, 0.1f + 6 * kCharWidth);
  EXPECT_FLOAT_EQ(quads[6].corners[0].y, 0.2f);
  EXPECT_FLOAT_EQ(quads[7].corners[0].x, 0.1f);
  EXPECT_FLOAT_EQ(quads[7].corners[0].y, 0.2f + 1.1f * kCharHeight);
  EXPECT_FLOAT_EQ(quads[0].corners[0].u, 17.0f / 64.0f) << "the small letter's own cell";
  EXPECT_FLOAT_EQ(quads[0].corners[2].u, 17.0f / 64.0f + 14.0f / 64.0f);
  EXPECT_EQ(quads[0].texture, texture);
  EXPECT_EQ(quads[9].corners[1].alpha, 40.0f);
}

TEST_F(SizableTextTest, ABoxDrawnAtOnceIsInCapitalsOneHeightALineAndLeavesTheTextAlone) {
  test_support::RecordingRenderDevice device(800, 600);
  const std::string text = "aaa bbb ccc";
  font.DrawTextBox(device, 80.0f, 120.0f, 60.0f, 300.0f, text, CSizableFont::kAlignStart, 0.0f,
                   CSizableFont::kAlignStart, 0.0f);
  EXPECT_EQ(text, "aaa bbb ccc");
  ASSERT_EQ(device.quads.size(), 10u);
  EXPECT_FLOAT_EQ(device.quads[0].topLeft.x, 80.0f);
  EXPECT_FLOAT_EQ(device.quads[0].topLeft.y, 120.0f);
  EXPECT_FLOAT_EQ(device.quads[0].bottomRight.y, 150.0f);
  EXPECT_FLOAT_EQ(device.quads[7].topLeft.x, 80.0f);
  EXPECT_FLOAT_EQ(device.quads[7].topLeft.y, 150.0f) << "one glyph height down";
  EXPECT_FLOAT_EQ(device.quads[0].topLeft.u, 1.0f / 64.0f) << "the capital's cell";
  EXPECT_FLOAT_EQ(device.quads[7].topLeft.v, 17.0f / 64.0f) << "C in the second row of cells";
  EXPECT_EQ(device.quads[0].red, 10);
  EXPECT_EQ(device.quads[0].texture, texture);
}

TEST_F(SizableTextTest, LinesAlignInTheBox) {
  struct Case {
    int hAlign;
    int vAlign;
    float left;
    float top;
  };
  // Box (0.1, 0.2) 0.5 x 0.4, margins 0.01 and 0.02, one line 0.02 wide and 0.05 high.
  for (const Case& c : {Case{0, 0, 0.11f, 0.22f}, Case{1, 1, 0.34f, 0.375f}, Case{2, 2, 0.57f, 0.53f}}) {
    SCOPED_TRACE(c.hAlign);
    CGestionVue view;
    font.AddTextBoxToView(view, 0.1f, 0.2f, 0.5f, 0.4f, "ab", c.hAlign, 0.01f, c.vAlign, 0.02f);
    ASSERT_EQ(view.GetQuads().GetCount(), 2u);
    EXPECT_FLOAT_EQ(view.GetQuads().GetQuads()[0].corners[0].x, c.left);
    EXPECT_FLOAT_EQ(view.GetQuads().GetQuads()[0].corners[0].y, c.top);
  }
}

TEST_F(SizableTextTest, ALineEndsAtTheNulOrTheLineFeed) {
  CGestionVue view;
  font.AddLineToView(view, 0.0f, 0.0f, std::string_view("ab\nab", 5));
  EXPECT_EQ(view.GetQuads().GetCount(), 2u);
  test_support::RecordingRenderDevice device(800, 600);
  font.DrawLine(device, 0.0f, 0.0f, std::string_view("ab\0ab", 5), false);
  EXPECT_EQ(device.quads.size(), 2u);
  device.ClearRecord();
  device.refuseShading = true;
  font.DrawLine(device, 0.0f, 0.0f, "ab", false);
  EXPECT_TRUE(device.quads.empty()) << "a device without textured shading draws nothing";
}

}  // namespace
