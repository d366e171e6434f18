// The drawn frame through a recording device: nothing while the window is inactive; the passes'
// depth modes, the seas handed over first, the HUD and the present in their order; the sun's lens
// flare (six quads when the sun is on the screen, none with a clipped corner or off the screen);
// the names of the boats in front of the camera and their country flags after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/detail/BoatLabels.h"
#include "app/detail/LensFlare.h"
#include "app/tests/BoatOnFrame.h"
#include "app/tests/EngineTestDoubles.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CameraRegistry.h"

namespace engine_test {
namespace {

class RenderPassesTest : public EngineFixture {
 protected:
  void SetUp() override {
    MakeEngine(true, [](TestEngine& e) { e.drawForReal = true; });
    engine->SetLoadingProgress(1.0f);
    Device().draws.clear();
  }
  FakeDevice& Device() { return *static_cast<FakeDevice*>(engine->GetRenderDevice()); }
  // The device calls that mark the frame's structure.
  Log Structure() {
    Log kept;
    std::copy_if(Device().draws.begin(), Device().draws.end(), std::back_inserter(kept), [](const std::string& call) {
      return call.rfind("Depth", 0) == 0 || call == "ClearDepth" || call == "BeginFrame" || call == "Submit" ||
             call == "Begin2D" || call == "End2D" || call == "Flush" || call == "Present" ||
             call.rfind("SortArray", 0) == 0;
    });
    return kept;
  }
};

TEST_F(RenderPassesTest, AnInactiveWindowMakesNoDeviceCall) {
  engine->SetWindowInactive(true);
  engine->Run();
  EXPECT_TRUE(Device().draws.empty());
  engine->SetLoadingProgress(0.5f);
  engine->Run();
  EXPECT_TRUE(Device().draws.empty()) << "nor does the loading screen";
}

TEST_F(RenderPassesTest, AFrameDrawsThePassesThenTheHudThenPresents) {
  engine->Run();
  EXPECT_EQ(Structure(), (Log{"ClearDepth", "BeginFrame", "Depth 1 1", "Submit", "Depth 0 0", "Depth 0 1", "Depth 1 1",
                              "Begin2D", "End2D", "Flush", "Present"}));
  // The overlays are drawn in the HUD, in their 2-D state.
  const Log& draws = Device().draws;
  const auto begin2d = std::find(draws.begin(), draws.end(), "Begin2D");
  EXPECT_NE(std::find(begin2d, draws.end(), "2DState 0 0"), draws.end());
  EXPECT_GE(std::count(log.begin(), log.end(), "radar.Render"), 1);
}

// The current camera on its own frame at the origin, the boat names shown, and boats named "Ann"
// placed along the camera's view axis.
class BoatFlagsTest : public RenderPassesTest {
 protected:
  void SetUp() override {
    RenderPassesTest::SetUp();
    eye->AddRef();
    camera->AddRef();
    camera->AttachToFrame(eye);
    ASSERT_TRUE(RegisterCamera(camera));
    ASSERT_TRUE(SetCurrentCamera(camera));
    camera->SetFov(1.0f);
    camera->SetViewport(0.0f, 0.0f, 1024.0f, 768.0f);
    camera->GetAxes(&ahead, &up, framework::kWorldFrame);
    engine->ShowBoatNames(true);
    // Flags 32 pixels wide, and one 400 wide (half the screen).
    engine->textures.AddFilledTexture("FLAGS", 512, 512);
    engine->textures.WriteSideFile("FLAGS", ".cuv", "Afrique 0 0 31 15\nFrance 32 0 63 15\nUsa 0 32 399 47\n");
    engine->paintedTextures = true;
    ASSERT_TRUE(engine->Context().AddFlagSprites());
  }
  void TearDown() override {
    UnregisterCamera(camera);
    eye->Release();
    RenderPassesTest::TearDown();
  }
  // A registered boat at that distance along the view axis (negative: behind the camera), with the
  // flag of its country (none for kNoCountry).
  CBateau* Boat(BoatOnFrame& holder, float distance, int country) {
    holder.frame->SetPosition(ahead * distance, framework::kWorldFrame, false);
    holder.boat->SetDisplayName("Ann");
    holder.boat->RegisterBoat();
    holder.boat->SetCountry(-1, country);
    return holder.boat;
  }
  // The boat's flag sprite when it is shown, else null.
  const CQuad2D* ShownFlag(const CBateau* boat) {
    const CQuad2D* flag = engine->Context().GetBoatFlag(*boat);
    return flag != nullptr && flag->visible != 0 ? flag : nullptr;
  }
  static constexpr int kFrance = 6;
  static constexpr int kUsa = 15;

  CGMRepere* eye = new CGMRepere();
  CGMCamera* camera = new CGMCamera();
  framework::CVect3 ahead;
  framework::CVect3 up;
};

TEST_F(BoatFlagsTest, OnlyAnUprightBoatAheadWithAFlagThatFitsShowsItJustAfterItsName) {
  BoatOnFrame shown, behind, capsized, noFlag, tooWide, beyondFar;
  const CBateau* expected = Boat(shown, 50.0f, kFrance);
  const CBateau* others[] = {Boat(behind, -50.0f, kFrance), Boat(capsized, 50.0f, kFrance),
                             Boat(noFlag, 50.0f, CContextInfo::kNoCountry), Boat(tooWide, 50.0f, kUsa),
                             Boat(beyondFar, CGMCamera::kFarDistance + 100.0f, kFrance)};
  capsized.boat->SetCapsized(true, true);
  // Every flag shown before: the frame hides them before the boats show theirs.
  engine->Context().ShowFlags();
  engine->Run();
  const CQuad2D* flag = ShownFlag(expected);
  ASSERT_NE(flag, nullptr);
  for (const CBateau* other : others) EXPECT_EQ(ShownFlag(other), nullptr) << other;
  // At the screen's centre: three characters and the gap after the middle, a flag's height above it.
  EXPECT_NEAR(flag->offsetX, 3 * 0.0175f + 0.03125f + 0.5f, 1e-3f);
  EXPECT_NEAR(flag->offsetY, 0.5f - 0.02666667f, 1e-3f);
}

TEST_F(BoatFlagsTest, TheNameOfEachBoatAheadIsDrawnOneGlyphAQuad) {
  BoatOnFrame ahead, behind;
  Boat(ahead, 50.0f, CContextInfo::kNoCountry);
  Boat(behind, -50.0f, CContextInfo::kNoCountry)->SetDisplayName("Bob");
  Device().draws.clear();
  engine->Run();
  EXPECT_EQ(std::count(Device().draws.begin(), Device().draws.end(), "Quad"), 3) << "\"ANN\" only";
  engine->ShowBoatNames(false);
  Device().draws.clear();
  engine->Run();
  EXPECT_EQ(std::count(Device().draws.begin(), Device().draws.end(), "Quad"), 0);
}

TEST_F(BoatFlagsTest, WithTheNamesHiddenNoFlagIsShown) {
  BoatOnFrame shown;
  const CBateau* boat = Boat(shown, 50.0f, kFrance);
  engine->ShowBoatNames(false);
  engine->Run();
  EXPECT_EQ(ShownFlag(boat), nullptr);
}

TEST(BoatFlagPlaceTest, AFlagFitsOnlyWhollyOnTheScreen) {
  struct Case {
    float u;
    float v;
    bool fits;
  };
  constexpr float kWidth = 0.25f;
  for (const Case& c :
       {Case{0.0f, 0.0f, true}, Case{0.75f, 1.0f - app::detail::kFlagHeight, true}, Case{-0.01f, 0.5f, false},
        Case{0.76f, 0.5f, false}, Case{0.5f, -0.01f, false}, Case{0.5f, 0.99f, false}}) {
    SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
    EXPECT_EQ(app::detail::FlagFits(app::detail::FlagPlace{c.u, c.v}, kWidth), c.fits);
  }
}

// A device that counts quads, at 640 x 480.
class QuadCounter : public FakeDevice {
 public:
  explicit QuadCounter(Log& log) : FakeDevice(log, 3) {
    m_width = 640;
    m_height = 480;
  }
};

TEST(LensFlareTest, ASunOnTheScreenDrawsSixQuadsAndAClippedOrHiddenOneNone) {
  Log log;
  QuadCounter device(log);
  struct Case {
    const char* name;
    app::detail::SunOnScreen sun;
    int quads;
  };
  for (const Case& c : {Case{"on the screen", {100.0f, 80.0f, 5.0f, false}, 6},
                        Case{"a corner clipped", {100.0f, 80.0f, 5.0f, true}, 0},
                        Case{"left of the screen", {-1.0f, 80.0f, 5.0f, false}, 0},
                        Case{"below the screen", {100.0f, 480.0f, 5.0f, false}, 0},
                        Case{"behind the camera", {100.0f, 80.0f, -1.0f, false}, 0}}) {
    SCOPED_TRACE(c.name);
    device.draws.clear();
    EXPECT_EQ(app::detail::DrawLensFlare(device, nullptr, c.sun), c.quads);
    EXPECT_EQ(std::count(device.draws.begin(), device.draws.end(), "Quad"), c.quads);
  }
}

}  // namespace
}  // namespace engine_test
