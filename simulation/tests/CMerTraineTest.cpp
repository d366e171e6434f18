// Wakes: the ring of recorded stern points, the half-second rule, the splash and its sound, the
// strip collapsed at the stern then spread and fading behind the boat, the texture coordinate's
// wrap, the wake's set-up without a texture, and the behaviour that asks for a wake once.
#include "simulation/sea/CMerTraine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/io/StreamResultCodes.h"
#include "simulation/sea/CBhvTraine.h"
#include "simulation/tests/SeaTestSupport.h"

namespace sea_test {
namespace {

using behaviour_test::ReadChunksInto;
using behaviour_test::WrittenChunks;

// An active sea at the origin, a boat frame, and a wake of 3 x 9 vertices set up behind it.
class MerTraineTest : public SeaFixture {
 protected:
  // The engine link must be in place before Init, which returns 1 when that link is null, as a
  // later test shows. The sea comes before SetSea, and both frames before the calls that take
  // them.
  void SetUp() override {
    SeaFixture::SetUp();
    simulation::Install<simulation::MainEngineLink>(&engine);
    seaFrame = NewFrame("Mer");
    sea = MakeSea(seaGrid, seaFrame);
    boat = NewFrame("Bateau");
    wakeFrame = NewFrame("Traine");
    grids["traine"] = &wakeGrid;
    files.models.insert("traine");
    wake = new CMerTraine();
    wake->AddRef();
    ASSERT_EQ(wake->Init("traine.mdx", wakeFrame), 0);
    wake->Setup(boat, 3.0f, 1.0f, -6.0f, 6.0f);
    wake->SetSea(sea);
  }
  void TearDown() override {
    wakeFrame->Release();
    boat->Release();
    seaFrame->Release();
    SeaFixture::TearDown();
  }
  // Puts the boat so that its stern point (0, 2, 8 in the boat's frame) is `depth` under water.
  void SternUnder(float depth, float x = 0.0f, float z = 0.0f) {
    // The surface is sampled at z + 8 because the depth is meant at the stern point, not at the
    // boat's origin. The boat is not turned here, so the stern's offsets add straight to its
    // position: for a depth of 1 the origin goes 3 under the surface and the stern, 2 higher, ends
    // 1 under it.
    const float surface = sea->GetBehaviour()->SampleHeight(x, z + 8.0f);
    boat->SetPosition(CVect3(x, surface - depth - 2.0f, z), framework::kWorldFrame, false);
  }

  WakeTextureEngine engine;
  HandGrid seaGrid{3, 3, 10.0f};
  // Three vertices across and nine rows along give the 27 vertices the strip tests expect. Row r
  // starts at index 3 * r, with its centre vertex at 3 * r + 1.
  HandGrid wakeGrid{3, 9, 1.0f};
  CGMRepere* seaFrame = nullptr;
  CMer* sea = nullptr;
  CGMRepere* boat = nullptr;
  CGMRepere* wakeFrame = nullptr;
  CMerTraine* wake = nullptr;
};

// A step of 0.6 s passes the half-second limit, so every update here records one point. The write
// index starts at 1, the value Restart also leaves, and 26 steps round a ring of 25 bring it to 2.
// The slots fill downwards: 23 to 0, then 24, then 23 again.
TEST_F(MerTraineTest, TheRingKeepsTheLast25PointsNewestFirst) {
  for (int i = 0; i < 26; ++i) {
    boat->SetPosition(CVect3(0.0f, 0.0f, static_cast<float>(i)), framework::kWorldFrame, false);
    wake->Update(0.6f);
  }
  EXPECT_EQ(wake->GetCount(), 25);
  EXPECT_EQ(wake->GetWriteIndex(), 2);
  // The newest sits at index 25 - writeIndex; the oldest (the first) was overwritten there.
  EXPECT_FLOAT_EQ(wake->GetPoint(23).position.z, 25.0f + 8.0f);
  EXPECT_FLOAT_EQ(wake->GetPoint(24).position.z, 24.0f + 8.0f);
}

// 0.25 and 0.5 are exact in binary, so the two steps reach the limit without rounding and show
// that the comparison is strict.
TEST_F(MerTraineTest, ExactlyHalfASecondRecordsNothing) {
  wake->Update(0.25f);
  wake->Update(0.25f);
  EXPECT_EQ(wake->GetCount(), 0);
  wake->Update(0.001f);
  EXPECT_EQ(wake->GetCount(), 1);
}

// The four steps add up to 0.08 s, far below the half second, so the stern's strength and the
// splash are worked out on every update and do not wait for a recorded point.
TEST_F(MerTraineTest, ASternOneMetreUnderWaterSplashesOnceWithStrengthFive) {
  SplashSound splash(files, Base());
  SternUnder(1.0f);
  wake->Update(0.02f);
  EXPECT_NEAR(wake->GetStern().strength, 5.0f, 1e-3f);
  EXPECT_NEAR(wake->GetSplashLevel(), 1.2f, 1e-3f);
  EXPECT_TRUE(splash.TakePlaying());
  wake->Update(0.02f);
  EXPECT_FALSE(splash.TakePlaying());
  // An unchanged depth was silent; going from 1 m to 1.5 m under water sets the sound off again.
  SternUnder(1.5f);
  wake->Update(0.02f);
  EXPECT_TRUE(splash.TakePlaying());
  // With the stern 1 m above the water the strength falls to 0.1, not to zero, while the splash
  // level does become zero.
  SternUnder(-1.0f);
  wake->Update(0.02f);
  EXPECT_FLOAT_EQ(wake->GetStern().strength, 0.1f);
  EXPECT_EQ(wake->GetSplashLevel(), 0.0f);
}

TEST_F(MerTraineTest, TheStripStaysCollapsedAtTheSternUntilFourPoints) {
  for (int i = 0; i < 3; ++i) {
    boat->SetPosition(CVect3(0.0f, 0.0f, 10.0f * static_cast<float>(i)), framework::kWorldFrame, false);
    wake->Update(0.6f);
  }
  // The third stern point is at world z 20 + 8 = 28. Vertices hold x and z negated, which the half
  // turn of a wake frame made by the sea undoes, so 28 is stored as -28.
  wake->BuildStrip();
  const auto vertices = wake->GetMesh()->GetVertices();
  ASSERT_EQ(vertices.size(), 27u);
  for (const auto& v : vertices) {
    EXPECT_FLOAT_EQ(v.x, -0.0f);
    EXPECT_FLOAT_EQ(v.z, -28.0f);
  }
  boat->SetPosition(CVect3(0.0f, 0.0f, 30.0f), framework::kWorldFrame, false);
  wake->Update(0.6f);
  wake->BuildStrip();
  const auto spread = wake->GetMesh()->GetVertices();
  EXPECT_FLOAT_EQ(spread[0].z, -38.0f);
  // Further rows lie behind the stern (toward smaller world z), each row left and right of its
  // centre.
  EXPECT_GT(spread[3 * 8 + 1].z, -38.0f);
  EXPECT_NE(spread[3 * 4].x, spread[3 * 4 + 2].x);
  const auto colours = wake->GetMesh()->GetFrontColours();
  EXPECT_EQ(colours[0].w, 255.0f);
  // The fade at row 5 counts four of eight steps, one fewer than the row's index: 255 * 4 / 8 =
  // 127.5 is cut to 127, which leaves 128.
  EXPECT_EQ(colours[3 * 5].w, 255.0f - std::trunc(255.0f * 4.0f / 8.0f));
}

TEST_F(MerTraineTest, TheTextureCoordinateWrapsAt150) {
  for (int i = 0; i <= 11; ++i) {
    boat->SetPosition(CVect3(0.0f, 0.0f, 225.0f * static_cast<float>(i)), framework::kWorldFrame, false);
    wake->Update(0.6f);
  }
  // The first record moved from the origin to the stern (0, 2, 8), each later one 225 m (15 units).
  EXPECT_NEAR(wake->GetVAccumulator(), std::sqrt(68.0f) / 15.0f + 11.0f * 15.0f - 150.0f, 1e-3f);
  wake->BuildStrip();
  for (const auto& v : wake->GetMesh()->GetVertices()) ASSERT_TRUE(std::isfinite(v.v));
}

TEST_F(MerTraineTest, RestartEmptiesTheTrailAtTheStern) {
  for (int i = 0; i < 6; ++i) wake->Update(0.6f);
  // The boat moves after the last record, so the stern expected below can only come from Restart
  // reading the frame again: (4, 0, 0) plus (0, 2, 8).
  boat->SetPosition(CVect3(4.0f, 0.0f, 0.0f), framework::kWorldFrame, false);
  wake->Restart();
  EXPECT_EQ(wake->GetCount(), 0);
  EXPECT_EQ(wake->GetWriteIndex(), 1);
  EXPECT_EQ(wake->GetVAccumulator(), 0.0f);
  ExpectNearVector(wake->GetStern().position, CVect3(4.0f, 2.0f, 8.0f));
}

TEST_F(MerTraineTest, AWakeWithoutTheWakeTextureIsNotBuilt) {
  simulation::Install<simulation::MainEngineLink>(nullptr);
  NodRef<CMerTraine> bare = NodRef<CMerTraine>::Adopt(new CMerTraine());
  EXPECT_EQ(bare->Init("traine.mdx", nullptr), 1);
}

// The sea making wakes in the scene of a render manager.
class CreateWakeTest : public MerTraineTest {
 protected:
  // The wake is made for the boat's frame, and its host object is found through that frame, so the
  // owner must be attached to the boat before a test calls CreateWake.
  void SetUp() override {
    MerTraineTest::SetUp();
    render = NodRef<CGMRender>::Adopt(new CGMRender());
    ASSERT_NE(render->CreateScene(0, 0, 0, 0), nullptr);
    root = render->GetScene()->GetRoot();
    ASSERT_NE(root, nullptr);
    owner = new CObjQRN();
    owner->AddRef();
    owner->AttachToFrame(boat);
  }
  void TearDown() override {
    render.Reset();
    MerTraineTest::TearDown();
  }
  // Wakes of the game-object and world-object registries.
  static int WakesRegistered() {
    // Each successful cast adds 1 to the count. Callers compare two counts instead of expecting
    // zero, because the fixture has a wake of its own.
    int n = 0;
    for (int i = 0; i < CObjQRN::GetCount(); ++i) n += dynamic_cast<CMerTraine*>(CObjQRN::GetByIndex(i)) != nullptr;
    for (int i = 0; i < CObjQRN::GetWorldObjectCount(); ++i) {
      n += dynamic_cast<CMerTraine*>(CObjQRN::GetWorldObject(i)) != nullptr;
    }
    return n;
  }

  NodRef<CGMRender> render;
  CRepere* root = nullptr;
  CObjQRN* owner = nullptr;
};

TEST_F(CreateWakeTest, TheSeaHangsANewWakeOnAFrameTraineTurnedHalfATurn) {
  sea->CreateWake(boat, 3.0f, 1.0f, -6.0f, 4.0f);
  ASSERT_EQ(sea->GetWakeCount(), 1);
  CMerTraine* made = sea->GetWake(0);
  EXPECT_EQ(made->GetHostFrame(), boat);
  EXPECT_EQ(made->GetHostObject(), owner);
  ASSERT_EQ(root->GetChildFrameCount(), 1);
  CRepere* frame = root->GetFirstChildFrame();
  EXPECT_EQ(frame->GetName(), "Traine");
  EXPECT_TRUE(frame->IsNoSave());
  EXPECT_EQ(frame->GetAttachedObject(), made);
  CVect3 angles;
  frame->GetAngles(&angles, -1);
  // Half a turn about the vertical negates x and z and keeps y. This cancels the negation in the
  // strip's vertices, so a stored z of -28 appears at world z 28.
  ExpectNearVector(angles, CVect3(0.0f, kPi, 0.0f));
  CVect3 turned;
  frame->TransformPoint(&turned, 1.0f, 0.5f, 2.0f);
  ExpectNearVector(turned, CVect3(-1.0f, 0.5f, -2.0f));
  for (int i = 0; i < 8; ++i) sea->UpdateWakes(0.6f);
  EXPECT_EQ(made->GetCount(), 8);
  // RestartWakes picks wakes by their host object. The fixture's wake hosts nothing, so passing it
  // leaves the 8 points alone, while passing the owner empties the trail. RemoveWakesOf takes the
  // host frame instead.
  sea->RestartWakes(wake);
  EXPECT_EQ(made->GetCount(), 8);
  sea->RestartWakes(owner);
  EXPECT_EQ(made->GetCount(), 0);
  sea->RemoveWakesOf(boat);
  EXPECT_EQ(sea->GetWakeCount(), 0);
}

// The failed Init must undo the whole attempt: a frame left under the root or a wake left in a
// registry would outlive the call with nothing in the sea's list to remove it.
TEST_F(CreateWakeTest, AMissingWakeTextureLeavesNoFrameAndNoWake) {
  simulation::Install<simulation::MainEngineLink>(nullptr);
  const int before = WakesRegistered();
  sea->CreateWake(boat, 3.0f, 1.0f, -6.0f, 6.0f);
  EXPECT_EQ(sea->GetWakeCount(), 0);
  EXPECT_EQ(root->GetChildFrameCount(), 0);
  EXPECT_EQ(WakesRegistered(), before);
}

TEST_F(MerTraineTest, TheWakeBehaviourAsksOnceAndOnlyWithAnActiveSea) {
  CBhvTraine* traine = behaviour_test::MadeWithReference<CBhvTraine>();
  ASSERT_TRUE(boat->AddBehaviour(traine));
  // The detach message makes the sea inactive. Process still returns 1 but must leave the created
  // flag unset, or the behaviour would never ask again once the sea is back.
  sea->HandleMessage(EMSG_DETACH, 0, 0);
  EXPECT_EQ(traine->Process(), 1);
  EXPECT_FALSE(traine->IsCreated());
  sea->HandleMessage(EMSG_ATTACH, 0, 0);
  EXPECT_EQ(traine->Process(), 1);
  EXPECT_TRUE(traine->IsCreated());
}

TEST_F(MerTraineTest, TheWakeBehaviourChunkRoundTripsItsValues) {
  CBhvTraine written;
  written.sternOffset = 11.5f;
  written.param3 = -2.0f;
  // The result starts at 1 so that the 0 expected below must have been written by the call.
  std::uint32_t result = 1;
  const auto bytes = WrittenChunks(written, &result);
  ASSERT_EQ(result, 0u);
  CBhvTraine read;
  ASSERT_EQ(ReadChunksInto(read, bytes), 0u);
  EXPECT_FLOAT_EQ(read.sternOffset, 11.5f);
  EXPECT_FLOAT_EQ(read.param3, -2.0f);
}

}  // namespace
}  // namespace sea_test
