#include "platform/time/Time.h"

#include <ctime>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(TimeTest, MonotonicClockNeverGoesBack) {
  double previous = platform::MonotonicMilliseconds();
  for (int i = 0; i < 100000; ++i) {
    const double now = platform::MonotonicMilliseconds();
    ASSERT_GE(now, previous);
    previous = now;
  }
}

TEST(TimeTest, MonotonicClockCountsMilliseconds) {
  // A sleep lasts at least what was asked, so the clock must have moved at least that much.
  const double before = platform::MonotonicMilliseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double elapsed = platform::MonotonicMilliseconds() - before;
  EXPECT_GE(elapsed, 20.0);
  EXPECT_LT(elapsed, 60000.0) << "milliseconds, not micro- or nanoseconds";
}

TEST(TimeTest, CycleCounterAdvances) {
  const uint64_t before = platform::CycleCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const uint64_t after = platform::CycleCount();
  EXPECT_GT(after, before);
  EXPECT_GT(after - before, 1000u) << "a millisecond is far more than a thousand cycles or nanoseconds";
}

TEST(TimeTest, WallClockSecondsIsTheEpochTime) {
  const auto before = static_cast<uint32_t>(std::time(nullptr));
  const uint32_t seconds = platform::WallClockSeconds();
  const auto after = static_cast<uint32_t>(std::time(nullptr));
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, after);
}

}  // namespace
