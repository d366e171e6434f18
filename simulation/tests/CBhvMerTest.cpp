// The sea's surface: the periodic field with its closed seams, the turn to the wind, sampling,
// the amplitude messages, the per-frame heights with their drift, and the "BHVM" chunk's edges.
#include "simulation/sea/CBhvMer.h"

#include <gtest/gtest.h>

#include "framework/io/StreamResultCodes.h"
#include "framework/objects/CMsg.h"
#include "simulation/tests/SeaTestSupport.h"

namespace sea_test {
namespace {

using behaviour_test::ChunkBuilder;
using behaviour_test::ReadChunksInto;

// Tests the sea in three groups: its height field on a behaviour with no host, the reading of its
// chunks, and the frame step on a sea object placed over a small grid. Field tests look at a
// freshly made CBhvMer, so they depend on what its constructor leaves behind. Frame tests set the
// clock, call Process for the drift and then PrepareGrid for the heights. That order matters,
// because the heights are sampled at places shifted by the drift that Process has stored.
// SampleHeight serves as the yardstick for the grid's vertices.
class BhvMerFieldTest : public SeaFixture {
 protected:
  void SetUp() override {
    SeaFixture::SetUp();
    sea = NodRef<CBhvMer>::Adopt(new CBhvMer());
  }
  void TearDown() override {
    // Members are destroyed with the fixture object, after TearDown, so the reference is dropped
    // by hand while the base fixture's set-up still stands.
    sea.Reset();
    SeaFixture::TearDown();
  }

  NodRef<CBhvMer> sea;
};

TEST_F(BhvMerFieldTest, TheSurfaceRepeatsEvery512MetresAlongBothAxes) {
  // These coordinates are binary fractions, so adding 512 to them is exact in float and a
  // difference can come only from the wrap.
  for (const float x : {0.0f, 10.25f, 300.5f, -77.75f}) {
    for (const float z : {0.0f, 3.5f, 250.25f}) {
      EXPECT_FLOAT_EQ(sea->SampleHeight(x + 512.0f, z), sea->SampleHeight(x, z)) << x << " " << z;
      EXPECT_FLOAT_EQ(sea->SampleHeight(x, z + 512.0f), sea->SampleHeight(x, z)) << x << " " << z;
    }
  }
  // A remainder that kept its sign would stay at -1; the wrap has to go up to 511.
  EXPECT_FLOAT_EQ(sea->SampleHeight(-1.0f, 0.0f), sea->SampleHeight(511.0f, 0.0f));
}

TEST_F(BhvMerFieldTest, TheFirstRowAndColumnCloseTheSeamsWithTheCatmullRomMidpoint) {
  // The spline's weights at its middle are -1, 9, 9, -1 over 16. Four equal heights h give (18h -
  // 2h) / 16 = h, while 0, 1, 1, 0 gives 1.125.
  const auto seam = [](float a, float b, float c, float d) { return (9.0f * (b + c) - (a + d)) / 16.0f; };
  // Row 0 belongs here: the corner got its last value from the column pass, worked out from row 0
  // as already closed. The loop over columns therefore starts at 1.
  for (int r = 0; r < CBhvMer::kFieldSize; r += 37) {
    EXPECT_FLOAT_EQ(sea->GetFieldValue(r, 0), seam(sea->GetFieldValue(r, 2), sea->GetFieldValue(r, 1),
                                                   sea->GetFieldValue(r, 511), sea->GetFieldValue(r, 510)));
  }
  // Row 0 was closed before column 0 was rewritten.
  for (int c = 1; c < CBhvMer::kFieldSize; c += 41) {
    EXPECT_FLOAT_EQ(sea->GetFieldValue(0, c), seam(sea->GetFieldValue(2, c), sea->GetFieldValue(1, c),
                                                   sea->GetFieldValue(511, c), sea->GetFieldValue(510, c)));
  }
}

TEST_F(BhvMerFieldTest, AWindDirectionOfZeroLeavesTheFieldAsItWas) {
  std::vector<float> before;
  for (int r = 0; r < CBhvMer::kFieldSize; ++r) {
    for (int c = 0; c < CBhvMer::kFieldSize; ++c) before.push_back(sea->GetFieldValue(r, c));
  }
  // The comparison below is exact, so a zero turn may not even resample the field with rounding.
  sea->RotateHeightField(0.0f);
  std::size_t i = 0;
  for (int r = 0; r < CBhvMer::kFieldSize; ++r) {
    for (int c = 0; c < CBhvMer::kFieldSize; ++c) ASSERT_EQ(sea->GetFieldValue(r, c), before[i++]) << r << " " << c;
  }
}

TEST_F(BhvMerFieldTest, HeightsRunFromZeroToTwiceTheAmplitudeAndScaleWithIt) {
  float low = 1e9f;
  float high = -1e9f;
  for (int i = 0; i < 400; ++i) {
    const float h = sea->SampleHeight(static_cast<float>(i) * 1.3f, static_cast<float>(i) * 0.7f);
    low = std::min(low, h);
    high = std::max(high, h);
  }
  EXPECT_GE(low, -0.1f);
  EXPECT_LE(high, 2.1f);
  // Without a minimum spread a flat surface would pass both bounds.
  EXPECT_GT(high - low, 0.2f);
  const float at = sea->SampleHeight(12.5f, 40.25f);
  sea->SetAmplitude(0.5f);
  // Scaling acts on the whole height, measured from the trough at zero, so half the amplitude is
  // exactly half the height.
  EXPECT_FLOAT_EQ(sea->SampleHeight(12.5f, 40.25f), at * 0.5f);
}

TEST_F(BhvMerFieldTest, CoordinatesThatAreNotFiniteSampleTheOrigin) {
  // Neither NaN nor infinity can be turned into a field index, so each is replaced by 0 on its own
  // axis.
  EXPECT_FLOAT_EQ(sea->SampleHeight(NAN, INFINITY), sea->SampleHeight(0.0f, 0.0f));
}

TEST_F(BhvMerFieldTest, TheAmplitudeMessagesReadAndSetTheAmplitude) {
  float amplitude = 0.0f;
  // The first argument carries the address of a float: the get message writes through it, the set
  // message reads from it.
  EXPECT_EQ(SendMsg(sea.Get(), EMSG_SEA_GET_VALUE, reinterpret_cast<std::intptr_t>(&amplitude), 0), 0);
  EXPECT_FLOAT_EQ(amplitude, 1.0f);
  amplitude -= 0.4f;
  SendMsg(sea.Get(), EMSG_SEA_SET_VALUE, reinterpret_cast<std::intptr_t>(&amplitude), 0);
  EXPECT_FLOAT_EQ(sea->GetAmplitude(), 0.6f);
}

TEST_F(BhvMerFieldTest, ColoursAreKeptAsBytesOfTheUnitValues) {
  sea->SetColours(CVect3(1.0f, 0.5f, 0.0f), CVect3(0.25f, 2.0f, -1.0f));
  // Each channel is held to 0..1, multiplied by 255 and cut down: 0.5 gives 127.5 and so 127, 0.25
  // gives 63.75 and so 63, 2 gives 255 and -1 gives 0.
  EXPECT_EQ(sea->crestColour, (CBhvMer::Colour{255, 127, 0}));
  EXPECT_EQ(sea->troughColour, (CBhvMer::Colour{63, 255, 0}));
  CVect3 crest;
  CVect3 trough;
  sea->GetColours(&crest, &trough);
  // The way back divides the stored byte, so 0.5 returns as about 0.498.
  EXPECT_FLOAT_EQ(crest.y, 127.0f / 255.0f);
}

class BhvMerChunkTest : public SeaFixture {};

TEST_F(BhvMerChunkTest, ABehaviourSavedWithoutItsChunkKeepsTheDefaults) {
  auto bytes = ChunkBuilder().Named("BhvMer").Begin("SBSM", 1).Begin("SBHD", 1).U8(1).End().End().Bytes();
  CBhvMer sea;
  EXPECT_EQ(ReadChunksInto(sea, bytes), 0u);
  EXPECT_FLOAT_EQ(sea.GetAmplitude(), 1.0f);
}

// A behaviour's base chunks followed by the given section.
std::vector<std::uint8_t> WithSection(const char* tag, bool cutNoise) {
  ChunkBuilder b;
  b.Named("BhvMer").Begin("SBSM", 1).Begin("SBHD", 1).U8(1).End().End().Begin(tag, 1);
  // The chunk closes after one float, so the reader runs out of data inside it.
  if (cutNoise) b.Begin("BMNE", 1).F32(0.2f).End();
  return b.End().Bytes();
}

TEST_F(BhvMerChunkTest, AnotherSectionTagIsRefusedAndACutSubChunkFailsTheRead) {
  CBhvMer sea;
  EXPECT_EQ(ReadChunksInto(sea, WithSection("BHVX", false)), framework::kErrWrongTag);
  CBhvMer cut;
  EXPECT_EQ(ReadChunksInto(cut, WithSection("BHVM", true)), framework::kErrChunkRead);
}

// A sea on a frame moved to (100, 0, 50), over a 5 x 5 grid of 10 m cells.
class BhvMerProcessTest : public SeaFixture {
 protected:
  void SetUp() override {
    SeaFixture::SetUp();
    frame = NewFrame("Mer");
    frame->SetPosition(CVect3(100.0f, 0.0f, 50.0f), framework::kWorldFrame, false);
    sea = MakeSea(grid, frame);
  }
  void TearDown() override {
    // Gives back the fixture's own reference to the frame before the base fixture is torn down.
    frame->Release();
    SeaFixture::TearDown();
  }

  HandGrid grid{5, 5, 10.0f};
  CGMRepere* frame = nullptr;
  CMer* sea = nullptr;
};

TEST_F(BhvMerProcessTest, EveryVertexBelowTheHorizonRowsTakesTheDriftedHeightAtItsWorldPlace) {
  CBhvMer* bhv = sea->GetBehaviour();
  ASSERT_NE(bhv, nullptr);
  SetClock(20, 4000, 0);
  EXPECT_EQ(bhv->Process(), 1);
  // No wind view: the drift runs along -z at driftSpeed / 2 per millisecond of race time.
  EXPECT_FLOAT_EQ(bhv->GetDriftOffsetX(), 0.0f);
  // With these numbers the drift is -10 m, the same -10 that the vertex check below adds to z.
  EXPECT_FLOAT_EQ(bhv->GetDriftOffsetZ(), -4000.0f * 0.005f * 0.5f);
  // The heights are the drawing's: the frame's step leaves the grid as it was.
  const std::vector<CBoneMesh::Vertex> stepped(bhv->GetMesh()->GetVertices().begin(), bhv->GetMesh()->GetVertices().end());
  for (const CBoneMesh::Vertex& v : stepped) EXPECT_EQ(v.y, 0.0f);
  bhv->PrepareGrid();
  const auto vertices = bhv->GetMesh()->GetVertices();
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    // Five vertices to a row make the first ten the two horizon rows, which stay flat.
    if (i < 10) {
      EXPECT_EQ(vertices[i].y, 0.0f) << i;
      continue;
    }
    // Local place, frame position and drift add up: a vertex at local (10, 20) samples the field
    // at (110, 60).
    EXPECT_FLOAT_EQ(vertices[i].y, bhv->SampleHeight(100.0f + vertices[i].x, 50.0f + vertices[i].z - 10.0f)) << i;
  }
}

TEST_F(BhvMerProcessTest, TheFieldTurnsOnceToTheWindAndTheDriftFollowsIt) {
  SeaWeatherViews weather;
  CMeteoView* wind = weather.PlaceView(CMeteoView::kKindWind, kPi / 2.0f, 5.0f);
  CBhvMer* bhv = sea->GetBehaviour();
  // Taken before the first Process, since that call turns the field.
  const float before = bhv->GetFieldValue(300, 200);
  SetClock(20, 2000, 0);
  bhv->Process();
  EXPECT_TRUE(bhv->IsRotated());
  // A quarter turn puts the whole drift on x: 2000 ms x 0.0025 = 5 m. The z part is only close to
  // zero because kPi / 2 is rounded.
  EXPECT_NEAR(bhv->GetDriftOffsetX(), 2000.0f * 0.0025f, 1e-4f);
  EXPECT_NEAR(bhv->GetDriftOffsetZ(), 0.0f, 1e-4f);
  const float turned = bhv->GetFieldValue(300, 200);
  wind->SetBaseDirection(0.3f);
  bhv->Process();
  EXPECT_EQ(bhv->GetFieldValue(300, 200), turned);
  // Shows that the first Process did turn the field; otherwise the equality above would also hold
  // for a field left alone.
  EXPECT_NE(turned, before);
}

}  // namespace
}  // namespace sea_test
