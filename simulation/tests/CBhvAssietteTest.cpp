// Floating: heave and pitch eased toward the sampled surface, the 230 m gate, the switches, the
// drift along the current, the snapshot in world coordinates, the "BHVA" chunk with its versions,
// and the buoy that floats with its own behaviour.
#include "simulation/sea/CBhvAssiette.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/io/StreamResultCodes.h"
#include "simulation/sea/CBouee.h"
#include "simulation/tests/SeaTestSupport.h"

namespace sea_test {
namespace {

using behaviour_test::ChunkBuilder;
using behaviour_test::ReadChunksInto;
using behaviour_test::WrittenChunks;

// An active sea at the origin, and a floating object (a buoy without a model) on its own frame.
class AssietteTest : public SeaFixture {
 protected:
  void SetUp() override {
    SeaFixture::SetUp();
    seaFrame = NewFrame("Mer");
    sea = MakeSea(grid, seaFrame);
    objectFrame = NewFrame("Objet");
    object = new CBouee();
    object->AddRef();
    object->AttachToFrame(objectFrame);
    floating = behaviour_test::MadeWithReference<CBhvAssiette>();
    ASSERT_TRUE(object->AddBehaviour(floating));
    object->ActivateBehaviour(floating);
    ASSERT_EQ(floating->GetTarget(), objectFrame);
  }
  void TearDown() override {
    objectFrame->Release();
    seaFrame->Release();
    SeaFixture::TearDown();
  }
  // Heights rising one metre per metre toward +z over the first 400 m (with amplitude 1).
  void SlopeTheSea() {
    CBhvMer* surface = sea->GetBehaviour();
    for (int r = 0; r < CBhvMer::kFieldSize; ++r) {
      for (int c = 0; c < CBhvMer::kFieldSize; ++c) surface->SetFieldValue(r, c, static_cast<float>(r) - 1.0f);
    }
  }
  CVect3 Place() {
    CVect3 p;
    objectFrame->GetPosition(&p, framework::kWorldFrame);
    return p;
  }
  CVect3 Angles() {
    CVect3 a;
    objectFrame->GetAngles(&a, -1);
    return a;
  }

  HandGrid grid{3, 3, 10.0f};
  CGMRepere* seaFrame = nullptr;
  CMer* sea = nullptr;
  CGMRepere* objectFrame = nullptr;
  CBouee* object = nullptr;
  CBhvAssiette* floating = nullptr;
};

TEST_F(AssietteTest, HeightsRisingAlongTheHullEaseThePitchTowardMinusAQuarterOfAHalfTurn) {
  SlopeTheSea();
  objectFrame->SetPosition(CVect3(0.0f, 0.0f, 100.0f), framework::kWorldFrame, false);
  SetClock(1000, 0);
  floating->Process();
  // The least-squares slope is 1: the first 1 s frame eases from 0 by atan(10) x 2/pi of -pi/4.
  EXPECT_NEAR(Angles().x, -kPi / 4.0f * std::atan(10.0f) * 2.0f / kPi, 1e-4f);
  // The tilted hull samples a shorter stretch of the slope, so it settles a little above -pi/4.
  for (int frame = 0; frame < 10; ++frame) floating->Process();
  EXPECT_LT(Angles().x, -0.6f);
  EXPECT_GT(Angles().x, -kPi / 4.0f);
  // The heave rises toward the mean height, 100 m, with its easing.
  EXPECT_GT(Place().y, 0.0f);
  EXPECT_LT(Place().y, 100.0f);
}

TEST_F(AssietteTest, AnObjectIsSampledWithin230MetresOfTheSeaCentreOnly) {
  objectFrame->SetPosition(CVect3(229.0f, 0.0f, 0.0f), framework::kWorldFrame, false);
  floating->Process();
  EXPECT_GT(Place().y, 0.0f);
  objectFrame->SetPosition(CVect3(230.0f, 0.0f, 0.0f), framework::kWorldFrame, false);
  floating->Process();
  EXPECT_EQ(Place().y, 0.0f);
}

TEST_F(AssietteTest, TheAlwaysFlagFloatsAtAnyDistanceAndBringsTheSeaAlong) {
  floating->always = 1;
  objectFrame->SetPosition(CVect3(5000.0f, 0.0f, -3000.0f), framework::kWorldFrame, false);
  floating->Process();
  EXPECT_GT(Place().y, 0.0f);
  CVect3 centre;
  seaFrame->GetPosition(&centre, framework::kWorldFrame);
  ExpectNearVector(centre, CVect3(5000.0f, 0.0f, -3000.0f));
}

TEST_F(AssietteTest, WithBothRatesAtZeroNothingMoves) {
  SlopeTheSea();
  floating->heaveRate = 0.0f;
  floating->pitchRate = 0.0f;
  objectFrame->SetPosition(CVect3(0.0f, 3.0f, 100.0f), framework::kWorldFrame, false);
  floating->Process();
  ExpectNearVector(Place(), CVect3(0.0f, 3.0f, 100.0f));
  ExpectNearVector(Angles(), CVect3());
}

TEST_F(AssietteTest, AnObjectAboveTheSurfaceIsSetDownAtOnce) {
  objectFrame->SetPosition(CVect3(10.0f, 50.0f, 10.0f), framework::kWorldFrame, false);
  floating->Process();
  // The mean of the surface along the hull, which lies between 0 and twice the amplitude.
  EXPECT_GE(Place().y, 0.0f);
  EXPECT_LE(Place().y, 2.1f);
}

TEST_F(AssietteTest, TheDriftFollowsTheCurrentAndStaysStillWhileOff) {
  SeaWeatherViews weather;
  weather.PlaceView(CMeteoView::kKindCurrent, kPi / 2.0f, 2.0f);
  floating->heaveRate = 0.0f;
  floating->Process();
  ExpectNearVector(Place(), CVect3());
  floating->drift = 0.5f;
  floating->Process();
  // Heading 2 pi - pi/2: one metre toward -x per frame.
  ExpectNearVector(Place(), CVect3(-1.0f, 0.0f, 0.0f));
}

TEST_F(AssietteTest, AnObjectUnderAMovedParentReturnsToItsWorldPlace) {
  CGMRepere* parent = NewFrame("Parent");
  parent->SetPosition(CVect3(50.0f, 0.0f, 20.0f), framework::kWorldFrame, false);
  parent->AddChildFrame(objectFrame);
  objectFrame->SetPosition(CVect3(5.0f, 1.0f, 5.0f), framework::kParentFrame, false);
  objectFrame->SetAngles(0.1f, 0.2f, 0.0f, -1, false);
  ASSERT_EQ(floating->SaveState(), 1);
  ExpectNearVector(floating->GetSavedPosition(), CVect3(55.0f, 1.0f, 25.0f));
  objectFrame->SetPosition(CVect3(-7.0f, 4.0f, 9.0f), framework::kWorldFrame, false);
  objectFrame->SetAngles(0.0f, 0.0f, 0.0f, -1, false);
  ASSERT_EQ(floating->RestoreState(), 1);
  ExpectNearVector(Place(), CVect3(55.0f, 1.0f, 25.0f));
  ExpectNearVector(Angles(), CVect3(0.1f, 0.2f, 0.0f));
  parent->RemoveChildFrame(objectFrame);
  parent->Release();
}

TEST_F(AssietteTest, TheChunkRoundTripsTheTuningAndPutsTheSnapshotBack) {
  floating->always = 1;
  floating->drift = 0.25f;
  floating->heaveOffset = -0.5f;
  floating->SetLength(32.0f);
  objectFrame->SetPosition(CVect3(3.0f, 4.0f, 5.0f), framework::kWorldFrame, false);
  floating->SaveState();
  std::uint32_t result = 1;
  const auto bytes = WrittenChunks(*floating, &result);
  ASSERT_EQ(result, 0u);
  objectFrame->SetPosition(CVect3(), framework::kWorldFrame, false);
  CBhvAssiette* read = behaviour_test::MadeWithReference<CBhvAssiette>();
  ASSERT_TRUE(object->AddBehaviour(read));
  ASSERT_EQ(ReadChunksInto(*read, bytes), 0u);
  EXPECT_EQ(read->always, 1);
  EXPECT_FLOAT_EQ(read->drift, 0.25f);
  EXPECT_FLOAT_EQ(read->heaveOffset, -0.5f);
  EXPECT_FLOAT_EQ(read->GetLength(), 32.0f);
  EXPECT_FLOAT_EQ(read->GetSpacing(), 3.2f);
  ExpectNearVector(Place(), CVect3(3.0f, 4.0f, 5.0f));
}

// "BHVA" with one "BADA" of the version, heave offset 7 and length 40 where the version has them.
std::vector<std::uint8_t> DataChunk(std::uint16_t version, float length = 40.0f) {
  ChunkBuilder b;
  b.Named("BhvAssiette").Begin("SBSM", 1).Begin("SBHD", 1).U8(1).End().End().Begin("BHVA", 1).Begin("BADA", version);
  b.F32(0.0f).F32(1.0f).F32(2.0f).F32(0.5f);
  if (version >= 2) b.F32(7.0f);
  if (version >= 3) b.F32(length).F32(3.0f);
  b.F32(-2.0f).F32(2.0f).F32(-2.0f).F32(2.0f).U8(0);
  return b.End().End().Bytes();
}

TEST_F(AssietteTest, OlderDataChunksKeepTheDefaultsTheyDoNotCarry) {
  CBhvAssiette first;
  ASSERT_EQ(ReadChunksInto(first, DataChunk(1)), 0u);
  EXPECT_FLOAT_EQ(first.pitchRate, 2.0f);
  EXPECT_FLOAT_EQ(first.heaveOffset, 0.0f);
  EXPECT_FLOAT_EQ(first.GetLength(), 20.0f);
  EXPECT_FLOAT_EQ(first.GetSpacing(), 2.0f);
  CBhvAssiette second;
  ASSERT_EQ(ReadChunksInto(second, DataChunk(2)), 0u);
  EXPECT_FLOAT_EQ(second.heaveOffset, 7.0f);
  EXPECT_FLOAT_EQ(second.GetLength(), 20.0f);
  CBhvAssiette third;
  ASSERT_EQ(ReadChunksInto(third, DataChunk(3)), 0u);
  EXPECT_FLOAT_EQ(third.GetLength(), 40.0f);
}

TEST_F(AssietteTest, AHullLengthOfZeroOrLessIsRefused) {
  for (const float length : {0.0f, -5.0f, NAN}) {
    CBhvAssiette read;
    EXPECT_EQ(ReadChunksInto(read, DataChunk(3, length)), framework::kErrChunkRead) << length;
    EXPECT_FLOAT_EQ(read.GetLength(), 20.0f);
  }
}

TEST_F(AssietteTest, ABuoyFloatsWithItsOwnBehaviourAndJoinsTheBuoyRegistryWhileAttached) {
  files.models.insert("bouee_rouge");
  grids["bouee_rouge"] = &grid;
  CGMRepere* frame = NewFrame("Bouee");
  auto* buoy = new CBouee();
  buoy->AddRef();
  ASSERT_EQ(buoy->Init("bouee_rouge", frame), 0);
  EXPECT_EQ(buoy->GetGraphicCount(), 1);
  auto* own = dynamic_cast<CBhvAssiette*>(buoy->FindBehaviour(CBhvAssiette::ClassRecord()->classId));
  ASSERT_NE(own, nullptr);
  // The buoy's frame came after its behaviour's start: the snapshot finds it.
  EXPECT_EQ(own->SaveState(), 1);
  EXPECT_EQ(own->GetTarget(), frame);
  buoy->HandleMessage(EMSG_ATTACH, 0, 0);
  EXPECT_EQ(CBouee::Registry().GetCount(), 1u);
  buoy->HandleMessage(EMSG_DETACH, 0, 0);
  EXPECT_EQ(CBouee::Registry().GetCount(), 0u);
  frame->Release();
}

}  // namespace
}  // namespace sea_test
