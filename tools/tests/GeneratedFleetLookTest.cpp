// The generated fleet on the start as a player sees it: six generated boats, each with the hull
// livery of its index, placed by the fleet course's start placement and seen by a camera fixed
// behind the start line; the pixels near the line are covered by the boats, each boat's hull
// shows in a colour of its own and its sails stand light above it, up its mast; and computer-
// steered boats show their countries' flags after their names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CQRNEngine.h"
#include "app/detail/BoatLabels.h"
#include "engine3d/overlay2d/CQuads2D.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CameraRegistry.h"
#include "frontend/CContextInfo.h"
#include "platform/random/Random.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"
#include "tests/support/ScenePictures.h"
#include "tools/basegen/BoatClasses.h"
#include "tools/basegen/BoatContent.h"
#include "tools/tests/DrawnRace.h"

namespace {

using framework::CVect3;
using test_pictures::Picture;
using test_pictures::Rgb;

constexpr int kBoats = 6;
// The camera: 10 m up behind the fleet, looking at the line's middle.
const CVect3 kCameraAt(0.0f, 10.0f, -380.0f);
const CVect3 kLookAt(0.0f, 2.0f, -60.0f);

// Where a single boat is launched, clear of the line; how high over the hull's axis the stern is
// looked at, as a share of the hull's radius near its stern, at that place along it.
const CVect3 kLaunchAt(0.0f, 0.0f, -200.0f);
constexpr float kAboveTheAxis = 0.7f;
constexpr float kNearTheStern = 0.95f;

bool SeaOrSky(const Rgb& p) { return drawn_race::IsSea(p) || drawn_race::IsSky(p); }
// Sailcloth in the sun: light in every channel, and neither sea nor (pale) sky.
bool IsSailcloth(const Rgb& p) { return !SeaOrSky(p) && std::min({p.red, p.green, p.blue}) >= 150; }
// The sails seen from behind the line cover this many light pixels about the mast's line at least
// (a boat's mainsail and genoa cover 110 to 240 here; sails lying flat on the water leave none,
// and grey ones in the shade would not count).
constexpr int kSailPixels = 40;

// The pixels of a 2-D sprite's quad on the picture, less a pixel at its edges.
test_pictures::Region FlagPlace(const CQuad2D& quad, const Picture& picture) {
  float left = 1.0f, top = 1.0f, right = 0.0f, bottom = 0.0f;
  for (const CVertex2D& corner : quad.corners) {
    left = std::min(left, corner.x);
    right = std::max(right, corner.x);
    top = std::min(top, corner.y);
    bottom = std::max(bottom, corner.y);
  }
  const auto across = [&picture](float at) { return static_cast<int>(at * static_cast<float>(picture.width)); };
  const auto down = [&picture](float at) { return static_cast<int>(at * static_cast<float>(picture.height)); };
  return {across(left + quad.offsetX) + 1, down(top + quad.offsetY) + 1, across(right + quad.offsetX) - 1,
          down(bottom + quad.offsetY) - 1};
}

class GeneratedFleetLookTest : public drawn_race::DrawnRace {
 protected:
  // The fly-by camera held still at `at`, looking at `target`; the picture after a few frames.
  Picture Shot(const CVect3& at, const CVect3& target, const std::string& name) {
    camera->DeactivateAllBehaviours();
    for (int frame = 0; frame < 5; ++frame) {
      camera->SetPosition(at.x, at.y, at.z, framework::kWorldFrame);
      camera->LookAt(target.x, target.y, target.z, framework::kWorldFrame);
      Frame();
    }
    return Screenshot(name);
  }
  Picture ShotFromBehindTheLine(const std::string& name) { return Shot(kCameraAt, kLookAt, name); }
  std::optional<test_pictures::Point> OnScreen(const CVect3& point) {
    const auto at = app::detail::ProjectToScreen(*camera, point);
    if (!at || at->depth <= 0.0f) return std::nullopt;
    return test_pictures::Point{static_cast<int>(at->x), static_cast<int>(at->y)};
  }

  CGMCamera* camera = nullptr;
};

TEST_F(GeneratedFleetLookTest, BoatsCoverThePixelsNearTheStartLineEachHullInItsOwnColour) {
  StartDrawnRace(800, 600);
  ASSERT_FALSE(HasFatalFailure());
  camera = dynamic_cast<CGMCamera*>(GetCurrentCamera());
  ASSERT_NE(camera, nullptr);
  CParcours* course = CParcours::GetCurrent();
  ASSERT_TRUE(course != nullptr && course->IsValid());
  const Picture empty = ShotFromBehindTheLine("line");
  const auto end0 = OnScreen(course->GetStartEnd(0)->GetPosition());
  const auto end1 = OnScreen(course->GetStartEnd(1)->GetPosition());
  ASSERT_TRUE(end0 && end1) << "the line is in front of the camera";
  const test_pictures::Region nearTheLine = test_pictures::RegionAround({*end0, *end1}, empty.height / 8);

  // The same places every run.
  platform::SeedRandom(5);
  std::vector<CBateau*> boats;
  for (int i = 0; i < kBoats; ++i) {
    CBateau* boat = LaunchBoat("acup", 0.0f, CVect3(), i);
    ASSERT_NE(boat, nullptr);
    CVect3 position;
    CVect3 angles;
    course->GetStartPlacement(&position, &angles);
    CRepere* frame = CRepere::FromLink(boat->GetFrame());
    frame->SetPosition(position, framework::kWorldFrame, true);
    frame->SetAngles(angles.x, angles.y, angles.z, 0, true);
    boats.push_back(boat);
  }
  // As the race load does once its boats are in.
  engine->ReloadTextures();
  const Picture fleet = ShotFromBehindTheLine("fleet");
  const int before = test_pictures::CoveredPixels(empty, nearTheLine, SeaOrSky);
  const int after = test_pictures::CoveredPixels(fleet, nearTheLine, SeaOrSky);
  EXPECT_GT(after, before + 500) << "the boats stand out from the sea and the sky near the line";

  // Each hull: the mean colour of what is neither sea nor sky a metre up, a quarter of its length
  // aft of its middle, clear of its grey mast. Its sails: the light pixels from well above its deck
  // to near its masthead.
  const float length = basegen::FindBoatClass("acup")->length;
  std::vector<test_pictures::MeanRgb> hulls;
  std::vector<test_pictures::Point> middles;
  for (CBateau* boat : boats) {
    CVect3 at;
    boat->GetFrame()->GetPosition(&at, framework::kWorldFrame);
    CVect3 ahead;
    CVect3 up;
    CRepere::FromLink(boat->GetFrame())->GetAxes(&ahead, &up, framework::kWorldFrame);
    const auto middle = OnScreen(at + CVect3(0.0f, 1.0f, 0.0f) - ahead * (0.25f * length));
    const auto low = OnScreen(at + CVect3(0.0f, 0.3f * length, 0.0f));
    const auto high = OnScreen(at + CVect3(0.0f, 1.2f * length, 0.0f));
    ASSERT_TRUE(middle && low && high);
    const test_pictures::Region hull = test_pictures::RegionAround({*middle}, 5);
    EXPECT_GE(test_pictures::CoveredPixels(fleet, hull, SeaOrSky), 4) << "a hull at " << middle->x << ", " << middle->y;
    const test_pictures::Region sails = test_pictures::RegionAround({*low, *high}, 3);
    const int cloth = test_pictures::CoveredPixels(fleet, sails, [](const Rgb& p) { return !IsSailcloth(p); });
    EXPECT_GE(cloth, kSailPixels) << "the sails above the hull at " << middle->x << ", " << middle->y;
    middles.push_back(*middle);
    hulls.push_back(test_pictures::MeanColour(fleet, hull, [](const Rgb& p) { return !SeaOrSky(p); }));
  }
  // Two hulls that overlap on the screen mix their colours: only those seen apart are compared.
  int compared = 0;
  for (std::size_t i = 0; i < hulls.size(); ++i) {
    for (std::size_t j = i + 1; j < hulls.size(); ++j) {
      if (std::abs(middles[i].x - middles[j].x) < 20) continue;
      ++compared;
      const double apart = std::max({std::abs(hulls[i].red - hulls[j].red), std::abs(hulls[i].green - hulls[j].green),
                                     std::abs(hulls[i].blue - hulls[j].blue)});
      EXPECT_GT(apart, 30.0) << "hulls " << i << " and " << j << ": " << hulls[i].red << " " << hulls[i].green << " "
                             << hulls[i].blue << " against " << hulls[j].red << " " << hulls[j].green << " "
                             << hulls[j].blue;
    }
  }
  EXPECT_GE(compared, kBoats * (kBoats - 1) / 4) << "most of the fleet is seen apart";
}

// Four computer-steered boats in a row before the camera, their names and flags shown as the
// flags key shows them: each boat's flag, of the country its pilot gave it, stands whole after
// its name, covering what the scene shows there without it, in at least two colours far apart
// (bands, a cross, a canton); the flags of two countries differ.
TEST_F(GeneratedFleetLookTest, TheComputerBoatsCarryTheFlagsOfTheirCountries) {
  StartDrawnRace(800, 600);
  ASSERT_FALSE(HasFatalFailure());
  camera = dynamic_cast<CGMCamera*>(GetCurrentCamera());
  ASSERT_NE(camera, nullptr);
  CContextInfo* messages = CContextInfo::Get();
  ASSERT_NE(messages, nullptr);
  std::vector<CBateau*> boats;
  for (int i = 0; i < 4; ++i) {
    CBateau* boat = LaunchBoat("acupIA", 0.0f, CVect3(-60.0f + 40.0f * static_cast<float>(i), 0.0f, -200.0f), i + 1);
    ASSERT_NE(boat, nullptr);
    boats.push_back(boat);
  }
  engine->ReloadTextures();
  const CVect3 at(0.0f, 10.0f, -330.0f);
  const CVect3 row(0.0f, 10.0f, -200.0f);
  engine->ShowBoatNames(false);
  const Picture without = Shot(at, row, "no flags");
  engine->ShowBoatNames(true);
  const Picture picture = Shot(at, row, "flags");
  std::vector<std::pair<int, test_pictures::MeanRgb>> flags;
  for (CBateau* boat : boats) {
    SCOPED_TRACE(boat->GetDisplayName());
    const CQuad2D* flag = messages->GetBoatFlag(*boat);
    ASSERT_NE(flag, nullptr) << "the pilot gave the boat a country";
    ASSERT_TRUE(flag->visible) << "the flag stands whole on the screen";
    const test_pictures::Region place = FlagPlace(*flag, picture);
    const int pixels = (place.right - place.left) * (place.bottom - place.top);
    ASSERT_GT(pixels, 100);
    EXPECT_GT(test_pictures::ChangedPixels(without, picture, place), pixels * 9 / 10) << "drawn over the scene";
    EXPECT_GT(test_pictures::LargestDifference(picture, place), 150) << "a flag of colours, not a patch";
    flags.emplace_back(boat->GetCountry(), test_pictures::MeanColour(picture, place));
  }
  for (std::size_t i = 0; i < flags.size(); ++i) {
    for (std::size_t j = i + 1; j < flags.size(); ++j) {
      if (flags[i].first == flags[j].first) continue;
      const test_pictures::MeanRgb& a = flags[i].second;
      const test_pictures::MeanRgb& b = flags[j].second;
      EXPECT_GT(std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue), 20.0)
          << "the flags of countries " << flags[i].first << " and " << flags[j].first;
    }
  }
}

// Seen from behind, as the race's first camera sees it, the player's boat's stern is closed: its
// middle, between the water (the hull floats with its axis a little under it) and the stern's top,
// shows the hull, not the sea through an open ring.
TEST_F(GeneratedFleetLookTest, TheHullIsClosedAtItsSternSeenFromBehind) {
  StartDrawnRace(800, 600);
  ASSERT_FALSE(HasFatalFailure());
  camera = dynamic_cast<CGMCamera*>(GetCurrentCamera());
  ASSERT_NE(camera, nullptr);
  CBateau* boat = LaunchBoat("acup", 0.0f, kLaunchAt, 1);
  ASSERT_NE(boat, nullptr);
  boat->SetSpeed(0.0f);
  engine->ReloadTextures();
  const float length = basegen::FindBoatClass("acup")->length;
  const Picture picture = Shot(kLaunchAt + CVect3(0.0f, 0.35f * length, -1.8f * length),
                               kLaunchAt + CVect3(0.0f, 0.15f * length, 0.6f * length), "stern");
  CVect3 at;
  boat->GetFrame()->GetPosition(&at, framework::kWorldFrame);
  CVect3 ahead;
  CVect3 up;
  CRepere::FromLink(boat->GetFrame())->GetAxes(&ahead, &up, framework::kWorldFrame);
  const float sternRadius = basegen::kHullHalfBeam * length * basegen::HullRadius(kNearTheStern);
  const auto stern = OnScreen(at - ahead * (0.5f * length) + up * (kAboveTheAxis * sternRadius));
  ASSERT_TRUE(stern.has_value()) << "the stern is in front of the camera";
  const test_pictures::Region middle = test_pictures::RegionAround({*stern}, 2);
  EXPECT_EQ(test_pictures::CoveredPixels(picture, middle, std::not_fn(drawn_race::IsSea)), 0)
      << "the sea shows through the stern at " << stern->x << ", " << stern->y;
}

}  // namespace
