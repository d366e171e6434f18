#include "framework/time/GameClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

#include "tests/support/WaitUntil.h"

namespace {

using framework::ElapsedMs;
using framework::GameClock;

// A clock over a scripted millisecond reading.
class GameClockTest : public ::testing::Test {
 protected:
  void Pass(int64_t ms) { m_now += ms; }
  // The state a (re)started race clock is in: every start value at `at`, nothing elapsed.
  void ExpectStartedAt(int32_t at, int32_t timeScale) const {
    EXPECT_EQ(m_clock.RaceStartTime, at);
    EXPECT_EQ(m_clock.GameTime, at);
    EXPECT_EQ(m_clock.LastClockTime, at);
    EXPECT_EQ(m_clock.FrameTime, 0);
    EXPECT_EQ(m_clock.PausedTime, 0);
    EXPECT_EQ(m_clock.TimeScale, timeScale);
  }

  int64_t m_now = 1000;
  GameClock m_clock{[this] { return m_now; }};
};

TEST_F(GameClockTest, ResetMakesTheStartValuesEqual) {
  m_clock.TimeScale = 3;
  m_clock.PausedTime = 77;
  m_clock.FrameTime = 12;
  m_clock.Reset();
  ExpectStartedAt(1000, 1);
}

TEST_F(GameClockTest, RaceClockStartKeepsTheTimeScale) {
  m_clock.Reset();
  m_clock.TimeScale = 2;
  Pass(500);
  m_clock.AdvanceFrame(true);
  Pass(250);
  m_clock.StartRaceClock();
  ExpectStartedAt(1750, 2);
}

TEST_F(GameClockTest, UnpausedGameTimeFollowsTheReading) {
  m_clock.Reset();
  for (int64_t step : {16, 17, 33, 1}) {
    Pass(step);
    m_clock.AdvanceFrame(false);
    EXPECT_EQ(m_clock.FrameTime, step);
  }
  EXPECT_EQ(m_clock.SinceRaceStart(), 67);
  EXPECT_EQ(m_clock.LastClockTime, 1067);
}

TEST_F(GameClockTest, PauseHoldsGameTimeWhileFrameTimeGoesOn) {
  m_clock.Reset();
  Pass(20);
  m_clock.AdvanceFrame(false);
  const int32_t held = m_clock.GameTime;
  EXPECT_EQ(held, 1020);
  // The frame that first sees the pause counts its whole span as paused.
  Pass(10);
  m_clock.AdvanceFrame(true);
  EXPECT_EQ(m_clock.FrameTime, 10);
  EXPECT_EQ(m_clock.GameTime, held);
  for (int64_t step : {100, 250, 150}) {
    Pass(step);
    m_clock.AdvanceFrame(true);
    EXPECT_EQ(m_clock.FrameTime, step);
    EXPECT_EQ(m_clock.GameTime, held);
  }
  EXPECT_EQ(m_clock.PausedTime, 510);
  // After the pause the game time goes on from where it stopped.
  Pass(40);
  m_clock.AdvanceFrame(false);
  EXPECT_EQ(m_clock.FrameTime, 40);
  EXPECT_EQ(m_clock.GameTime, held + 40);
  EXPECT_EQ(m_clock.PausedTime, 510);
}

TEST_F(GameClockTest, TimeScaleMultipliesFrameAndGameTime) {
  m_clock.Reset();
  m_clock.TimeScale = 3;
  Pass(20);
  m_clock.AdvanceFrame(false);
  EXPECT_EQ(m_clock.FrameTime, 60);
  EXPECT_EQ(m_clock.GameTime, 1020 * 3);
  Pass(10);
  m_clock.AdvanceFrame(true);
  EXPECT_EQ(m_clock.FrameTime, 30);
  EXPECT_EQ(m_clock.PausedTime, 30);
  Pass(5);
  m_clock.AdvanceFrame(false);
  EXPECT_EQ(m_clock.FrameTime, 15);
  EXPECT_EQ(m_clock.GameTime, 1035 * 3 - 30);
}

TEST_F(GameClockTest, OnlyTheLow32BitsOfTheReadingCount) {
  m_now = (int64_t{5} << 32) + 1234;
  m_clock.Reset();
  EXPECT_EQ(m_clock.GameTime, 1234);
  EXPECT_EQ(m_clock.RaceStartTime, 1234);
}

TEST_F(GameClockTest, WrapOfTheReadingKeepsDifferencesRight) {
  // 300 ms before the int32 sign flip of the reading, and 300 ms before its 32-bit wrap.
  for (int64_t first : {(int64_t{1} << 31) - 300, (int64_t{1} << 32) - 300}) {
    SCOPED_TRACE(first);
    m_now = first;
    m_clock.Reset();
    Pass(200);
    m_clock.AdvanceFrame(false);
    Pass(150);  // crosses the flip or the wrap
    m_clock.AdvanceFrame(false);
    EXPECT_EQ(m_clock.FrameTime, 150);
    EXPECT_EQ(m_clock.SinceRaceStart(), 350);
    // A pause across the same point holds the game time.
    m_now = first;
    m_clock.Reset();
    const int32_t held = m_clock.GameTime;
    Pass(250);
    m_clock.AdvanceFrame(true);
    EXPECT_EQ(m_clock.GameTime, held);
    Pass(100);
    m_clock.AdvanceFrame(true);
    EXPECT_EQ(m_clock.FrameTime, 100);
    EXPECT_EQ(m_clock.GameTime, held);
    Pass(5);
    m_clock.AdvanceFrame(false);
    EXPECT_EQ(ElapsedMs(m_clock.GameTime, held), 5);
    EXPECT_EQ(m_clock.SinceRaceStart(), 5);
  }
}

TEST(ElapsedMsTest, DifferencesAcrossTheSignFlipAndTheWrap) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t later;
    int32_t earlier;
    int32_t expected;
  };
  const Case cases[] = {
      {100, 40, 60},   {40, 100, -60}, {kMin + 5, kMax - 4, 10},  // signed overflow point
      {3, -7, 10},                                                // unsigned wrap point
      {kMax, kMax, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ElapsedMs(c.later, c.earlier), c.expected) << c.later << " - " << c.earlier;
  }
}

TEST(GameClockProcessTest, TheGameClockReadsMillisecondsSinceInitClock) {
  framework::InitClock();
  const int64_t before = framework::GetTimeMs();
  GameClock& clock = framework::TheGameClock();
  clock.Reset();
  const int64_t after = framework::GetTimeMs();
  EXPECT_GE(before, 0);
  EXPECT_LT(before, 60000) << "counted from InitClock, not from the clock's own origin";
  EXPECT_LE(before, clock.RaceStartTime);
  EXPECT_LE(clock.RaceStartTime, after);
  // The reading follows real time in milliseconds: it moves on by 20 only once about 20 ms have
  // passed (not 20 micro- or nanoseconds), and long before 20 seconds have.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(test_support::WaitUntil([&] { return framework::GetTimeMs() - after >= 20; }));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(19)) << "the reading truncates, so up to 1 ms is early";
  EXPECT_LT(elapsed, std::chrono::seconds(15));
}

}  // namespace
