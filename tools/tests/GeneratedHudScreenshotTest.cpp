// The race HUD drawn on the generated folder: the game engine started off-screen loads the default
// race and plays its fly-by, whose screenshot shows the site's name as a message line at the top;
// with the radar and the console shown, the screenshot shows the radar's map in the lower left
// corner (the island green where the calibration puts it, the start area blue sea) and the
// console's panels at the bottom, where the scene shows once they are hidden; the player's boat is
// the clearest sprite on the radar, and the start line shows red before the start and green after
// it. The screenshots stay in the test's working folder, their paths in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CQRNEngine.h"
#include "engine3d/scene/CRepere.h"
#include "frontend/CConsole.h"
#include "frontend/CRadar.h"
#include "platform/fs/Fs.h"
#include "race/CPartie.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"
#include "tools/basegen/SiteContent.h"
#include "tools/tests/RunningEngineFixture.h"

namespace {

namespace stdfs = std::filesystem;
using framework::CVect3;

constexpr int kFrames = 25;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::size_t kTgaHeader = 18;
// The radar's map square on an 800 x 600 screen, and a point of the console's left panel between
// its dial and its read-outs (the panels centred, their bottom at 590).
constexpr float kMapLeft = 10.0f;
constexpr float kMapTop = 434.0f;
constexpr float kMapSide = 155.99f;
constexpr int kPanelX = 357;
constexpr int kPanelY = 505;
// Far off the map (metres); the pixels about a radar point where a boat's sprite lies; a pixel
// changed by more than this in a channel is the sprite's.
constexpr float kOffTheMap = 100000.0f;
constexpr int kBoatReach = 6;
constexpr int kChanged = 30;
// The player's boat sprite is 0.018 x 0.037 of the map's 156 pixels: about 3 x 6 pixels, not all
// covered once turned.
constexpr int kLeastBoatPixels = 9;
// Rows either side of a point of a line on the map that its 1.5 pixels of thickness may lie on.
constexpr int kLineReach = 2;

struct Colour {
  int red;
  int green;
  int blue;
};

// A 24-bit screenshot read back (rows top first when its descriptor says so, else bottom first),
// or an empty picture.
class Screenshot {
 public:
  explicit Screenshot(const stdfs::path& file) {
    const auto bytes = platform::fs::ReadWholeFile(file);
    if (bytes && bytes->size() == kTgaHeader + std::size_t{kWidth} * kHeight * 3) {
      m_topFirst = ((*bytes)[kTgaDescriptor] & kTopFirst) != 0;
      m_pixels.assign(bytes->begin() + kTgaHeader, bytes->end());
    }
  }
  bool Empty() const { return m_pixels.empty(); }
  // The colour at (x, y) from the top-left corner.
  Colour At(int x, int y) const {
    const int row = m_topFirst ? y : kHeight - 1 - y;
    const std::size_t i = (static_cast<std::size_t>(row) * kWidth + static_cast<std::size_t>(x)) * 3;
    return {m_pixels[i + 2], m_pixels[i + 1], m_pixels[i]};
  }

 private:
  static constexpr std::size_t kTgaDescriptor = 17;
  static constexpr std::uint8_t kTopFirst = 0x20;
  std::vector<std::uint8_t> m_pixels;
  bool m_topFirst = false;
};

double Luminance(const Colour& c) { return 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue; }

bool operator==(const Colour& a, const Colour& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

class GeneratedHudScreenshotTest : public RunningEngineFixture {
 protected:
  GeneratedHudScreenshotTest() : RunningEngineFixture(kWidth, kHeight) {}

  // The screenshot saved beside the test program, its path in the log.
  Screenshot Shoot(const std::string& name) {
    const stdfs::path file = m_output / name;
    EXPECT_TRUE(engine->SaveScreenshot(file.string()));
    RecordProperty(name, file.string());
    std::printf("screenshot: %s\n", file.c_str());
    return Screenshot(file);
  }
  // The screen point of the radar showing the world point (x, z).
  std::array<int, 2> OnRadar(float x, float z) const {
    engine->GetRadar()->WorldToRadar(x, z);
    return {static_cast<int>(kMapLeft + x * kMapSide), static_cast<int>(kMapTop + z * kMapSide)};
  }

 private:
  stdfs::path m_output = stdfs::current_path();
};

// The fly-by shows the site's name and keeps the radar and the console hidden; the race's HUD
// (the radar in mode 1 and the console shown, as the end of the fly-by leaves them) shows the
// generated map and panels over the scene.
TEST_F(GeneratedHudScreenshotTest, TheFlybyShowsTheSitesNameAndTheRaceHudTheGeneratedMapAndPanels) {
  ASSERT_EQ(engine->LoadRace(), 0);
  ASSERT_TRUE(engine->GetSession()->IsFlyby());
  CRadar& radar = *engine->GetRadar();
  CConsole& console = *CConsole::Get();
  ASSERT_TRUE(radar.IsLoaded());
  ASSERT_TRUE(radar.IsCalibrated());
  EXPECT_EQ(radar.GetMode(), 0u) << "no radar in the fly-by";
  EXPECT_FALSE(console.IsShown()) << "no console in the fly-by";
  Frames(kFrames);
  const Screenshot flyby = Shoot("hud_flyby.tga");
  ASSERT_FALSE(flyby.Empty());
  int named = 0;
  for (int y = 50; y < 95; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Colour c = flyby.At(x, y);
      named += c.blue > 200 && c.red < 90 && c.green < 130;
    }
  }
  EXPECT_GT(named, 100) << "the site's name as a message line at the top, in the overlay's deep blue";

  radar.SetMode(1);
  console.SetShown(true);
  Frames(2);
  const Screenshot race = Shoot("hud_race.tga");
  radar.SetMode(0);
  console.SetShown(false);
  Frames(2);
  const Screenshot scene = Shoot("hud_race_hidden.tga");
  ASSERT_FALSE(race.Empty());
  ASSERT_FALSE(scene.Empty());

  const auto [islandX, islandY] = OnRadar(basegen::kIslandPosition.x, basegen::kIslandPosition.z);
  const Colour island = race.At(islandX, islandY);
  EXPECT_GT(island.green, island.red) << "the island is green on the map";
  EXPECT_GT(island.green, island.blue);
  // Open water south-east of the start line, clear of the line and the marks.
  const auto [seaX, seaY] = OnRadar(150.0f, -150.0f);
  const Colour sea = race.At(seaX, seaY);
  EXPECT_GT(sea.blue, sea.red) << "the start area is sea";
  EXPECT_FALSE(island == scene.At(islandX, islandY)) << "the map is drawn over the scene";
  EXPECT_FALSE(sea == scene.At(seaX, seaY));

  const Colour panel = race.At(kPanelX, kPanelY);
  EXPECT_GT(panel.blue, panel.red) << "the console's navy panel";
  EXPECT_FALSE(panel == scene.At(kPanelX, kPanelY)) << "the console is drawn over the scene";
}

// The player's boat is the clearest sprite on the radar: where it lies on the map, its few pixels
// change (against the same picture with the boat off the map) to a yellow of their own, far in
// luminance from the map around them and in colour from the red of the course's marks.
TEST_F(GeneratedHudScreenshotTest, ThePlayersBoatIsTheClearestSpriteOnTheRadar) {
  ASSERT_EQ(engine->LoadRace(), 0);
  CRadar& radar = *engine->GetRadar();
  CBateau* player = engine->GetSession()->GetPlayerBoat();
  ASSERT_NE(player, nullptr);
  Frames(kFrames);
  radar.SetMode(1);
  ASSERT_TRUE(radar.PlaceCourse());
  Frames(2);
  const Screenshot shown = Shoot("radar_player.tga");
  CRepere* frame = CRepere::FromLink(player->GetFrame());
  ASSERT_NE(frame, nullptr);
  CVect3 place;
  frame->GetPosition(&place, framework::kWorldFrame);
  const auto [boatX, boatY] = OnRadar(place.x, place.z);
  frame->SetPosition(CVect3(kOffTheMap, place.y, kOffTheMap), framework::kWorldFrame, true);
  Frames(2);
  const Screenshot hidden = Shoot("radar_no_player.tga");
  ASSERT_FALSE(shown.Empty());
  ASSERT_FALSE(hidden.Empty());
  // The centre of the course's last mark, which does not blink (only the player's next one, the
  // first, does), where the player's boat does not cover it.
  ASSERT_GE(radar.GetMarkCount(), 2);
  const CQuads2D& marks = radar.GetCourseLayer().GetQuads();
  const CQuad2D& mark =
      marks.GetQuads()[CRadar::kFirstMarkSprite + static_cast<std::uint32_t>(radar.GetMarkCount() - 1)];
  ASSERT_EQ(mark.visible, 1);
  const Colour markColour =
      hidden.At(static_cast<int>(marks.GetOriginX() + (mark.centreX + mark.offsetX) * marks.GetFactorX()),
                static_cast<int>(marks.GetOriginY() + (mark.centreY + mark.offsetY) * marks.GetFactorY()));

  int pixels = 0;
  int red = 0;
  int green = 0;
  int blue = 0;
  double contrast = 0.0;
  for (int y = boatY - kBoatReach; y <= boatY + kBoatReach; ++y) {
    for (int x = boatX - kBoatReach; x <= boatX + kBoatReach; ++x) {
      const Colour a = shown.At(x, y);
      const Colour b = hidden.At(x, y);
      const int change = std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
      if (change <= kChanged) continue;
      ++pixels;
      red += a.red;
      green += a.green;
      blue += a.blue;
      contrast += std::abs(Luminance(a) - Luminance(b));
    }
  }
  ASSERT_GT(pixels, 0) << "the boat is drawn at " << boatX << ", " << boatY;
  const Colour boat{static_cast<int>(red / pixels), static_cast<int>(green / pixels), static_cast<int>(blue / pixels)};
  contrast /= pixels;
  std::printf("player's boat on the radar: %d pixels of red %d, green %d, blue %d, %.0f in luminance from the map\n",
              pixels, boat.red, boat.green, boat.blue, contrast);
  EXPECT_GE(pixels, kLeastBoatPixels) << "the boat keeps its colour over most of its sprite";
  EXPECT_TRUE(boat.red >= 200 && boat.green >= 180 && boat.blue <= 100) << "a bright yellow";
  EXPECT_GE(contrast, 120.0) << "far in luminance from the map";
  EXPECT_GT(markColour.red, markColour.green + 100) << "the marks are red";
  EXPECT_GE(std::max({std::abs(boat.red - markColour.red), std::abs(boat.green - markColour.green),
                      std::abs(boat.blue - markColour.blue)}),
            150)
      << "the boat's colour is far from the marks'";
}

// The generated course starts and finishes between the same two ends: on the map, the line between
// them shows red before the start and green once the course has started, not the finish line's
// white.
TEST_F(GeneratedHudScreenshotTest, TheStartLineShowsRedBeforeTheStartAndGreenAfterIt) {
  ASSERT_EQ(engine->LoadRace(), 0);
  CRadar& radar = *engine->GetRadar();
  CParcours* course = CParcours::GetCurrent();
  ASSERT_NE(course, nullptr);
  CEltParcours* end0 = nullptr;
  CEltParcours* end1 = nullptr;
  ASSERT_TRUE(course->FindStartMarks(&end0, &end1));
  Frames(kFrames);
  radar.SetMode(1);
  ASSERT_TRUE(radar.PlaceCourse());
  // A third of the way along the line, clear of the boats on it at the start.
  const CVect3 point = end0->GetPosition() + (end1->GetPosition() - end0->GetPosition()) * (1.0f / 3.0f);
  const auto [lineX, lineY] = OnRadar(point.x, point.z);
  // The line's colour: the most saturated pixel across it.
  const auto lineColour = [&, x = lineX, y = lineY](const Screenshot& shot) {
    Colour most{0, 0, 0};
    for (int dy = -kLineReach; dy <= kLineReach; ++dy) {
      const Colour c = shot.At(x, y + dy);
      const auto spread = [](const Colour& p) {
        return std::max({p.red, p.green, p.blue}) - std::min({p.red, p.green, p.blue});
      };
      if (spread(c) > spread(most)) most = c;
    }
    return most;
  };
  Frames(2);
  const Colour before = lineColour(Shoot("radar_line_before_start.tga"));
  course->SetStarted(true);
  Frames(2);
  const Colour after = lineColour(Shoot("radar_line_after_start.tga"));
  EXPECT_TRUE(before.red > 180 && before.green < 100 && before.blue < 100)
      << "red before the start: " << before.red << ", " << before.green << ", " << before.blue;
  EXPECT_TRUE(after.green > 180 && after.red < 100 && after.blue < 100)
      << "green after it: " << after.red << ", " << after.green << ", " << after.blue;
}

}  // namespace
