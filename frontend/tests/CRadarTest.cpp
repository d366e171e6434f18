// The radar: its three layers on the map square, the modes, the calibration and its faults (the
// course and the boats then not shown), the boats placed with the player always in its own sprite,
// the course's lines and first ten marks, the blinking next mark and the start line's colour, and
// the site's pictures let go at the race's unload.
#include "frontend/CRadar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frontend/tests/HudFixture.h"
#include "platform/fs/Fs.h"
#include "simulation/course/CEltParcours.h"

namespace {

using frontend_test::CVect3;

// Completes the file names: the atlas, its sprite list and the calibration are all called
// "Radar_Test" with their own extension.
constexpr char kSite[] = "Test";
// The map shows the world from (-500, -500) (top left) to (500, 500).
constexpr char kCalibration[] = "-500 -500\n500 -500\n-500 500\n500 500\n";

// Supplies a 64 by 64 atlas cut into 8 by 8 sprites and a square calibration, so that a world
// coordinate c lands at (c + 500) / 1000 on the map. Tests that need a faulty calibration
// overwrite the file before loading the axes.
class RadarTest : public frontend_test::HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    engine.AddTexture("Radar_Test", 64, 64, [](std::uint32_t, std::uint32_t) { return 255; });
    engine.WriteSideFile("Radar_Test", ".cuv",
                         "Fond 0 0 7 7\ncote 8 0 15 7\nwinds 16 0 23 7\nstreams 24 0 31 7\nLignedepart 32 0 39 7\n"
                         "boueeR 40 0 47 7\nboueeJ 48 0 55 7\nbato 56 0 63 7\nbatojoueur 0 8 7 15\n");
    WriteCalibration(kCalibration);
  }
  void WriteCalibration(const std::string& text) {
    // A failed ASSERT leaves only this helper, not the test that called it; gtest allows the macro
    // here because the function returns void.
    ASSERT_TRUE(platform::fs::WriteFileAtomic(engine.TextureFile("Radar_Test", ".txt"), text));
  }
  // Sprites first, then the axes; if the sprites fail, the calibration is not read at all.
  bool Load() { return radar->LoadRadarSprites(kSite) && radar->LoadRadarAxes(kSite); }
  static const CQuad2D& Quad(CGestionVue& view, std::uint32_t index) { return view.GetQuads().GetQuads()[index]; }
  // Where the sprite's pivot lies (radar units).
  static std::pair<float, float> PivotAt(CGestionVue& view, std::uint32_t index) {
    // A quad turns about its pivot, which need not be its centre, so a position on the map is
    // compared at centre plus offset.
    const CQuad2D& quad = Quad(view, index);
    return {quad.centreX + quad.offsetX, quad.centreY + quad.offsetY};
  }

  // Built after the base fixture's members, so the clock it is given already exists, and destroyed
  // before them.
  NodRef<CRadar> radar = NodRef<CRadar>::Adopt(new CRadar(clock));
};

TEST_F(RadarTest, TheLayersCoverTheMapSquareInTheLowerLeftCorner) {
  EXPECT_EQ(CRadar::Get(), radar.Get());
  ASSERT_TRUE(Load());
  const CQuads2D& map = radar->GetQuads();
  EXPECT_FLOAT_EQ(map.GetOriginX(), 10.0f);
  // The square is 156 pixels wide and high: 434 + 156 = 590 leaves 10 pixels to the bottom of a
  // 600-pixel screen, the same margin as on the left.
  EXPECT_FLOAT_EQ(map.GetOriginY(), 434.0f);
  EXPECT_FLOAT_EQ(map.GetFactorX(), 155.99f);
  EXPECT_FLOAT_EQ(map.GetFactorY(), 155.99f);
  EXPECT_EQ(map.GetCount(), 3u);
  // Two lines and ten marks make 12 quads; the boats' layer has 8, the player's and seven others.
  // All of them exist from the load on and are shown or hidden later, so these counts do not
  // depend on the race.
  EXPECT_EQ(radar->GetCourseLayer().GetQuads().GetCount(), 12u);
  EXPECT_EQ(radar->GetBoatsLayer().GetQuads().GetCount(), 8u);
  EXPECT_FLOAT_EQ(radar->GetBoatsLayer().GetQuads().GetFactorX(), 155.98f);
  EXPECT_FLOAT_EQ(Quad(radar->GetBoatsLayer(), 0).centreX, 0.009f);
  EXPECT_FLOAT_EQ(Quad(radar->GetBoatsLayer(), 0).centreY, 0.0185f);
  // No boat and no course has been placed yet, so their sprites exist but stay hidden.
  EXPECT_EQ(Quad(radar->GetBoatsLayer(), 1).visible, 0);
  EXPECT_EQ(Quad(radar->GetCourseLayer(), CRadar::kFirstMarkSprite).visible, 0);
  EXPECT_TRUE(engine.boxes.empty());
}

// At the race's unload the site's pictures go with it and the course's marks are forgotten: the
// radar draws nothing, whatever the mode, until the next race's sprites are loaded.
TEST_F(RadarTest, UnloadingLetsTheSitesPicturesGoUntilTheNextLoad) {
  MakeCourse(3);
  ASSERT_TRUE(Load());
  ASSERT_TRUE(radar->PlaceCourse());
  const CTexRAM* atlas = engine.FindTexture("Radar_Test");
  // Counted after the load, so it includes the sprites' references. The unload must bring it down
  // and the second load must bring it back to exactly this number, which also rules out a
  // reference kept twice.
  const int held = atlas->GetRefCount();
  radar->UnloadRadarSprites();
  EXPECT_LT(atlas->GetRefCount(), held) << "the sprites let the atlas go";
  EXPECT_FALSE(radar->IsLoaded());
  EXPECT_EQ(radar->GetMarkCount(), 0);
  for (CGestionVue* layer :
       {static_cast<CGestionVue*>(radar.Get()), &radar->GetCourseLayer(), &radar->GetBoatsLayer()}) {
    EXPECT_EQ(layer->GetQuads().GetCount(), 0u);
  }
  // A boat is present, so Update has something to place; with the sprites gone it must still
  // succeed, and Render must hand no list to the device.
  AddBoat("PLAYER");
  EXPECT_TRUE(radar->Update());
  radar->Render(device);
  EXPECT_TRUE(device.lists.empty());
  ASSERT_TRUE(radar->LoadRadarSprites(kSite));
  EXPECT_EQ(atlas->GetRefCount(), held);
  EXPECT_EQ(radar->GetBoatsLayer().GetQuads().GetCount(), 8u);
}

TEST_F(RadarTest, EachModeShowsItsOverlayAndModeZeroNothing) {
  ASSERT_TRUE(Load());
  struct Case {
    std::uint32_t mode;
    bool wind;
    bool current;
    bool shown;
  };
  // Quad 1 of the map layer is the wind overlay and quad 2 the current's; modes 2 and 3 each show
  // one of them, mode 1 neither. Outside mode 0 the three layers give three lists.
  const Case cases[] = {
      {0, false, false, false}, {1, false, false, true}, {2, true, false, true}, {3, false, true, true}};
  for (const Case& c : cases) {
    radar->SetMode(c.mode);
    EXPECT_EQ(Quad(*radar, 1).visible != 0, c.wind) << c.mode;
    EXPECT_EQ(Quad(*radar, 2).visible != 0, c.current) << c.mode;
    EXPECT_EQ(radar->GetBoatsLayer().GetQuads().IsEnabled(), c.shown) << c.mode;
    device.ClearRecord();
    radar->Render(device);
    EXPECT_EQ(device.lists.size(), c.shown ? 3u : 0u) << c.mode;
  }
  // The loop ends in mode 3, so this step is the one that wraps round.
  radar->NextMode();
  EXPECT_EQ(radar->GetMode(), 0u) << "after 3 comes 0";
}

TEST_F(RadarTest, ACalibrationMapsWorldPointsOntoTheMap) {
  ASSERT_TRUE(Load());
  float x = 0.0f;
  float z = -250.0f;
  // Converts both values in place: x becomes (0 + 500) / 1000 = 0.5 and z becomes (-250 + 500) /
  // 1000 = 0.25.
  radar->WorldToRadar(x, z);
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_FLOAT_EQ(z, 0.25f);
}

TEST_F(RadarTest, AFailedCalibrationSaysWhyAndShowsTheMapAlone) {
  ASSERT_TRUE(radar->LoadRadarSprites(kSite));
  // The third point lies 100 from the first at 85 degrees to the first axis, not 90. The sine of
  // 85 degrees is 0.9962, and what it lacks to 1 is the 0.38 percent in the message.
  WriteCalibration("0 0\n100 0\n8.7155742 99.619469\n0 0\n");
  EXPECT_FALSE(radar->LoadRadarAxes(kSite));
  ASSERT_EQ(engine.boxes.size(), 1u);
  EXPECT_EQ(engine.boxes[0].first, "Radar");
  EXPECT_EQ(engine.boxes[0].second.rfind("Axes du radar non orthogonaux (erreur = 0.38", 0), 0u)
      << engine.boxes[0].second;
  EXPECT_EQ(engine.boxes[0].second.substr(engine.boxes[0].second.size() - 2), "%)");
  EXPECT_FALSE(radar->IsCalibrated());
  AddBoat("PLAYER");
  // The sprites are loaded and only the axes failed, so the map is still drawn; without a
  // calibration the boat cannot be placed and its layer is left out with the course's.
  radar->Update();
  radar->Render(device);
  ASSERT_EQ(device.lists.size(), 1u) << "neither the course nor the boats";
  EXPECT_EQ(device.lists[0], &radar->GetQuads());

  struct Case {
    const char* text;
    const char* box;
  };
  // Three points instead of four are a syntax fault. In the second text the first two points
  // coincide, which gives an axis of length zero and has to be caught before anything is divided
  // by it.
  const Case cases[] = {{"0 0\n100 0\n0 100\n", "Syntaxe dans \"Radar_Test.txt\" incorrecte"},
                        {"0 0\n0 0\n0 100\n0 0\n", "Axes du radar nuls"}};
  for (const Case& c : cases) {
    engine.boxes.clear();
    WriteCalibration(c.text);
    EXPECT_FALSE(radar->LoadRadarAxes(kSite));
    ASSERT_EQ(engine.boxes.size(), 1u);
    EXPECT_EQ(engine.boxes[0].second, c.box);
  }
  engine.boxes.clear();
  EXPECT_FALSE(radar->LoadRadarAxes("Elsewhere"));
  ASSERT_EQ(engine.boxes.size(), 1u);
  // The two escaped bytes are an e with an acute accent in UTF-8. The space after them matters: a
  // hex escape would otherwise take in following letters that are hex digits.
  EXPECT_EQ(engine.boxes[0].second,
            "\"Radar_Elsewhere.txt\" non trouv\xC3\xA9 dans \"" + engine.Base().string() + "/data/texture/\"");
}

TEST_F(RadarTest, ThePlayerKeepsItsSpriteAndAtMostSevenOthersFollow) {
  ASSERT_TRUE(Load());
  std::vector<CBateau*> others;
  // The other boats stand 10 apart from x = -400, so each has its own place on the map, from 0.10
  // for AI0 to 0.16 for AI6, and the order of the sprites can be read from the positions.
  for (int i = 0; i < 8; ++i) others.push_back(AddBoat("AI" + std::to_string(i), CVect3(-400.0f + 10.0f * i, 0, 0)));
  CBateau* player = AddBoat("PLAYER", CVect3(250.0f, 0.0f, 0.0f), 0.5f);
  // The player is added last, so taking the boats simply in registry order would leave it without
  // a sprite. It must claim sprite 0 first, and the others fill 1 to 7.
  session->SetPlayerBoat(player);
  radar->Update();
  const auto [u, v] = PivotAt(radar->GetBoatsLayer(), 0);
  EXPECT_FLOAT_EQ(u, 0.75f) << "the player, ninth in the registry, in sprite 0";
  EXPECT_FLOAT_EQ(v, 0.5f);
  EXPECT_FLOAT_EQ(Quad(radar->GetBoatsLayer(), 0).rotation, 0.5f);
  for (std::uint32_t i = 1; i < 8; ++i) {
    EXPECT_EQ(Quad(radar->GetBoatsLayer(), i).visible, 1) << i;
    EXPECT_FLOAT_EQ(PivotAt(radar->GetBoatsLayer(), i).first, (100.0f + 10.0f * static_cast<float>(i - 1)) / 1000.0f)
        << "the others in registry order";
  }
  EXPECT_EQ(radar->GetBoatsLayer().GetQuads().GetCount(), 8u) << "the eighth other boat has no sprite";
}

TEST_F(RadarTest, ABoatOffTheMapIsHidden) {
  ASSERT_TRUE(Load());
  AddBoat("PLAYER", CVect3(0.0f, 0.0f, 0.0f));
  // x = 600 gives 1.1 on the map, beyond its edge. The later move to (500, 500) gives exactly 1.0
  // on both axes, which still counts as on the map, and the sprite must be shown again.
  CBateau* away = AddBoat("AWAY", CVect3(600.0f, 0.0f, 0.0f));
  radar->Update();
  EXPECT_EQ(Quad(radar->GetBoatsLayer(), 0).visible, 1);
  EXPECT_EQ(Quad(radar->GetBoatsLayer(), 1).visible, 0);
  away->GetBoatFrame()->SetPosition(CVect3(500.0f, 0.0f, 500.0f), framework::kWorldFrame, false);
  radar->Update();
  EXPECT_EQ(Quad(radar->GetBoatsLayer(), 1).visible, 1) << "the map's edge is on it";
}

TEST_F(RadarTest, TheCourseShowsItsLinesAndItsFirstTenMarks) {
  // Two marks more than there are sprites, so the placing must stop at ten and not write past the
  // last quad.
  MakeCourse(12);
  ASSERT_TRUE(Load());
  ASSERT_TRUE(radar->PlaceCourse());
  EXPECT_EQ(radar->GetMarkCount(), 10);
  CGestionVue& course = radar->GetCourseLayer();
  for (std::uint32_t i = 0; i < 10; ++i) {
    // Unlike boats, marks are not hidden beyond the map: the tenth lies at v = 1.5 and is still
    // marked visible.
    EXPECT_EQ(Quad(course, CRadar::kFirstMarkSprite + i).visible, 1) << i;
    const auto [u, v] = PivotAt(course, CRadar::kFirstMarkSprite + i);
    EXPECT_NEAR(u, 0.5f, 1e-6f);
    EXPECT_NEAR(v, 0.5f + 0.1f * static_cast<float>(i + 1), 1e-5f) << "mark " << i + 1;
  }
  // The start line from (100, 0) to (-100, 0): 0.6 to 0.4 at v 0.5, lengthened and thickened by
  // half a line's width.
  const CQuad2D& line = Quad(course, CRadar::kStartLineSprite);
  EXPECT_EQ(line.visible, 1);
  EXPECT_FLOAT_EQ(line.corners[0].x, 0.605f);
  EXPECT_FLOAT_EQ(line.corners[0].y, 0.505f);
  EXPECT_FLOAT_EQ(line.corners[1].y, 0.495f);
  EXPECT_FLOAT_EQ(line.corners[2].x, 0.395f);
  EXPECT_FLOAT_EQ(line.corners[2].y, 0.495f);
  EXPECT_FLOAT_EQ(line.corners[3].y, 0.505f);
}

TEST_F(RadarTest, ThePlayersNextMarkBlinksAndTheStartLineTurnsGreenAtTheStart) {
  MakeCourse(3);
  ASSERT_TRUE(Load());
  ASSERT_TRUE(radar->PlaceCourse());
  CBateau* player = AddBoat("PLAYER");
  // Marks are numbered from 1, so mark 2 has the second mark sprite, one after kFirstMarkSprite.
  Record(player).SetNextMark(2);
  const std::uint32_t next = CRadar::kFirstMarkSprite + 1;
  std::vector<int> shown;
  for (int frame = 0; frame < 4; ++frame) {
    // The frames fall at 150, 300, 450 and 600 ms. At 150 too little time has passed; at 300 the
    // mark goes out and the count restarts; at 450 only 150 ms have gone by; at 600 it comes back,
    // hence 1, 0, 0, 1.
    Advance(150);
    radar->Update();
    shown.push_back(Quad(radar->GetCourseLayer(), next).visible);
    EXPECT_EQ(Quad(radar->GetCourseLayer(), CRadar::kFirstMarkSprite).visible, 1) << "the other marks show";
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 0, 0, 1})) << "toggled when more than 200 ms have passed";
  EXPECT_FLOAT_EQ(Quad(radar->GetCourseLayer(), CRadar::kStartLineSprite).corners[0].red, 255.0f);
  EXPECT_FLOAT_EQ(Quad(radar->GetCourseLayer(), CRadar::kStartLineSprite).corners[0].green, 0.0f);
  // The colour is chosen during Update, so the started flag shows only after the next call.
  course->Course().SetStarted(true);
  radar->Update();
  EXPECT_FLOAT_EQ(Quad(radar->GetCourseLayer(), CRadar::kStartLineSprite).corners[0].red, 0.0f);
  EXPECT_FLOAT_EQ(Quad(radar->GetCourseLayer(), CRadar::kStartLineSprite).corners[0].green, 255.0f);
}

// The generated course starts and finishes between the same two ends: of the two lines laid there,
// the one drawn last, on top, is the start line in its colour, red before the start and green
// after it.
TEST_F(RadarTest, TheStartLinesColourShowsOverAFinishLineBetweenTheSameEnds) {
  MakeCourse(1);
  ASSERT_TRUE(Load());
  ASSERT_TRUE(radar->PlaceCourse());
  AddBoat("PLAYER");
  // The layer's quads are drawn in list order; the lines run from (0.605, 0.505).
  const auto lines = [this] {
    // Gathers the visible quads whose first corner lies on the shared end, in drawing order, so
    // that back() is the one on top. It is called afresh after each Update and keeps no pointers
    // from before.
    std::vector<const CQuad2D*> laid;
    const CQuads2D& layer = radar->GetCourseLayer().GetQuads();
    for (std::uint32_t i = 0; i < layer.GetCount(); ++i) {
      const CQuad2D& quad = layer.GetQuads()[i];
      if (quad.visible == 1 && std::abs(quad.corners[0].x - 0.605f) < 1e-5f &&
          std::abs(quad.corners[0].y - 0.505f) < 1e-5f) {
        laid.push_back(&quad);
      }
    }
    return laid;
  };
  radar->Update();
  // Must be an ASSERT: with no line found, back() on the empty vector would be undefined.
  ASSERT_EQ(lines().size(), 2u) << "the start and the finish line";
  EXPECT_FLOAT_EQ(lines().back()->corners[0].red, 255.0f);
  EXPECT_FLOAT_EQ(lines().back()->corners[0].green, 0.0f);
  course->Course().SetStarted(true);
  radar->Update();
  EXPECT_FLOAT_EQ(lines().back()->corners[0].red, 0.0f);
  EXPECT_FLOAT_EQ(lines().back()->corners[0].green, 255.0f);
}

}  // namespace
