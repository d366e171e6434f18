// Foam: a crest grows the axes toward the crest's height above the trough and the vertical axis
// shrinks back; on a flat sea no axis ever passes its bound; the "BHVE" chunk.
#include "simulation/sea/CBhvEcume.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "simulation/tests/SeaTestSupport.h"

namespace sea_test {
namespace {

using behaviour_test::ReadChunksInto;
using behaviour_test::WrittenChunks;

// An active sea whose surface is flat at a height set by hand, and foam (a game object scaled
// 0.1) on its own frame.
class EcumeTest : public SeaFixture {
 protected:
  void SetUp() override {
    SeaFixture::SetUp();
    seaFrame = NewFrame("Mer");
    sea = MakeSea(grid, seaFrame);
    foamFrame = NewFrame("Ecume");
    auto* object = new CObjQRN();
    object->AddRef();
    object->AttachToFrame(foamFrame);
    object->SetScale(CVect3(0.1f, 0.1f, 0.1f));
    foam = behaviour_test::MadeWithReference<CBhvEcume>();
    ASSERT_TRUE(object->AddBehaviour(foam));
    SetClock(20, 0);
  }
  void TearDown() override {
    foamFrame->Release();
    seaFrame->Release();
    SeaFixture::TearDown();
  }
  void SurfaceAt(float height) {
    for (int r = 0; r < CBhvMer::kFieldSize; ++r) {
      for (int c = 0; c < CBhvMer::kFieldSize; ++c) sea->GetBehaviour()->SetFieldValue(r, c, height - 1.0f);
    }
  }
  CVect3 Scale() {
    CVect3 s;
    foamFrame->GetScale(&s);
    return s;
  }

  HandGrid grid{3, 3, 10.0f};
  CGMRepere* seaFrame = nullptr;
  CMer* sea = nullptr;
  CGMRepere* foamFrame = nullptr;
  CBhvEcume* foam = nullptr;
};

TEST_F(EcumeTest, ACrestHalfAMetreHighGrowsTheVerticalAxisToPointSixAndBack) {
  for (const float h : {0.1f, 0.3f, 0.5f}) {
    SurfaceAt(h);
    foam->Process();
  }
  EXPECT_TRUE(foam->IsIdle());
  SurfaceAt(0.5f);
  foam->Process();
  EXPECT_FALSE(foam->IsIdle());
  EXPECT_NEAR(foam->GetTarget()[1], 0.6f, 1e-5f);
  float highest = 0.0f;
  int frames = 0;
  // The surface keeps falling, so no further crest passes.
  for (float h = 0.49f; !foam->IsIdle() && frames < 200; h -= 0.01f, ++frames) {
    SurfaceAt(h);
    foam->Process();
    highest = std::max(highest, Scale().y);
    EXPECT_LE(Scale().x, 1.0f);
  }
  EXPECT_NEAR(highest, 0.6f, 1e-5f);
  // About 25 frames up and 25 down at 1.0 per second in 20 ms frames.
  EXPECT_GT(frames, 45);
  EXPECT_LT(frames, 56);
  ExpectNearVector(Scale(), CVect3(0.1f, 0.1f, 0.1f), 1e-6f);
}

TEST_F(EcumeTest, OnAFlatSeaNoAxisEverPassesItsBound) {
  SurfaceAt(0.7f);
  for (int frame = 0; frame < 600; ++frame) {
    foam->Process();
    const CVect3 s = Scale();
    ASSERT_LE(s.x, 1.0f) << frame;
    ASSERT_LE(s.y, 1.0f) << frame;
    ASSERT_LE(s.z, 1.0f) << frame;
  }
}

TEST_F(EcumeTest, TheChunkRoundTripsTheRatesAndBounds) {
  CBhvEcume written;
  written.growRate = {2.0f, 3.0f, 4.0f};
  written.maxScale = {1.5f, 2.5f, 3.5f};
  written.restScale = {0.2f, 0.3f, 0.4f};
  written.fileFlags = {1, 0, 1};
  std::uint32_t result = 1;
  const auto bytes = WrittenChunks(written, &result);
  ASSERT_EQ(result, 0u);
  CBhvEcume read;
  ASSERT_EQ(ReadChunksInto(read, bytes), 0u);
  EXPECT_EQ(read.growRate, written.growRate);
  EXPECT_EQ(read.maxScale, written.maxScale);
  EXPECT_EQ(read.restScale, written.restScale);
  EXPECT_EQ(read.fileFlags, written.fileFlags);
}

}  // namespace
}  // namespace sea_test
