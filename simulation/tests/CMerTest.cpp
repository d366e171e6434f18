// The sea object: the registry and the active sea, initialisation, the rings' radii and angles,
// height queries with recentring, the preparation for drawing with its colour pass, and the
// "BOUE" file with its "BHVM" values.
#include "simulation/sea/CMer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/io/StreamResultCodes.h"
#include "framework/objects/CMemoryException.h"
#include "simulation/tests/SeaTestSupport.h"

namespace sea_test {
namespace {

// Checks the sea object together with the surface behaviour it owns and a small grid built by
// hand. SeaOn attaches a sea to a new frame, which registers it and makes it the active one.
// Height queries can move that frame under the point asked for, and PrepareDrawing then places the
// texture and colours the vertices. The colour tests run Process first and read the colours from
// the mesh afterwards. The last tests save a sea holding only its behaviour and load it again.
class MerTest : public SeaFixture {
 protected:
  void TearDown() override {
    // The test holds a reference to each frame made by SeaOn and gives them back before the base
    // fixture is torn down.
    for (CGMRepere* frame : frames) frame->Release();
    SeaFixture::TearDown();
  }
  CMer* SeaOn(HandGrid& grid, const char* name) {
    frames.push_back(NewFrame(name));
    return MakeSea(grid, frames.back());
  }

  // The last two numbers are 5 rings of 8 points, on which the ring test relies for its five radii
  // and its steps of 45 degrees.
  HandGrid grid{6, 6, 20.0f, 5, 8};
  std::vector<CGMRepere*> frames;
};

TEST_F(MerTest, TheSeaAttachedLastIsActiveAndDetachingItLeavesNone) {
  HandGrid other(3, 3, 10.0f);
  CMer* first = SeaOn(grid, "Mer 1");
  CMer* second = SeaOn(other, "Mer 2");
  EXPECT_EQ(CMer::GetSeaCount(), 2);
  EXPECT_EQ(CMer::GetActiveSea(), second);
  EXPECT_FALSE(first->IsActive());
  EXPECT_TRUE(second->IsActive());
  // Detaching the active sea does not make the earlier one active again. It only leaves the
  // registry, where the first sea keeps index 0.
  second->HandleMessage(EMSG_DETACH, 0, 0);
  EXPECT_EQ(CMer::GetActiveSea(), nullptr);
  EXPECT_FALSE(first->IsActive());
  EXPECT_EQ(CMer::GetSeaCount(), 1);
  EXPECT_EQ(CMer::GetSea(0), first);
  EXPECT_EQ(CMer::GetSea(1), nullptr);
}

TEST_F(MerTest, ARecentredQueryMovesTheSeaFrameUnderThePointAndShiftsTheTexture) {
  CMer* sea = SeaOn(grid, "Mer");
  CVect3 p(1234.5f, 7.0f, -250.0f);
  ASSERT_TRUE(sea->GetSeaHeight(&p, true));
  CVect3 centre;
  frames.back()->GetPosition(&centre, framework::kWorldFrame);
  // Only x and z follow the point: the 7 given as its height is not passed on to the frame.
  ExpectNearVector(centre, CVect3(1234.5f, 0.0f, -250.0f));
  // The answer is written over the point's own y.
  EXPECT_FLOAT_EQ(p.y, sea->GetBehaviour()->SampleHeight(1234.5f, -250.0f));
  // The texture follows when the sea is next drawn.
  const auto unshifted = sea->GetBehaviour()->GetMesh()->GetPlacement();
  sea->PrepareDrawing();
  const auto placement = sea->GetBehaviour()->GetMesh()->GetPlacement();
  EXPECT_NE(placement, unshifted);
  // The shift is kept as a fraction of the texture, at least 0 and below 1, however far the sea
  // has moved.
  EXPECT_GE(placement[0], 0.0f);
  EXPECT_LT(placement[0], 1.0f);
  EXPECT_GE(placement[1], 0.0f);
  EXPECT_LT(placement[1], 1.0f);
  CVect3 plain(10.0f, 0.0f, 10.0f);
  // The last argument says whether to recentre. With 0 the query at x = 10 leaves the frame where
  // the first one put it.
  sea->HandleMessage(EMSG_SEA_HEIGHT, reinterpret_cast<std::intptr_t>(&plain), 0);
  frames.back()->GetPosition(&centre, framework::kWorldFrame);
  EXPECT_FLOAT_EQ(centre.x, 1234.5f);
}

TEST_F(MerTest, ASeaWithoutItsBehaviourAnswersNoHeight) {
  NodRef<CMer> bare = NodRef<CMer>::Adopt(new CMer());
  CVect3 p(1.0f, 2.0f, 3.0f);
  EXPECT_FALSE(bare->GetSeaHeight(&p, true));
  EXPECT_EQ(p.y, 2.0f);
  // The message is answered with 1 even though no height could be given, so its result does not
  // tell whether the point was changed.
  EXPECT_EQ(bare->HandleMessage(EMSG_SEA_HEIGHT, reinterpret_cast<std::intptr_t>(&p), 1), 1);
  bare->PrepareDrawing();
}

TEST_F(MerTest, InitRefusesAMissingModelAndReportsOneThatDoesNotBuild) {
  NodRef<CMer> sea = NodRef<CMer>::Adopt(new CMer());
  EXPECT_THROW(sea->Init("absent", nullptr), CMemoryException);
  files.models.insert("broken");
  // The two failures differ: a name that is not found throws, while a model that is found but does
  // not build returns 1 and leaves neither graphic nor behaviour behind.
  EXPECT_EQ(sea->Init("broken", nullptr), 1);
  EXPECT_EQ(sea->GetGraphicCount(), 0);
  EXPECT_EQ(sea->GetBehaviour(), nullptr);
}

TEST_F(MerTest, RingsShrinkTowardTheCentreAndTurnFiveDegreesEach) {
  SeaOn(grid, "Mer");
  const auto& rows = grid.node.rowTable;
  ASSERT_EQ(rows.size(), 5u);
  // Between the two ends, ring i of 5 has t = i / 4 and radius 500 x (1 - t) x exp(-2.5 t). Ring 2
  // gives 250 x exp(-1.25), about 71.6. The outermost ring lies at the horizon, and the innermost
  // keeps 0.01 instead of 0.
  const float expected[] = {25000.0f, 500.0f * 0.75f * std::exp(-2.5f * 0.25f), 500.0f * 0.5f * std::exp(-1.25f),
                            500.0f * 0.25f * std::exp(-2.5f * 0.75f), 0.01f};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_FLOAT_EQ(rows[i]->v, 0.0f);
    for (int j = 0; j < rows[i]->pointCount; ++j) {
      EXPECT_FLOAT_EQ(rows[i]->points[j].radius, expected[i]) << i;
      // Phases count eighths of a degree. Ring 1, point 2 stands at 5 + 90 = 95 degrees, which is
      // 760.
      EXPECT_EQ(rows[i]->points[j].phase, static_cast<int>((5.0f * i + j * 45.0f) * 8.0f)) << i << " " << j;
    }
  }
}

TEST_F(MerTest, ASingleRingIsTheHorizonAndAnAngleOfAFullTurnStaysAFullTurn) {
  HandGrid one(3, 3, 10.0f, 1, 4);
  SeaOn(one, "Mer");
  // A single ring is both the first and the last, and the horizon's radius wins over the 0.01 of
  // the centre.
  EXPECT_FLOAT_EQ(one.node.rowTable[0]->points[0].radius, 25000.0f);
  // 72 rings: ring 72 of 1 point would sit at 360 degrees; ring 71's points land on 355 + j x 180.
  HandGrid many(3, 3, 10.0f, 73, 2);
  SeaOn(many, "Mer 2");
  // 72 x 5 = 360 degrees gives exactly 2880, which is not turned into 0. Only larger angles lose a
  // turn: 535 degrees is 4280, less 2880 leaves 1400.
  EXPECT_EQ(many.node.rowTable[72]->points[0].phase, 2880);
  EXPECT_EQ(many.node.rowTable[71]->points[1].phase, (355 + 180) * 8 - 2880);
}

// The colours of every vertex after one colour pass, red, green and blue.
std::vector<CVect3> Colours(CMer& sea) {
  std::vector<CVect3> out;
  for (const auto& c : sea.GetBehaviour()->GetMesh()->GetFrontColours()) out.emplace_back(c.x, c.y, c.z);
  return out;
}

TEST_F(MerTest, TheHorizonRowsTakeTheMeanColourAndTheWaterBlendsTroughToCrestByHeight) {
  CMer* sea = SeaOn(grid, "Mer");
  CBhvMer& bhv = *sea->GetBehaviour();
  bhv.Process();
  sea->PrepareDrawing();
  const std::vector<CVect3> colours = Colours(*sea);
  const auto vertices = bhv.GetMesh()->GetVertices();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // The first two rows of six vertices are the horizon. Their colour is halfway between trough
    // (0, 0, 128) and crest (192, 192, 255).
    if (i < 12) {
      ExpectNearVector(colours[i], CVect3(96.0f, 96.0f, 191.5f));
      continue;
    }
    // No camera: K = 0.4 x clamp(0 + 1 + 5 x 0.025) = 0.4, base 0.3.
    const float blend = std::clamp(vertices[i].y / 2.0f * 0.4f + 0.3f, 0.0f, 1.0f);
    // A vertex at height 1 gives 0.5 x 0.4 + 0.3 = 0.5, so red and green are 96 and blue is 191.5.
    ExpectNearVector(colours[i], CVect3(192.0f * blend, 192.0f * blend, 255.0f * blend + 128.0f * (1.0f - blend)), 1e-3f);
  }
}

TEST_F(MerTest, AStrongerLocalWindDarkensTheWater) {
  SeaWeatherViews weather;
  CMeteoView* wind = weather.PlaceView(CMeteoView::kKindWind, 0.0f, 5.0f);
  CMer* sea = SeaOn(grid, "Mer");
  sea->GetBehaviour()->Process();
  sea->PrepareDrawing();
  const std::vector<CVect3> calm = Colours(*sea);
  // Some red must be there at first, or the drop to 0 under the gust would prove nothing.
  ASSERT_GT(calm[20].x, 0.0f);
  // A gust far above the zone's speed darkens the water to the trough colour.
  weather.PlaceGust(wind, 60.0f);
  // Process is not run again, so the heights are unchanged and the difference in colour comes from
  // the wind alone.
  sea->PrepareDrawing();
  const std::vector<CVect3> gusty = Colours(*sea);
  ExpectNearVector(gusty[20], CVect3(0.0f, 0.0f, 128.0f), 1e-2f);
}

TEST_F(MerTest, AFlatSeaOfAmplitudeZeroStillGivesFiniteColours) {
  CMer* sea = SeaOn(grid, "Mer");
  CBhvMer& bhv = *sea->GetBehaviour();
  bhv.SetAmplitude(0.0f);
  bhv.Process();
  sea->PrepareDrawing();
  for (const CVect3& c : Colours(*sea)) {
    ASSERT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
  }
  // With no height to scale, the blend is the base of 0.3 alone, so red is 192 x 0.3 = 57.6.
  EXPECT_NEAR(Colours(*sea)[20].x, 192.0f * 0.3f, 1e-3f);
}

TEST_F(MerTest, WithTheBlendBandClosedTheWaterIsTroughOrCrest) {
  CMer* sea = SeaOn(grid, "Mer");
  CBhvMer& bhv = *sea->GetBehaviour();
  // Equal limits leave a band of zero width, for which the blend cannot be found by dividing by
  // the width.
  bhv.blendLow = bhv.blendHigh = 0.3f;
  bhv.SetAmplitude(0.0f);
  bhv.Process();
  sea->PrepareDrawing();
  // h = base = 0.3 exactly: neither below nor above the band, whose width gives a factor of 0.
  ExpectNearVector(Colours(*sea)[20], CVect3(0.0f, 0.0f, 128.0f));
}

// A sea holding only its surface behaviour, named for its file.
NodRef<CMer> BareSea(CBhvMer** behaviour) {
  NodRef<CMer> sea = NodRef<CMer>::Adopt(new CMer());
  sea->SetName("mer");
  *behaviour = behaviour_test::MadeWithReference<CBhvMer>();
  EXPECT_TRUE(sea->AddBehaviour(*behaviour));
  return sea;
}

TEST_F(MerTest, TheSeaFileRoundTripsItsSurfaceWithColoursExactToTheByte) {
  CBhvMer* written = nullptr;
  NodRef<CMer> sea = BareSea(&written);
  CBhvMer& bhv = *written;
  // Every byte value appears in one of the nine components over the 32 saves.
  for (int value = 0; value < 256; value += 8) {
    // The offsets 0 to 7 together with steps of 8 cover 0 to 255 without overflow, as the last
    // value is 248 + 7. The ninth component repeats offset 0.
    const auto byte = [value](int k) { return static_cast<std::uint8_t>(value + k); };
    bhv.crestColour = {byte(0), byte(1), byte(2)};
    bhv.troughColour = {byte(3), byte(4), byte(5)};
    bhv.glintColour = {byte(6), byte(7), byte(0)};
    bhv.blendLow = 0.125f;
    bhv.wobbleAmplitude = 0.5f;
    bhv.SetAmplitude(0.75f);
    bhv.driftSpeed = 0.01f;
    ASSERT_EQ(sea->Save(), 0u);
    // Reading into a fresh sea makes sure the values come from the file and not from the object
    // that was saved.
    NodRef<CMer> loaded = NodRef<CMer>::Adopt(new CMer());
    ASSERT_EQ(loaded->LoadById(sea->GetId()), 0u) << value;
    CBhvMer* read = loaded->GetBehaviour();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->crestColour, bhv.crestColour) << value;
    EXPECT_EQ(read->troughColour, bhv.troughColour) << value;
    EXPECT_EQ(read->glintColour, bhv.glintColour) << value;
    EXPECT_FLOAT_EQ(read->blendLow, 0.125f);
    EXPECT_FLOAT_EQ(read->wobbleAmplitude, 0.5f);
    EXPECT_FLOAT_EQ(read->GetAmplitude(), 0.75f);
    EXPECT_FLOAT_EQ(read->driftSpeed, 0.01f);
  }
}

TEST_F(MerTest, AFileWithAnotherRootIsNotASea) {
  CBhvMer* written = nullptr;
  NodRef<CMer> sea = BareSea(&written);
  ASSERT_EQ(sea->Save(), 0u);
  for (const auto& entry : std::filesystem::directory_iterator(Base() / "atom" / "bouee")) {
    std::fstream file(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
    // Only the four bytes of the root tag are overwritten, and the rest of the file stays as
    // saved. The stream closes at the end of each pass, so the change is on disk before the load.
    file.write("BUOY", 4);
  }
  NodRef<CMer> loaded = NodRef<CMer>::Adopt(new CMer());
  EXPECT_EQ(loaded->LoadById(sea->GetId()), framework::kErrChunkRead);
}

}  // namespace
}  // namespace sea_test
