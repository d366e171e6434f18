// The drawn frame through a recording device: nothing while the window is inactive; the passes'
// depth modes, the HUD and the present in their order; the sun's lens flare (six quads when the
// sun is on the screen, none with a clipped corner or off the screen).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/detail/LensFlare.h"
#include "app/tests/EngineTestDoubles.h"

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
      return call.rfind("Depth", 0) == 0 || call == "ClearDepth" || call == "BeginFrame" || call == "Begin2D" ||
             call == "End2D" || call == "Flush" || call == "Present" || call.rfind("SortArray", 0) == 0;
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
  EXPECT_EQ(Structure(), (Log{"ClearDepth", "BeginFrame", "Depth 1 1", "Depth 0 0", "Depth 0 1", "Depth 1 1", "Begin2D",
                              "End2D", "Flush", "Present"}));
  // The overlays are drawn in the HUD, in their 2-D state.
  const Log& draws = Device().draws;
  const auto begin2d = std::find(draws.begin(), draws.end(), "Begin2D");
  EXPECT_NE(std::find(begin2d, draws.end(), "2DState 0 0"), draws.end());
  EXPECT_GE(std::count(log.begin(), log.end(), "radar.Render"), 1);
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
