// The instrument console: its frame and sprites, the read-outs' glyphs and places, their trend
// colours and smoothing, the heading, the arrows, and the console hidden.
#include "frontend/CConsole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frontend/tests/GridGlyphs.h"
#include "frontend/tests/HudFixture.h"
#include "race/RaceFrontEndLink.h"
#include "tests/support/FloatPi.h"

namespace {

using Quad = test_support::RecordingRenderDevice::DrawnQuad;

using frontend_test::CharOf;
using test_support::kPi;

// Drives an instrument console through a recording render device and checks it by the quads it
// emits. Build lays out panels and arrows from a side file of sprite boxes, Update turns and
// colours the arrows, and Render draws the read-outs as glyph quads in a fixed order: four for the
// first value, four for the speed, three for the heading. Glyphs are turned back into characters
// so that the tests can compare text. The fixture installs a front-end link whose indicators
// supply the wind arrow's colour, and removes it before the base fixture is taken down.
std::string TextOf(const std::vector<Quad>& quads, std::size_t from, std::size_t count) {
  std::string text;
  for (std::size_t i = from; i < from + count && i < quads.size(); ++i) text.push_back(CharOf(quads[i]));
  return text;
}

// Indicators whose wind arrow has the colour the test gives.
class ColouredIndicators : public race::RaceIndicators {
 public:
  explicit ColouredIndicators(std::array<float, 4> colour) : m_colour(colour) {}
  bool LoadIndicators() override { return true; }
  void Update() override {}
  void DrawRaceTimers(CRenderVirtual&, CTexRAM*, std::uint32_t, std::uint32_t) override {}
  void AnimateGhostColours(CBateau*) override {}
  void SetVisible(bool) override {}
  std::array<float, 4> GetWindArrowColour() const override { return m_colour; }
  std::vector<CObjQRN*> GetIndicatorObjects() const override { return {}; }

 private:
  std::array<float, 4> m_colour;
};

class ColouredFrontEnd : public race::FrontEndLink {
 public:
  std::unique_ptr<race::RaceIndicators> MakeIndicators(CPartie&) override {
    // The alpha is 0 on purpose: an arrow that still has alpha 255 afterwards shows that this
    // component was not copied with the other three.
    return std::make_unique<ColouredIndicators>(std::array<float, 4>{61.0f, 187.0f, 0.0f, 0.0f});
  }
  void OpenNetworkPage(bool) override {}
};

class ConsoleTest : public frontend_test::HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    // Panels of 200 x 80 and 100 x 60 pixels, arrows of 8 x 20.
    engine.AddFilledTexture("BORDER_DEC", 512, 512);
    // Each line gives a name and then left, top, right and bottom, the last two inclusive: 0 to
    // 199 is 200 pixels wide.
    engine.WriteSideFile("BORDER_DEC", ".cuv",
                         "console01 0 0 199 79\nconsole02 200 0 299 59\nfleche_twa 300 0 307 19\n"
                         "fleche_rudder 310 0 317 19\nkns 320 0 339 9\nDegres 340 0 349 9\n");
    engine.AddFilledTexture("typo_ql_blanc", 256, 256);
    race::InstallFrontEndLink(&frontEnd);
  }
  // The link points at a member of this fixture, so it is taken out while that member still
  // exists.
  void TearDown() override {
    race::InstallFrontEndLink(nullptr);
    HudFixture::TearDown();
  }
  // The read-outs of one drawn frame: the glyphs drawn at once.
  std::vector<Quad> Draw() {
    // The device keeps adding to its record; without clearing it, the counts and indices below
    // would include the quads of earlier frames.
    device.ClearRecord();
    console->Render(device);
    return device.quads;
  }

  ColouredFrontEnd frontEnd;
  NodRef<CConsole> console = NodRef<CConsole>::Adopt(new CConsole(clock));
};

TEST_F(ConsoleTest, ThePanelsAreCentredWithTheFirstsBottomAt590) {
  EXPECT_EQ(CConsole::Get(), console.Get());
  ASSERT_TRUE(console->Build());
  const CQuads2D& quads = console->GetQuads();
  // The panels are 200 + 100 = 300 pixels wide together, so the left edge is (800 - 300) / 2 =
  // 250. The first one is 80 high and ends at 590, which puts the top at 510.
  EXPECT_FLOAT_EQ(quads.GetOriginX(), 250.0f);
  EXPECT_FLOAT_EQ(quads.GetOriginY(), 510.0f);
  EXPECT_FLOAT_EQ(quads.GetFactorX(), 799.99f);
  ASSERT_EQ(quads.GetCount(), 7u);
  // Corners are fractions of an 800 x 600 screen, relative to the origin. The second panel starts
  // where the first ends, at 200, and being 60 high against 80 it starts 20 lower.
  EXPECT_FLOAT_EQ(quads.GetQuads()[1].corners[0].x, 200.0f / 800.0f);
  EXPECT_FLOAT_EQ(quads.GetQuads()[1].corners[0].y, 20.0f / 600.0f) << "the bottoms aligned";
  const CQuad2D& arrow = quads.GetQuads()[CConsole::kWindArrow];
  EXPECT_FLOAT_EQ(arrow.centreX, 53.0f / 800.0f) << "the top centre";
  EXPECT_FLOAT_EQ(arrow.centreY, 52.0f / 600.0f);
  EXPECT_FLOAT_EQ(quads.GetQuads()[CConsole::kRudderArrow].corners[0].x, 249.0f / 800.0f);
}

TEST_F(ConsoleTest, AMissingSpriteLeavesTheConsoleUnbuilt) {
  // Replaces the side file written in SetUp before Build reads it, leaving the first panel as the
  // one sprite that can be found.
  engine.WriteSideFile("BORDER_DEC", ".cuv", "console01 0 0 199 79\n");
  EXPECT_FALSE(console->Build());
  EXPECT_EQ(console->GetQuads().GetCount(), 0u);
  // One message box for the whole failure, although five sprites are missing.
  EXPECT_EQ(engine.boxes.size(), 1u);
}

TEST_F(ConsoleTest, AValueIsDrawnGlyphByGlyphAtItsPlaces) {
  ASSERT_TRUE(console->Build());
  struct Case {
    float value;
    const char* glyphs;
    std::vector<float> offsets;
  };
  // Tenths are cut, not rounded: 12.96 reads 12.9. A missing tens digit is still drawn as a blank,
  // so the other glyphs keep their places, and a minus sign is an extra glyph 7 pixels left of the
  // tens.
  const Case cases[] = {{7.25f, " 7.2", {4.0f, 11.0f, 19.0f, 25.0f}},
                        {-3.5f, "- 3.5", {-3.0f, 4.0f, 11.0f, 19.0f, 25.0f}},
                        {12.96f, "12.9", {4.0f, 11.0f, 19.0f, 25.0f}}};
  for (const Case& c : cases) {
    device.ClearRecord();
    console->DrawSpeedValue(device, 120.0f, 36.0f, c.value, 255.0f, 255.0f, 255.0f);
    ASSERT_EQ(device.quads.size(), c.offsets.size()) << c.value;
    EXPECT_EQ(TextOf(device.quads, 0, c.offsets.size()), c.glyphs);
    for (std::size_t i = 0; i < c.offsets.size(); ++i) {
      // The panel origin of 250 and the x passed in are added to the glyph's own offset. Glyphs
      // are 14 wide but 6 to 8 apart, so their boxes overlap.
      EXPECT_FLOAT_EQ(device.quads[i].topLeft.x, 250.0f + 120.0f + c.offsets[i]) << c.value << " glyph " << i;
      EXPECT_FLOAT_EQ(device.quads[i].bottomRight.x - device.quads[i].topLeft.x, 14.0f);
    }
  }
}

TEST_F(ConsoleTest, TheHeadingReadsTheCompass) {
  ASSERT_TRUE(console->Build());
  CBateau* boat = AddBoat("PLAYER");
  struct Case {
    float heading;
    const char* text;
  };
  // The text fits 360 minus the heading in degrees, with the fraction cut: pi/2 - 0.01 is about
  // 89.43 degrees, and 270.57 reads 270. The 0.01 keeps each value away from a whole degree, where
  // a float error could tip it to the number below.
  const Case cases[] = {
      {0.0f, "360"}, {kPi / 2.0f - 0.01f, "270"}, {kPi - 0.01f, "180"}, {3.0f * kPi / 2.0f - 0.01f, " 90"}};
  for (const Case& c : cases) {
    boat->SetHeading(c.heading);
    const std::vector<Quad> quads = Draw();
    ASSERT_EQ(quads.size(), 11u) << "two values of four glyphs, then the heading";
    EXPECT_EQ(TextOf(quads, 8, 3), c.text) << c.heading;
    EXPECT_FLOAT_EQ(quads[8].topLeft.x, 250.0f + 203.0f);
  }
}

TEST_F(ConsoleTest, AReadoutTurnsGreenRisingAndRedFalling) {
  struct Case {
    float d;
    std::array<float, 3> colour;
  };
  // The channels that fade lose 510 times the difference, cut to a whole number: 255 - 127.5 gives
  // 127 at 0.25. They reach 0 at a difference of 0.5 and stay there, as the case of 1 shows.
  // Rising fades red and blue, falling fades green and blue.
  const Case cases[] = {{0.0f, {255.0f, 255.0f, 255.0f}},
                        {0.25f, {127.0f, 255.0f, 127.0f}},
                        {1.0f, {0.0f, 255.0f, 0.0f}},
                        {-0.25f, {255.0f, 127.0f, 127.0f}},
                        {-0.5f, {255.0f, 0.0f, 0.0f}}};
  for (const Case& c : cases) EXPECT_EQ(CConsole::TrendColour(c.d), c.colour) << c.d;

  ASSERT_TRUE(console->Build());
  CBateau* boat = AddBoat("PLAYER");
  boat->SetSpeed(0.25f);
  const std::vector<Quad> quads = Draw();
  ASSERT_EQ(quads.size(), 11u);
  // Quads 4 to 7 are the speed, after the four glyphs of the first value.
  EXPECT_EQ(TextOf(quads, 4, 4), " 0.2");
  EXPECT_EQ(quads[4].red, 127);
  EXPECT_EQ(quads[4].green, 255);
  EXPECT_EQ(quads[4].blue, 127) << "0.25 above the smoothed speed of 0";
}

TEST_F(ConsoleTest, TheSmoothedValuesMoveAFifthEveryHundredMilliseconds) {
  ASSERT_TRUE(console->Build());
  CBateau* boat = AddBoat("PLAYER");
  boat->SetSpeed(10.0f);
  // The first frame brings 60 ms, short of the 100 needed, so nothing moves. The second makes it
  // 120 and takes one step: 0 + (10 - 0) / 5 = 2.
  clock.FrameTime = 60;
  Draw();
  EXPECT_FLOAT_EQ(console->GetSmoothSpeed(), 0.0f);
  Draw();
  EXPECT_FLOAT_EQ(console->GetSmoothSpeed(), 2.0f) << "after 120 ms";
  // A frame of 1000 ms spans ten intervals yet takes a single step: 2 + (10 - 2) / 5 = 3.6.
  clock.FrameTime = 1000;
  Draw();
  EXPECT_FLOAT_EQ(console->GetSmoothSpeed(), 3.6f) << "one step a frame at most";
}

TEST_F(ConsoleTest, TheArrowsFollowTheWindAndTheRudder) {
  ASSERT_TRUE(console->Build());
  // Update has to cope with a race that has no player yet, and leaves the arrow upright.
  console->Update();
  EXPECT_FLOAT_EQ(console->GetQuads().GetQuads()[CConsole::kWindArrow].rotation, 0.0f) << "no player boat";
  CBateau* boat = AddBoat("PLAYER");
  SetWind(boat, kPi, 10.0f);
  boat->SetRudder(30, false);
  console->Update();
  const CQuad2D* quads = console->GetQuads().GetQuads().data();
  EXPECT_NEAR(quads[CConsole::kWindArrow].rotation, 0.0f, 1e-5f) << "dead downwind";
  // The rudder is set in degrees, while the sprite turns in radians and with the opposite sign.
  EXPECT_FLOAT_EQ(quads[CConsole::kRudderArrow].rotation, -30.0f * kPi / 180.0f);
  EXPECT_FLOAT_EQ(quads[CConsole::kWindArrow].corners[0].green, 187.0f) << "the 3-D wind arrow's colour";
  EXPECT_FLOAT_EQ(quads[CConsole::kWindArrow].corners[0].alpha, 255.0f) << "its own alpha kept";
  // Together with the case above this fits pi minus the wind angle: pi gives 0 and pi/2 stays
  // pi/2.
  SetWind(boat, kPi / 2.0f, 10.0f);
  console->Update();
  EXPECT_NEAR(console->GetQuads().GetQuads()[CConsole::kWindArrow].rotation, kPi / 2.0f, 1e-5f);
}

TEST_F(ConsoleTest, AHiddenConsoleDrawsNothing) {
  ASSERT_TRUE(console->Build());
  AddBoat("PLAYER");
  console->Toggle();
  EXPECT_FALSE(console->IsShown());
  EXPECT_FALSE(console->GetQuads().IsEnabled());
  EXPECT_TRUE(Draw().empty());
  // Glyphs are recorded as quads and the panels as lists, so both records must be empty for
  // nothing to be drawn.
  EXPECT_TRUE(device.lists.empty());
  console->SetShown(true);
  EXPECT_EQ(Draw().size(), 11u);
}

}  // namespace
