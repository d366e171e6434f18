// The generated race's wind shift and the start signal: the engine on the generated folder loads
// the default race as the game does (the race clock starts as the load ends), its fly-by ended at
// once or after one whole loop, and the race started with each start sequence the menus offer
// (1 s, 1, 3 and 5 minutes). The course gives the start signal before the wind view begins to
// turn by its shift, and the wind then turns by the whole shift.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "framework/time/GameClock.h"
#include "simulation/course/CParcours.h"
#include "simulation/weather/CMeteoView.h"
#include "tools/basegen/CompositeScripts.h"
#include "tools/basegen/WeatherContent.h"
#include "tools/tests/RunningRace.h"

namespace {

// The start sequences of the menus (ms), and the longest without a countdown.
constexpr std::int32_t kOneSecond = 1000;
constexpr std::int32_t kLongestWithoutCountdown = 1500;
// The fly-by and the race run in frames of this many ms: the shift's window is 10 s long.
constexpr int kStepMs = 500;

struct SequenceCase {
  std::int32_t startDelay;
  bool wholeFlyby;
};

std::string SequenceName(const ::testing::TestParamInfo<SequenceCase>& info) {
  return std::to_string(info.param.startDelay / 1000) + "s" + (info.param.wholeFlyby ? "AfterTheFlyby" : "AtOnce");
}

class GeneratedWindShiftTest : public running_race::RunningRace, public ::testing::WithParamInterface<SequenceCase> {
 protected:
  void SetUp() override {
    StartRace(800, 600);
    // A window in the background: the frames run whole but draw nothing.
    if (engine != nullptr) engine->SetWindowInactive(true);
  }
  // Seconds on the race clock.
  static float RaceClock() { return static_cast<float>(framework::TheGameClock().SinceRaceStart()) / 1000.0f; }
};

TEST_P(GeneratedWindShiftTest, TheWindTurnsOnlyAfterTheStartSignal) {
  ASSERT_NE(engine, nullptr);
  const SequenceCase c = GetParam();
  CParcours* course = CParcours::GetCurrent();
  CMeteoView* wind = CMeteoView::GetWindView();
  ASSERT_NE(course, nullptr);
  ASSERT_NE(wind, nullptr);
  ASSERT_TRUE(engine->GetSession()->IsFlyby());
  // The start sequence as the race load hands the course a championship's.
  course->SetStartDelay(c.startDelay);
  course->SetNoCountdown(c.startDelay <= kLongestWithoutCountdown);
  if (c.wholeFlyby) {
    const int loopMs = static_cast<int>(basegen::kFlybyKeyStepMs) * (basegen::kFlybyKeyCount - 1);
    for (int ms = 0; ms < loopMs; ms += kStepMs) Frame(kStepMs);
  }
  // What the Escape key's command does.
  engine->EndFlyby();
  std::optional<float> signal;
  std::optional<float> turning;
  // Until the shift's window is over.
  while (RaceClock() < (turning ? *turning : basegen::kLastShiftAfter) + 10.0f) {
    Frame(kStepMs);
    if (!signal && course->IsStarted()) signal = RaceClock();
    if (!turning && wind->GetAccumulatedShift() != 0.0f) turning = RaceClock();
  }
  ASSERT_TRUE(signal.has_value()) << "no start signal";
  ASSERT_TRUE(turning.has_value()) << "the wind never turned";
  EXPECT_LT(*signal, *turning) << "the wind turned " << *signal - *turning << " s before the signal";
  ASSERT_EQ(wind->GetWindShifts().size(), 1u);
  const float angle = wind->GetWindShifts().back().angle;
  EXPECT_NEAR(wind->GetAccumulatedShift(), angle, 0.03f * std::fabs(angle)) << "turned by the whole shift";
}

INSTANTIATE_TEST_SUITE_P(StartSequences, GeneratedWindShiftTest,
                         ::testing::Values(SequenceCase{kOneSecond, false}, SequenceCase{kOneSecond, true},
                                           SequenceCase{60000, false}, SequenceCase{60000, true},
                                           SequenceCase{180000, false}, SequenceCase{180000, true},
                                           SequenceCase{300000, false}, SequenceCase{300000, true}),
                         SequenceName);

}  // namespace
