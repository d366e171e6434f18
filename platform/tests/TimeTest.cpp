/*
 * Checks the clocks against the standard library's and against each other. The monotonic clock is
 * tested for order and unit first; the cycle counter test then uses it to measure its wait. Wall
 * time is compared with time().
 */
#include "platform/time/Time.h"

#include <gtest/gtest.h>
#include <chrono>
#include <ctime>

#include "tests/support/WaitUntil.h"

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
  // The clock moves on by 20 only once about 20 ms have passed (not 20 micro- or nanoseconds),
  // and long before 20 seconds have.
  const double before = platform::MonotonicMilliseconds();
  // Taken after the clock's own first reading, so the measured span can be slightly under 20 ms;
  // the lower bound of 19 allows for that. The wide upper bound tolerates a busy machine.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(test_support::WaitUntil([&] { return platform::MonotonicMilliseconds() - before >= 20.0; }));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(19));
  EXPECT_LT(elapsed, std::chrono::seconds(15));
}

TEST(TimeTest, CycleCounterAdvances) {
  const uint64_t before = platform::CycleCount();
  const double from = platform::MonotonicMilliseconds();
  ASSERT_TRUE(test_support::WaitUntil([&] { return platform::MonotonicMilliseconds() - from >= 1.0; }));
  const uint64_t after = platform::CycleCount();
  EXPECT_GT(after, before);
  EXPECT_GT(after - before, 1000u) << "a millisecond is far more than a thousand cycles or nanoseconds";
}

TEST(TimeTest, WallClockSecondsIsTheEpochTime) {
  // Readings on both sides bracket the tested one, so a second that turns over in between does not
  // fail the test.
  const auto before = static_cast<uint32_t>(std::time(nullptr));
  const uint32_t seconds = platform::WallClockSeconds();
  const auto after = static_cast<uint32_t>(std::time(nullptr));
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, after);
}

}  // namespace
