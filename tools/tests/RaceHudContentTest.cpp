// The race HUD's generated content read back by the HUD's own loaders: every atlas holds each
// sub-texture the console, the message overlay and the radar load; the console, the overlay and the
// radar build on it without a box; the radar's calibration is exactly orthogonal and puts the
// site's island, rock and sea where its map shows them; the help lines use the font's codes alone
// and the alert sound is generated; the files are the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine3d/textures/CTexRAM.h"
#include "frontend/CConsole.h"
#include "frontend/CContextInfo.h"
#include "frontend/CRadar.h"
#include "frontend/SpriteLoader.h"
#include "frontend/detail/EngineMessagesFile.h"
#include "frontend/detail/RadarCalibration.h"
#include "tools/basegen/CompositeContent.h"
#include "tools/basegen/CourseContent.h"
#include "tools/basegen/RaceHudContent.h"
#include "tools/basegen/SiteContent.h"
#include "tools/basegen/SoundContent.h"
#include "tools/tests/AtlasChecks.h"
#include "tools/tests/TextureBaseFixture.h"

namespace {

namespace stdfs = std::filesystem;

// Writes the race HUD's files afresh for each test and reads them back in two ways: through the
// frontend classes that draw the HUD, and directly as sprites, pixels and parsed side files. A
// sub-texture is asked for as the atlas title, a bar and its name, and the radar's title also
// carries the site's name. For the radar, world positions go through the loaded axes to a place on
// the map, whose pixel is then checked for the expected colour.
class RaceHudContentTest : public TextureBaseFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TextureBaseFixture::SetUp());
    std::string error;
    ASSERT_TRUE(basegen::WriteRaceHudContent(Base(), &error)) << error;
  }
  std::string Site() const { return basegen::kSiteComposite; }

  // The colour of the sprite's texture at (u, v) of the sprite.
  std::array<std::uint8_t, 4> Colour(const CSpriteRef& sprite, float u, float v) {
    const CTexRAM& texture = *sprite.texture.Get();
    // Goes from the sprite's own 0 to 1 range to the atlas and then to pixels: with u0 = 0.25 and
    // u1 = 0.75, u = 0.5 is 0.5 of the atlas, column 128 of 256. For a sprite that ends at the
    // atlas's edge, u and v have to stay below 1, or the pixel lies outside.
    const auto x = static_cast<std::uint32_t>((sprite.u0 + u * (sprite.u1 - sprite.u0)) * texture.GetWidth());
    const auto y = static_cast<std::uint32_t>((sprite.v0 + v * (sprite.v1 - sprite.v0)) * texture.GetHeight());
    std::array<std::uint8_t, 4> rgba{};
    // GetPixel gives alpha first; the slots are chosen so that the result reads red, green, blue,
    // alpha.
    EXPECT_TRUE(texture.GetPixel(x, y, &rgba[3], &rgba[0], &rgba[1], &rgba[2]));
    return rgba;
  }
};

TEST_F(RaceHudContentTest, EveryAtlasHoldsEachSubTextureTheHudLoads) {
  struct Case {
    std::string title;
    std::vector<std::string_view> names;
  };
  std::vector<std::string_view> flags(CContextInfo::kCountries.begin(), CContextInfo::kCountries.end());
  // Each title serves as the texture's name, as the sprite prefix and as the name of the .cuv side
  // file, so the three have to agree.
  const Case cases[] = {
      {"BORDER_DEC",
       {"console01", "console02", "fleche_twa", "fleche_rudder", "kns", "Degres", "camembert01", "camembert02",
        "camembert03", "camembert04", "camembert05", "camembert06", "camembert07", "camembert08", "penalite360",
        "penalite720", "penalite_restart"}},
      {"LONGUEURS_COQUES2", {"0Longueur", "1Longueur"}},
      {"LONGUEURS_COQUES", {"2Longueur", "3Longueur", "4Longueur", "5Longueur"}},
      {"FLAGS", flags},
      {"Radar_" + Site(),
       {"Fond", "cote", "winds", "streams", "Lignedepart", "boueeR", "boueeJ", "bato", "batojoueur"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    CTexRAM* atlas = link.AcquireTexture(c.title);
    ASSERT_NE(atlas, nullptr);
    const std::uint32_t side = atlas->GetWidth();
    EXPECT_EQ(atlas->GetHeight(), side);
    // A power of two has a single bit set, which side - 1 clears: 256 & 255 is 0, while 192 & 191
    // leaves 128.
    EXPECT_EQ(side & (side - 1), 0u) << "a power of two";
    for (const std::string_view name : c.names) {
      SCOPED_TRACE(name);
      CSpriteRef sprite;
      ASSERT_TRUE(frontend::LoadSprite(sprite, c.title + "|" + std::string(name)));
      EXPECT_EQ(sprite.texture.Get(), atlas);
      EXPECT_TRUE(atlas_checks::Inked(
          *atlas, static_cast<std::uint32_t>(sprite.u0 * side), static_cast<std::uint32_t>(sprite.v0 * side),
          static_cast<std::uint32_t>(sprite.u1 * side), static_cast<std::uint32_t>(sprite.v1 * side)));
    }
    atlas_checks::ExpectRoomForRepeatedEdges(Bytes(c.title + ".cuv"), c.names, static_cast<std::int32_t>(side));
  }
  // Looked at after all the loads, so a box raised by any of them is caught.
  EXPECT_TRUE(link.boxes.empty());
}

TEST_F(RaceHudContentTest, TheConsoleTheMessageOverlayAndTheRadarBuildOnIt) {
  CConsole console;
  EXPECT_TRUE(console.Build());
  CContextInfo overlay;
  EXPECT_TRUE(overlay.Build());
  EXPECT_TRUE(overlay.AddFlagSprites()) << "the flag sprites load from the flags' atlas";
  CRadar radar;
  EXPECT_TRUE(radar.LoadRadarSprites(Site()));
  EXPECT_TRUE(radar.LoadRadarAxes(Site()));
  EXPECT_TRUE(radar.IsCalibrated());
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(link.boxes.empty()) << link.boxes.front();

  // The help lines: the overlay's font holds codes 32 to 95 alone, and each line fits the screen.
  EXPECT_EQ(overlay.GetHelpY(), 120);
  for (const std::string& text : overlay.GetHelpTexts()) {
    SCOPED_TRACE(text);
    EXPECT_GT(text.size(), 20u);
    EXPECT_LT(text.size(), 72u);
    // The closing newline is code 10, below the font's first code, so the check of the codes stops
    // one character short of the end.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_TRUE(std::all_of(text.begin(), text.end() - 1,
                            [](char c) { return static_cast<unsigned char>(c) >= 32 && c <= 95; }));
  }
  // Parsed a second time, straight from the file, to reach each line's font, width and colour.
  const auto file = frontend::detail::ReadEngineMessages(Bytes(Base() / CContextInfo::kHelpFile));
  for (const auto& line : file.lines) {
    EXPECT_EQ(line.font, "TYPO_QL_blanc");
    EXPECT_EQ(line.glyphWidth, 16);
    EXPECT_EQ(line.colour[3], 255);
  }
  EXPECT_NE(file.lines[0].colour, file.lines[1].colour) << "the two lines are told apart";
  // The overlay plays the sound "Alert" for an urgent message.
  const auto sounds = basegen::SoundNames();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Alert"), sounds.end());
}

TEST_F(RaceHudContentTest, TheRadarMapShowsTheSiteWhereItsCalibrationPlacesIt) {
  const auto calibration = frontend::detail::ReadRadarCalibration(Bytes("Radar_" + Site() + ".txt"));
  ASSERT_EQ(calibration.fault, frontend::detail::CalibrationFault::kNone);
  // Compared without a tolerance: the numbers written for the axes must give no rounding error at
  // all in float.
  EXPECT_EQ(calibration.error, 0.0f) << "axes exactly orthogonal";

  CRadar radar;
  ASSERT_TRUE(radar.LoadRadarAxes(Site()));
  CSpriteRef map;
  ASSERT_TRUE(frontend::LoadSprite(map, "Radar_" + Site() + "|cote"));
  // WorldToRadar changes both arguments in place: world x and z go in, and the position on the map
  // comes out. The height y plays no part.
  const auto at = [&](const framework::CVect3& world) {
    float u = world.x;
    float v = world.z;
    radar.WorldToRadar(u, v);
    return std::array<float, 2>{u, v};
  };
  // North (upwind, +z) is up and east (+x) to the right.
  const auto origin = at({0.0f, 0.0f, 0.0f});
  const auto north = at({0.0f, 0.0f, 100.0f});
  const auto east = at({100.0f, 0.0f, 0.0f});
  // v grows downwards on the map, so a place further north has the smaller v.
  EXPECT_LT(north[1], origin[1]);
  EXPECT_GT(east[0], origin[0]);

  const auto island = at(basegen::kIslandPosition);
  const auto green = Colour(map, island[0], island[1]);
  EXPECT_EQ(green[3], 255);
  // Index 1 is the green channel; it has to exceed both red and blue, whatever the exact shade.
  EXPECT_GT(green[1], green[0]);
  EXPECT_GT(green[1], green[2]);
  const auto rock = at(basegen::kRockPosition);
  const auto grey = Colour(map, rock[0], rock[1]);
  EXPECT_EQ(grey[3], 255);
  // The bytes are widened to int before the subtraction, so the difference may be negative and abs
  // is right. Red and blue less than 16 apart pass as grey.
  EXPECT_LT(std::abs(grey[0] - grey[2]), 16);
  // The world's origin is open water on this site. Its pixel has to be mostly blue but, unlike the
  // land, need not be opaque.
  const auto sea = Colour(map, origin[0], origin[1]);
  EXPECT_GT(sea[2], sea[0]);
  EXPECT_GT(sea[2], sea[1]);
  EXPECT_GT(sea[3], 0);

  // Every course's line ends and marks lie well inside the map.
  for (const basegen::CourseLayout& course : {basegen::kFleetCourse, basegen::kMatchRaceCourse}) {
    // Both ends of the line and both marks of each course must keep a tenth of the map's width and
    // height clear of its edges.
    for (const framework::CVect3& place : {course.end0, course.end1, course.mark1, course.mark2}) {
      const auto point = at(place);
      for (const float value : point) {
        EXPECT_GT(value, 0.1f);
        EXPECT_LT(value, 0.9f);
      }
    }
  }
}

TEST_F(RaceHudContentTest, TheFilesAreTheSameOnEveryRun) {
  // The help file lies under the base folder itself, the others in the texture folder.
  std::vector<stdfs::path> files{Base() / CContextInfo::kHelpFile, Folder() / ("Radar_" + Site() + ".txt")};
  for (const char* title : {"BORDER_DEC", "LONGUEURS_COQUES2", "LONGUEURS_COQUES", "FLAGS"}) {
    files.push_back(Folder() / (std::string(title) + ".tga"));
    files.push_back(Folder() / (std::string(title) + ".cuv"));
  }
  files.push_back(Folder() / ("Radar_" + Site() + ".tga"));
  std::vector<std::vector<std::uint8_t>> first;
  for (const stdfs::path& file : files) first.push_back(Bytes(file));
  std::string error;
  // The second run writes over the first one's files, whose bytes were kept above.
  ASSERT_TRUE(basegen::WriteRaceHudContent(Base(), &error)) << error;
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_FALSE(first[i].empty()) << files[i];
    EXPECT_EQ(Bytes(files[i]), first[i]) << files[i];
  }
}

}  // namespace
