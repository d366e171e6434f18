// The time trial's timers: their text, the run timer sliding in and its colours, the alert as the
// run nears and passes the reference time (never for a reference below 3000 ms), the reference
// under it; and the ghost boat's shimmer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/CInterface3D.h"
#include "frontend/tests/GridGlyphs.h"
#include "frontend/tests/HudFixture.h"
#include "tests/support/MeshObject.h"

namespace {

using Quad = test_support::RecordingRenderDevice::DrawnQuad;

using frontend_test::CharOf;

// Draws the timers frame by frame and reads them back from the recorded glyph quads. The slide
// position lives in the indicators between calls to Draw, so the order of frames within a test
// matters.
class TimersTest : public frontend_test::HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    font = engine.AddFilledTexture("TYPO_QL_Blanc", 256, 256);
  }
  // One frame of the timers; the run timer's glyphs (the first eight quads) and the reference's.
  void Draw(std::uint32_t run, std::uint32_t reference, int frameMs = 20) {
    // The frame time has to be set before drawing, because the slide advances by it. The record is
    // cleared so that the quads are this frame's alone: 0 to 7 for the run and 8 to 15 for the
    // reference.
    clock.FrameTime = frameMs;
    device.ClearRecord();
    indicators.DrawRaceTimers(device, font, run, reference);
    ASSERT_EQ(device.quads.size(), 16u);
  }
  // Turns eight glyph quads back into characters, starting at 0 for the run timer or at 8 for the
  // reference.
  std::string Text(std::size_t from) const {
    std::string text;
    for (std::size_t i = from; i < from + 8; ++i) text.push_back(CharOf(device.quads[i]));
    return text;
  }
  // The run timer slid all the way in.
  void SlideIn() {
    // The limit of 100 frames makes a timer that never arrives fail the assertion below instead of
    // looping for ever. The reference of 0 keeps the alert out of it.
    for (int frame = 0; frame < 100 && indicators.GetSlidePosition() > CInterface3D::kSlideEnd; ++frame) {
      Draw(1000, 0, 1000);
    }
    ASSERT_EQ(indicators.GetSlidePosition(), CInterface3D::kSlideEnd);
  }
  std::array<int, 3> RunColour() const { return {device.quads[0].red, device.quads[0].green, device.quads[0].blue}; }

  CTexRAM* font = nullptr;
  CInterface3D indicators{*session, clock};
};

TEST(TimerTextTest, MinutesSecondsAndHundredths) {
  struct Case {
    std::uint32_t ms;
    const char* text;
  };
  // Hundredths are cut, not rounded: 83456 ms is 1 min 23 s 456 ms and shows 45, and 59999 stays
  // at 99 without carrying into the next minute. Minutes run on past 59, as there is no field for
  // hours.
  const Case cases[] = {{0, "00:00:00"}, {83456, "01:23:45"}, {59999, "00:59:99"}, {3600000, "60:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(CInterface3D::TimerText(c.ms), c.text) << c.ms;
}

TEST_F(TimersTest, TheRunTimerSlidesInGreyAndSettlesInOrange) {
  Draw(0, 0);
  EXPECT_EQ(Text(0), "00:00:00");
  // At speed 6 a frame of 20 ms moves the timer by no more than 0.12, so the whole-number position
  // still reads 300.
  EXPECT_EQ(indicators.GetSlidePosition(), 300);
  EXPECT_EQ(RunColour(), (std::array<int, 3>{128, 128, 128}));
  // Centred across: (W / 2 - 3 glyphs) in virtual pixels.
  EXPECT_FLOAT_EQ(device.quads[0].topLeft.x, 280.0f);
  EXPECT_FLOAT_EQ(device.quads[0].topLeft.y, 300.0f);
  Draw(83456, 0, 1000);
  EXPECT_EQ(Text(0), "01:23:45");
  EXPECT_EQ(indicators.GetSlidePosition(), 294) << "speed 6 for a second";
  SlideIn();
  Draw(84000, 0);
  EXPECT_EQ(RunColour(), (std::array<int, 3>{255, 92, 0}));
  EXPECT_FLOAT_EQ(device.quads[0].topLeft.y, 10.0f);
  // The reference under it, in blue, 22 pixels lower.
  EXPECT_EQ(Text(8), "00:00:00");
  // The run timer has settled at 10, so the reference stands at 10 + 22 = 32.
  EXPECT_FLOAT_EQ(device.quads[8].topLeft.y, 32.0f);
  EXPECT_EQ(device.quads[8].blue, 255);
  EXPECT_EQ(device.quads[8].red, 32);
}

TEST_F(TimersTest, TheAlertBlendsInOverTheLastThreeSecondsOfTheReference) {
  // The timer is grey while it slides, so it has to arrive before the alert's colours can be seen.
  SlideIn();
  struct Case {
    const char* name;
    std::uint32_t run;
    std::uint32_t reference;
    std::array<int, 3> colour;
  };
  // The blend is the square of the share of the 3000 ms already used up. With 1000 ms left it is
  // (2 / 3) squared, about 0.444, so green falls from 92 to 51 after truncation while red and blue
  // stay put.
  const float l = (1.0f - 1000.0f / 3000.0f) * (1.0f - 1000.0f / 3000.0f);
  const Case cases[] = {
      {"3 s or more before the reference", 7000, 10000, {255, 92, 0}},
      {"a second before it", 9000, 10000, {255, static_cast<int>(92.0f * (1.0f - l)), 0}},
      {"past it", 10001, 10000, {255, 0, 0}},
      {"a reference of 2000 never alerts", 5000, 2000, {255, 92, 0}},
      {"no reference never alerts", 5000, 0, {255, 92, 0}},
  };
  // One set of timers serves all cases, and orange is expected again after the red one: the colour
  // follows from the current pair of times, not from an earlier alert.
  for (const Case& c : cases) {
    Draw(c.run, c.reference);
    EXPECT_EQ(RunColour(), c.colour) << c.name;
  }
}

TEST_F(TimersTest, TheGhostsHullShimmersBetweenItsTwoColours) {
  test_support::MeshObject<CBateau> ghost("GHOST", 4);
  // A real copy is needed: GetVertices gives a view into the mesh, whose texture coordinates the
  // animation changes in place.
  const std::vector<CBoneMesh::Vertex> before(ghost.Mesh().GetVertices().begin(), ghost.Mesh().GetVertices().end());
  clock.FrameTime = 40;
  indicators.AnimateGhostColours(&ghost.Get());
  EXPECT_TRUE(ghost.Mesh().HasOwnVertexColours());
  const std::span<framework::CVect4> colours = ghost.Mesh().FrontColours();
  const std::span<const CBoneMesh::Vertex> after = ghost.Mesh().GetVertices();
  ASSERT_EQ(after.size(), before.size());
  bool different = false;
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_GE(colours[i].x, 62.0f);
    EXPECT_LE(colours[i].x, 116.0f);
    EXPECT_GE(colours[i].y, 159.0f);
    EXPECT_LE(colours[i].y, 222.0f);
    EXPECT_GE(colours[i].z, 149.0f);
    EXPECT_LE(colours[i].z, 222.0f);
    // Texture coordinates may drift by at most 0.001 from where they were; the extra millionth
    // allows for float rounding.
    EXPECT_LE(std::fabs(after[i].u - before[i].u), 0.001f + 1e-6f);
    EXPECT_LE(std::fabs(after[i].v - before[i].v), 0.001f + 1e-6f);
    // One vertex with a red unlike the first one's is enough; a hull tinted evenly would pass the
    // range checks above but fail here.
    different = different || colours[i].x != colours[0].x;
  }
  EXPECT_TRUE(different) << "the colour varies over the hull";
}

}  // namespace
