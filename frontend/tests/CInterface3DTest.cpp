// The race's 3-D indicators: the composites loaded by name (a missing one left out), the wind
// arrow's colour by the best VMG angles, its place and size, the next mark's marker with its size
// by the camera's distance, the start band before and after the start and the finish band.
#include "frontend/CInterface3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CRender.h"
#include "engine3d/scene/CameraRegistry.h"
#include "frontend/tests/HudFixture.h"
#include "simulation/course/CEltParcours.h"
#include "tests/support/FloatPi.h"
#include "tests/support/MeshObject.h"

namespace {

using frontend_test::CVect3;
using Colour = std::array<float, 4>;

using test_support::kPi;

// The fourth component, w, carries the transparency.
void ExpectColour(const framework::CVect4& colour, float red, float green, float blue, float transparency) {
  EXPECT_FLOAT_EQ(colour.x, red);
  EXPECT_FLOAT_EQ(colour.y, green);
  EXPECT_FLOAT_EQ(colour.z, blue);
  EXPECT_FLOAT_EQ(colour.w, transparency);
}

// A render manager with a scene, as the running engine has one.
class SceneRender : public CRender {
 public:
  SceneRender() {
    auto* scene = new CScene();
    scene->AddRef();
    TakeScene(scene);
  }
};

// A race session whose composites are the indicator objects the test lets exist: loading one makes
// its object (named as the composite's file), unless the test left it out.
class IndicatorSession : public CPartie {
 public:
  // Stands in for the loader by cutting the path down to its bare file name:
  // "base\Composite\Next_Goal.qrn" becomes "Next_Goal". The path is recorded before the missing
  // check, so a refused composite still appears in the loaded list. A refusal answers 0 and makes
  // no object.
  int LoadComposite(const char* path) override {
    std::string name(path);
    name = name.substr(name.rfind('\\') + 1);
    name = name.substr(0, name.rfind('.'));
    loaded.push_back(path);
    if (missing.count(name) != 0) return 0;
    // Only the start line's mesh size can vary. The map owns the object, so loading the same name
    // again would destroy the earlier one and leave pointers to it dangling.
    objects[name] = std::make_unique<test_support::MeshObject<>>(name, name == "StartLine" ? startLineCells : 1);
    return 1;
  }
  std::vector<std::string> loaded;
  std::set<std::string> missing;
  // One cell gives the four vertices the band is built from; 0 gives a mesh with none.
  int startLineCells = 1;
  std::map<std::string, std::unique_ptr<test_support::MeshObject<>>> objects;
};

// Runs the indicators against a session that makes their objects on demand. The game is declared
// before the indicators because their initialiser dereferences it; swapping the two members would
// use it before it exists.
class Interface3DTest : public frontend_test::HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    game->SetClock(clock);
    // The engine double now answers with this recording session, so code that asks the engine and
    // code that holds the session see the same race.
    engine.session = game.Get();
  }
  void TearDown() override {
    // The order matters: the camera registry is emptied while the camera still exists, and the
    // indicators, built on a reference to the game, go before the game is released. The base
    // fixture is taken down last.
    ClearCameraRegistry();
    SetCurrentCameraIndex(0);
    indicators.reset();
    game.Reset();
    HudFixture::TearDown();
  }
  // The camera, current, at the place.
  void CameraAt(const CVect3& at) {
    // The camera is made, registered and made current on the first call only; later calls just
    // move it, so a test can call this in a loop.
    if (!camera) {
      camera = NodRef<CGMRepere>::Adopt(new CGMRepere());
      auto* made = new CGMCamera();
      made->AddRef();
      camera->SetAttachedObject(made);
      ASSERT_TRUE(RegisterCamera(made));
      ASSERT_TRUE(SetCurrentCamera(made));
    }
    camera->SetPosition(at, framework::kWorldFrame, false);
  }
  // Using at() means that a name never loaded throws and fails the test, where operator[] would
  // insert an empty pointer and then dereference it.
  test_support::MeshObject<>& Object(const std::string& name) { return *game->objects.at(name); }

  SceneRender render;
  NodRef<IndicatorSession> game = NodRef<IndicatorSession>::Adopt(new IndicatorSession());
  std::unique_ptr<CInterface3D> indicators = std::make_unique<CInterface3D>(*game, clock);
  NodRef<CGMRepere> camera;
};

// The colour fades linearly over 20 degrees from the best angle. At 35, 5 degrees from 40, a
// quarter of the way is gone: red 61 + (255 - 61) / 4 = 109.5 and green 187 - 187 / 4 = 140.25. On
// the downwind side green climbs towards 255 instead, so 155 under spinnaker gives 187 + 68 / 4 =
// 204.
TEST(WindColourTest, GreenAtABestAngleFadingToTheUpwindOrDownwindColour) {
  struct Case {
    const char* name;
    float t;
    // Under spinnaker the upwind best angles drop out: 42 is only 2 degrees from 40 and still gets
    // plain red. Without it all four best angles count, as the case at 150 shows.
    bool spinnaker;
    Colour colour;
  };
  // Best angles: upwind 40 and 320, downwind 150 and 210.
  const Case cases[] = {
      {"at the best upwind angle", 40.0f, false, {61.0f, 187.0f, 0.0f, 0.0f}},
      {"at the other tack's best upwind angle", 320.0f, false, {61.0f, 187.0f, 0.0f, 0.0f}},
      {"sailing free", 100.0f, false, {255.0f, 255.0f, 0.0f, 0.0f}},
      {"pinching", 20.0f, false, {255.0f, 0.0f, 0.0f, 0.0f}},
      {"5 degrees high of the best angle", 35.0f, false, {109.5f, 140.25f, 0.0f, 0.0f}},
      {"5 degrees off the other tack's", 325.0f, false, {109.5f, 140.25f, 0.0f, 0.0f}},
      {"at the best downwind angle without spinnaker", 150.0f, false, {61.0f, 187.0f, 0.0f, 0.0f}},
      {"spinnaker dead downwind", 180.0f, true, {255.0f, 255.0f, 0.0f, 0.0f}},
      {"spinnaker too high", 120.0f, true, {255.0f, 32.0f, 0.0f, 0.0f}},
      {"spinnaker above the beam", 80.0f, true, {255.0f, 0.0f, 0.0f, 0.0f}},
      {"spinnaker too high on the other tack", 240.0f, true, {255.0f, 32.0f, 0.0f, 0.0f}},
      {"spinnaker at its best angle", 210.0f, true, {61.0f, 187.0f, 0.0f, 0.0f}},
      {"spinnaker 5 degrees off its best angle", 155.0f, true, {109.5f, 204.0f, 0.0f, 0.0f}},
      {"spinnaker near the upwind angle counts nothing", 42.0f, true, {255.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    // The best angles go in as upwind on each tack, then downwind on each tack; the order decides
    // which end colour a fade heads for.
    const Colour colour = CInterface3D::WindColour(c.t, 40.0f, 320.0f, 150.0f, 210.0f, c.spinnaker);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(colour[i], c.colour[i]) << c.name << " component " << i;
  }
}

TEST_F(Interface3DTest, TheFourCompositesAreLoadedFromTheDefaultBaseAndFoundByName) {
  ASSERT_TRUE(indicators->LoadIndicators());
  // The order of loading is checked along with the paths, since the whole vector is compared.
  EXPECT_EQ(game->loaded,
            (std::vector<std::string>{"base\\Composite\\Next_Goal.qrn", "base\\Composite\\Fleche_Sens.qrn",
                                      "base\\Composite\\Fleche_Vent.qrn", "base\\Composite\\StartLine.qrn"}));
  // Addresses are compared, so this holds only if the indicator found is the very object the
  // session made while loading.
  EXPECT_EQ(indicators->GetNextGoal(), &Object("Next_Goal").Get());
  EXPECT_EQ(indicators->GetStartLine(), &Object("StartLine").Get());
  EXPECT_EQ(indicators->GetIndicatorObjects().size(), 4u);
  // The marker starts with a transparency component of 0 and the wind arrow at a tenth of its
  // size, both set while loading and before any update.
  EXPECT_EQ(Object("Next_Goal").Mesh().GetColour().w, 0.0f);
  EXPECT_EQ(Object("Fleche_Vent").Part().GetScale().x, 0.1f);
  EXPECT_EQ(Object("Fleche_Vent").Part().GetScale().z, 0.1f);
  indicators->SetVisible(false);
  EXPECT_FALSE(Object("Fleche_Sens").Part().GetVisibleFlag());
}

TEST_F(Interface3DTest, MissingCompositesAreLeftOutOfTheUpdate) {
  game->missing = {"Next_Goal", "Fleche_Sens", "Fleche_Vent", "StartLine"};
  // Loading still answers true when all four composites are refused: a missing indicator is not an
  // error.
  ASSERT_TRUE(indicators->LoadIndicators());
  EXPECT_TRUE(indicators->GetIndicatorObjects().empty());
  MakeCourse();
  CBateau* player = AddBoat("PLAYER");
  Record(player).SetNextMark(1);
  // A course, a boat and a next mark are all present, so the update has reason to place every
  // indicator and must step over each absent object. The wind arrow's colour keeps its initial
  // zeros.
  indicators->Update();
  EXPECT_EQ(indicators->GetWindArrowColour(), (Colour{0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(Interface3DTest, TheMarkerGrowsWithTheCamerasDistance) {
  ASSERT_TRUE(indicators->LoadIndicators());
  MakeCourse();
  CBateau* player = AddBoat("PLAYER");
  Record(player).SetNextMark(1);
  // No time passes between updates, so the camera's distance is all that differs from case to
  // case.
  clock.FrameTime = 0;
  struct Case {
    float distance;
    CVect3 scale;
  };
  // The distance is held between 10 and 1000 and mapped to a share of (3, 2, 1) added to 0.1. At
  // 505 the share is (505 - 10) / 990 = 0.5, giving (1.6, 1.1, 0.6); 2000 and 5 give the same
  // sizes as the two limits.
  const Case cases[] = {{1000.0f, CVect3(3.1f, 2.1f, 1.1f)},
                        {2000.0f, CVect3(3.1f, 2.1f, 1.1f)},
                        {10.0f, CVect3(0.1f, 0.1f, 0.1f)},
                        {5.0f, CVect3(0.1f, 0.1f, 0.1f)},
                        {505.0f, CVect3(1.6f, 1.1f, 0.6f)}};
  // The camera stands at the marker's height and straight along z from it, so its distance is
  // exactly the case's number.
  for (const Case& c : cases) {
    // The marker hovers 4 units over mark 1, at (0, 4, 100).
    CameraAt(CVect3(0.0f, 4.0f, 100.0f + c.distance));
    indicators->Update();
    const CVect3 marker = Object("Next_Goal").Position();
    EXPECT_NEAR(marker.y, 4.0f, 1e-4f);
    EXPECT_NEAR(marker.z, 100.0f, 1e-4f);
    const CVect3 scale = Object("Next_Goal").Part().GetScale();
    EXPECT_NEAR(scale.x, c.scale.x, 1e-5f) << c.distance;
    EXPECT_NEAR(scale.y, c.scale.y, 1e-5f) << c.distance;
    EXPECT_NEAR(scale.z, c.scale.z, 1e-5f) << c.distance;
  }
}

TEST_F(Interface3DTest, TheCirclingArrowTurnsTheWayTheMarkIsRounded) {
  ASSERT_TRUE(indicators->LoadIndicators());
  MakeCourse();
  CBateau* player = AddBoat("PLAYER");
  Record(player).SetNextMark(1);
  clock.FrameTime = 500;
  indicators->Update();
  // Half a second at half a turn a second: a quarter turn, with the rounding side set.
  const CVect3 arrow = Object("Fleche_Sens").Position();
  EXPECT_NEAR(arrow.x, 0.0f, 1e-4f);
  EXPECT_NEAR(arrow.y, 2.0f, 1e-4f);
  // The arrow circles 3 units from the mark at (0, 100). A quarter turn brings it to z = 103;
  // turning the other way would bring it to 97.
  EXPECT_NEAR(arrow.z, 103.0f, 1e-4f);
}

TEST_F(Interface3DTest, TheWindArrowSitsBesideTheBoatInTheColourOfItsAngle) {
  ASSERT_TRUE(indicators->LoadIndicators());
  CBateau* player = AddBoat("PLAYER", CVect3(50.0f, 0.0f, 20.0f));
  SetWind(player, kPi, 15.0f);
  indicators->Update();
  // a = pi + pi/2: (0, 2, -15) from the boat.
  const CVect3 arrow = Object("Fleche_Vent").Position();
  EXPECT_NEAR(arrow.x, 50.0f, 1e-3f);
  EXPECT_NEAR(arrow.y, 2.0f, 1e-3f);
  // The boat's own place is added to the offset: 20 - 15 = 5 along z, while x stays at the boat's
  // 50.
  EXPECT_NEAR(arrow.z, 5.0f, 1e-3f);
  // At this wind the size is 0.2 + 0.03 = 0.23, replacing the 0.1 set at loading.
  EXPECT_FLOAT_EQ(Object("Fleche_Vent").Part().GetScale().z, 15.0f * 0.2f / 15.0f + 0.03f);
  const Colour expected =
      CInterface3D::WindColour(player->GetTrueWindAngle() * CInterface3D::kDegreesPerRadian,
                               player->GetBestVmgAngle(15.0f, 0, 0) * CInterface3D::kDegreesPerRadian,
                               player->GetBestVmgAngle(15.0f, 1, 0) * CInterface3D::kDegreesPerRadian,
                               player->GetBestVmgAngle(15.0f, 0, 1) * CInterface3D::kDegreesPerRadian,
                               player->GetBestVmgAngle(15.0f, 1, 1) * CInterface3D::kDegreesPerRadian, false);
  EXPECT_EQ(indicators->GetWindArrowColour(), expected);
  // The mesh must carry the colour too, not only the getter.
  EXPECT_FLOAT_EQ(Object("Fleche_Vent").Mesh().GetColour().y, expected[1]);
}

TEST_F(Interface3DTest, TheStartBandIsRedBeforeTheStartAndFadesAfterACorrectStart) {
  ASSERT_TRUE(indicators->LoadIndicators());
  MakeCourse();
  // With the start at 10000 ms and 4000 ms elapsed, 6000 ms remain and the band is in its red
  // phase.
  course->Course().SetStartDelay(10000);
  CBateau* player = AddBoat("PLAYER");
  game->SetElapsedRaceTime(4000.0f);
  indicators->Update();
  const std::span<const CBoneMesh::Vertex> band = Object("StartLine").Mesh().GetVertices();
  ASSERT_EQ(band.size(), 4u);
  // From end 0 at (100, 0, 0) to end 1 at (-100, 0, 0), 4 units wide.
  EXPECT_FLOAT_EQ(band[0].x, 100.0f);
  // The width is split evenly about the line: 2 units to one side and 2 to the other.
  EXPECT_FLOAT_EQ(band[0].z, 2.0f);
  EXPECT_FLOAT_EQ(band[1].z, -2.0f);
  EXPECT_FLOAT_EQ(band[3].x, -100.0f);
  ExpectColour(Object("StartLine").Mesh().GetColour(), 255.0f, 0.0f, 0.0f, 128.0f);

  // The state changes after the update at 4000 ms, and the fade is measured from that moment, not
  // from the first update that sees the boat started.
  Record(player).SetStartState(CISAFDataCache::kStarted);
  struct Step {
    float elapsed;
    float transparency;
    bool visible;
  };
  // The time to the start was 6000 ms when the start was made; 3000 ms later the band goes, and it
  // is left alone from 4000 ms on.
  const Step steps[] = {{5000.0f, 128.0f - 1000.0f * 0.042666666f, true},
                        {6999.0f, 128.0f - 2999.0f * 0.042666666f, true},
                        {7500.0f, 0.0f, false},
                        {9500.0f, 0.0f, false}};
  for (const Step& step : steps) {
    game->SetElapsedRaceTime(step.elapsed);
    indicators->Update();
    EXPECT_EQ(Object("StartLine").Part().GetVisibleFlag(), step.visible) << step.elapsed;
    // A hidden band's transparency is not compared, so the zeros in the last two steps are only
    // placeholders.
    if (step.visible) EXPECT_NEAR(Object("StartLine").Mesh().GetColour().w, step.transparency, 1e-3f);
  }
}

TEST_F(Interface3DTest, TheFinishBandShowsOnTheLastLeg) {
  ASSERT_TRUE(indicators->LoadIndicators());
  MakeCourse();
  CBateau* player = AddBoat("PLAYER");
  // Both settings are made: mark 2 as the next one and the record flagged as finishing.
  Record(player).SetNextMark(2);
  Record(player).SetFinishing();
  indicators->SetFlags(CInterface3D::kNextMarkFlag);
  indicators->Update();
  // The finish uses the same StartLine object as the start, in white instead of red, and its first
  // vertex lies at the same end of the line.
  ExpectColour(Object("StartLine").Mesh().GetColour(), 255.0f, 255.0f, 255.0f, 128.0f);
  EXPECT_FLOAT_EQ(Object("StartLine").Mesh().GetVertices()[0].x, 100.0f);
  // The arrow is put out of sight by moving it far below the water rather than by its visible
  // flag.
  EXPECT_FLOAT_EQ(Object("Fleche_Sens").Position().y, -10000.0f) << "no circling arrow on the last leg";
}

TEST_F(Interface3DTest, AStartLineWithoutFourVerticesGetsNoBand) {
  game->startLineCells = 0;
  // Loading accepts a start line with an empty mesh; it is the update that must notice there are
  // no four vertices to write to.
  ASSERT_TRUE(indicators->LoadIndicators());
  MakeCourse();
  AddBoat("PLAYER");
  // Held by value, so the later comparison is with the colour as it was before the update and not
  // with the mesh's current one.
  const framework::CVect4 before = Object("StartLine").Mesh().GetColour();
  indicators->Update();
  EXPECT_EQ(Object("StartLine").Mesh().GetVertexCount(), 0u);
  const framework::CVect4 after = Object("StartLine").Mesh().GetColour();
  ExpectColour(after, before.x, before.y, before.z, before.w);
}

}  // namespace
