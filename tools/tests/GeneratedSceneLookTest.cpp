// The generated race site as a player sees it: the game engine draws the default site off-screen
// with the scene's behaviours running (the sea's waves and colours), and its own screenshots show
// a blue-green sea that is smooth at the pixel scale, a sky that shades without bands, and the rock
// and the island in their own colours at both screen sizes, a straight, level horizon all along
// the fly-by wherever no boat stands in front of it, and the fly-by's caption in the words of each
// language.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/CQRNEngine.h"
#include "app/detail/BoatLabels.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CameraRegistry.h"
#include "frontend/CContextInfo.h"
#include "frontend/CMenuManager.h"
#include "simulation/boat/CBateau.h"
#include "tests/support/ScenePictures.h"
#include "tools/basegen/CompositeScripts.h"
#include "tools/basegen/SiteContent.h"
#include "tools/tests/DrawnRace.h"
#include "tools/tests/RunningRace.h"

namespace {

using framework::CVect3;
using test_pictures::Picture;
using test_pictures::Rgb;

using drawn_race::IsSea;
using drawn_race::IsSky;

constexpr char kFlybyCaptionKey[] = "ESC_FLYBY";
bool IsWhiteLetter(const Rgb& p) { return std::min({p.red, p.green, p.blue}) >= 200; }
// The generated sky's red never falls this low where the cameras look; the overlay's deep blue does.
constexpr int kLeastSkyRed = 100;
// A camera over the start looking downwind, away from the sun, a little above the horizon.
const CVect3 kSkyCameraAt(0.0f, 10.0f, 0.0f);
const CVect3 kSkyLookAt(0.0f, 150.0f, -1000.0f);

// The sea band of the fly-by's first frame: the lower third of the right half, where the camera
// sees only water.
test_pictures::Region SeaBand(const Picture& picture) {
  return {picture.width * 11 / 20, picture.height * 2 / 3, picture.width, picture.height};
}

// Mean difference between horizontally neighbouring pixels of that band as the game drew the
// content generated before the water was made smooth: a grey sea in moiré bands (a fine ripple
// texture repeated many times between two rings of the sea, drawn without mipmaps), at 640 x 480
// and 800 x 600. (With the sea's behaviour running, as here, that content gave 0.249 and 0.204.)
constexpr double kBusyWaterDifference640 = 5.30;
constexpr double kBusyWaterDifference800 = 5.59;

using drawn_race::DrawnRace;

struct Screen {
  int width;
  int height;
  double busyWaterDifference;
};

class GeneratedSeaLookTest : public DrawnRace, public ::testing::WithParamInterface<Screen> {};

TEST_P(GeneratedSeaLookTest, TheSeaIsBlueGreenAndSmoothAtThePixelScale) {
  const Screen screen = GetParam();
  StartDrawnRace(screen.width, screen.height);
  ASSERT_FALSE(HasFatalFailure());
  Frame();
  const Picture picture = Screenshot("sea");
  ASSERT_EQ(picture.width, screen.width);
  ASSERT_EQ(picture.height, screen.height);
  const auto band = SeaBand(picture);
  const test_pictures::MeanRgb mean = test_pictures::MeanColour(picture, band);
  const double difference = test_pictures::MeanNeighbourDifference(picture, band);
  SCOPED_TRACE("red " + std::to_string(mean.red) + ", green " + std::to_string(mean.green) + ", blue " +
               std::to_string(mean.blue) + ", neighbour difference " + std::to_string(difference));
  EXPECT_GT(mean.blue, mean.green);
  EXPECT_GT(mean.green, mean.red);
  EXPECT_LE(difference, screen.busyWaterDifference / 3.0);
}

// Around where the rock and the island stand, the fly-by's first frame shows them in their own
// colours: a grey rock, a green hill.
TEST_P(GeneratedSeaLookTest, TheRockAndTheIslandShowTheirOwnColours) {
  const Screen screen = GetParam();
  StartDrawnRace(screen.width, screen.height);
  ASSERT_FALSE(HasFatalFailure());
  Frame();
  const Picture picture = Screenshot("scenery");
  auto* camera = dynamic_cast<CGMCamera*>(GetCurrentCamera());
  ASSERT_NE(camera, nullptr);
  const auto around = [&](const CVect3& point) {
    const auto at = app::detail::ProjectToScreen(*camera, point);
    if (!at || at->depth <= 0.0f) {
      ADD_FAILURE() << "behind the camera";
      return test_pictures::Region{};
    }
    return test_pictures::RegionAround({{static_cast<int>(at->x), static_cast<int>(at->y)}}, screen.width / 80);
  };
  const auto seaOrSky = [](const Rgb& p) { return IsSea(p) || IsSky(p); };
  const auto standsOut = std::not_fn(seaOrSky);
  const test_pictures::Region rock = around(basegen::kRockPosition + CVect3(0.0f, basegen::kRockSize / 4, 0.0f));
  const test_pictures::Region island =
      around(basegen::kIslandPosition + CVect3(0.0f, -basegen::kIslandPosition.y + 20.0f, 0.0f));
  for (const auto& [name, region] : {std::pair{"rock", rock}, std::pair{"island", island}}) {
    const int size = (region.right - region.left) * (region.bottom - region.top);
    EXPECT_GE(test_pictures::CoveredPixels(picture, region, seaOrSky), size / 2) << name << " is drawn";
  }
  const test_pictures::MeanRgb stone = test_pictures::MeanColour(picture, rock, standsOut);
  EXPECT_LT(std::max({stone.red, stone.green, stone.blue}) - std::min({stone.red, stone.green, stone.blue}), 20.0)
      << "a grey rock: red " << stone.red << ", green " << stone.green << ", blue " << stone.blue;
  const test_pictures::MeanRgb hill = test_pictures::MeanColour(picture, island, standsOut);
  EXPECT_GT(hill.green, std::max(hill.red, hill.blue))
      << "a green hill: red " << hill.red << ", green " << hill.green << ", blue " << hill.blue;
}

// The sky is a gradient without bands: seen from the fly-by's camera turned away from the sun and
// its flare, up a little from the horizon, along every column the mean of the 9 pixels of a row
// about it changes by at most 2 from one row to the next in every channel, though the game keeps
// only 5 bits a channel of its picture (flat bands step by 8 at their edges).
TEST_P(GeneratedSeaLookTest, TheSkyIsAGradientWithoutBands) {
  const Screen screen = GetParam();
  StartDrawnRace(screen.width, screen.height);
  ASSERT_FALSE(HasFatalFailure());
  auto* camera = dynamic_cast<CGMCamera*>(GetCurrentCamera());
  ASSERT_NE(camera, nullptr);
  camera->DeactivateAllBehaviours();
  for (int frame = 0; frame < 2; ++frame) {
    camera->SetPosition(kSkyCameraAt.x, kSkyCameraAt.y, kSkyCameraAt.z, framework::kWorldFrame);
    camera->LookAt(kSkyLookAt.x, kSkyLookAt.y, kSkyLookAt.z, framework::kWorldFrame);
    Frame();
  }
  const Picture picture = Screenshot("sky");
  // Not the site's name in deep blue letters over it.
  const test_pictures::RowSteps steps =
      test_pictures::RowMeanSteps(picture, [](const Rgb& p) { return IsSky(p) && p.red >= kLeastSkyRed; });
  EXPECT_GE(steps.points, picture.width * picture.height / 4) << "the sky fills a part of the picture";
  EXPECT_LE(steps.largest, 2.0) << "the sky steps by " << steps.largest << " below (" << steps.x << ", " << steps.y
                                << ")";
}

INSTANTIATE_TEST_SUITE_P(Screens, GeneratedSeaLookTest,
                         ::testing::Values(Screen{640, 480, kBusyWaterDifference640},
                                           Screen{800, 600, kBusyWaterDifference800}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

using GeneratedSceneLookTest = DrawnRace;

// The screen columns where a boat with its sails may stand in front of the horizon: those of the
// points around each boat's position, as far off along each axis (and above) as the boat's
// largest dimension, with a pixel to spare on either side.
std::vector<bool> BoatColumns(const CGMCamera& camera, int width) {
  std::vector<bool> covered(static_cast<std::size_t>(width), false);
  for (int j = 0; j < CBateau::GetBoatCount(); ++j) {
    CBateau* boat = CBateau::GetBoat(j);
    if (boat->GetFrame() == nullptr) continue;
    CVect3 at;
    boat->GetFrame()->GetPosition(&at, framework::kWorldFrame);
    const CVect3 size = boat->GetDimensions();
    const float reach = std::max({size.x, size.y, size.z});
    float left = static_cast<float>(width);
    float right = -1.0f;
    for (const CVect3& offset : {CVect3(reach, 0.0f, 0.0f), CVect3(-reach, 0.0f, 0.0f), CVect3(0.0f, 0.0f, reach),
                                 CVect3(0.0f, 0.0f, -reach), CVect3(0.0f, reach, 0.0f), CVect3()}) {
      const auto point = app::detail::ProjectToScreen(camera, at + offset);
      if (!point || point->depth <= 0.0f) continue;
      left = std::min(left, point->x);
      right = std::max(right, point->x);
    }
    for (int x = std::max(0, static_cast<int>(left) - 1); x <= std::min(width - 1, static_cast<int>(right) + 1); ++x) {
      covered[static_cast<std::size_t>(x)] = true;
    }
  }
  return covered;
}

TEST_F(GeneratedSceneLookTest, TheHorizonIsStraightAndLevelAllAlongTheFlyby) {
  StartDrawnRace(800, 600);
  ASSERT_FALSE(HasFatalFailure());
  constexpr int kShotEveryMs = 2000;
  constexpr int kStepMs = 40;
  const int loopMs = static_cast<int>(basegen::kFlybyKeyStepMs) * (basegen::kFlybyKeyCount - 1);
  for (int at = 0; at <= loopMs; at += kShotEveryMs) {
    SCOPED_TRACE("fly-by at " + std::to_string(at) + " ms");
    Frame();
    const Picture picture = Screenshot("flyby");
    // The fly-by's site name is drawn in blue over the sky: the sea goes on well past a letter's height.
    auto line = test_pictures::SkyLine(picture, IsSky, IsSea, picture.height / 10);
    // The boats stand above the horizon, some in colours the sky's or the sea's test takes.
    auto* camera = dynamic_cast<CGMCamera*>(GetCurrentCamera());
    ASSERT_NE(camera, nullptr);
    const std::vector<bool> boats = BoatColumns(*camera, picture.width);
    for (std::size_t x = 0; x < line.size(); ++x) {
      if (boats[x]) line[x].reset();
    }
    const test_pictures::SkyLineSteps steps = test_pictures::StepsOf(line);
    EXPECT_GE(steps.columns, picture.width / 2) << "the sky meets the sea across most of the picture";
    EXPECT_LE(steps.largestStep, 3) << "no step in the horizon";
    EXPECT_LE(steps.lowest - steps.highest, 4) << "the horizon lies level: the camera does not roll";
    // On to the next shot without drawing.
    engine->SetWindowInactive(true);
    for (int t = running_race::kFrameMs; t < kShotEveryMs; t += kStepMs) Frame(kStepMs);
    engine->SetWindowInactive(false);
  }
}

// The caption under the fly-by, in the small white letters of the race messages, spans the width of
// the language's text for the key "ESC_FLYBY" in each language file; the key itself, as drawn when
// no text table is there to look it up, is less than half as wide.
TEST_F(GeneratedSceneLookTest, TheFlybyCaptionIsTheLanguagesText) {
  StartDrawnRace(800, 600);
  ASSERT_FALSE(HasFatalFailure());
  CMenuManager* menus = CMenuManager::Get();
  const CContextInfo* messages = CContextInfo::Get();
  ASSERT_TRUE(menus != nullptr && messages != nullptr);
  for (const char* language : {"ANGLAIS", "FRANCAIS"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(menus->LoadLanguageFile(language));
    const std::string caption = menus->ResolveMenuText(kFlybyCaptionKey);
    ASSERT_NE(caption.rfind('!', 0), 0u) << "the language has a text for the key";
    Frame();
    const Picture picture = Screenshot("caption");
    // The caption was the last text drawn: the font still has its size.
    const double width = messages->GetMessageFont().MeasureLine(caption) * picture.width;
    const double keyWidth = messages->GetMessageFont().MeasureLine(kFlybyCaptionKey) * picture.width;
    ASSERT_LT(keyWidth * 2.0, width);
    const test_pictures::Region band = test_pictures::Band(picture, 0.9, 0.96);
    const auto drawn = test_pictures::Extent(picture, band, IsWhiteLetter);
    ASSERT_TRUE(drawn.has_value()) << "a caption is drawn";
    EXPECT_NEAR(drawn->right - drawn->left, width, width * 0.1) << caption;
  }
}

}  // namespace
