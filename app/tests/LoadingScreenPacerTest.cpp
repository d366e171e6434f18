// The loading screen's redraws during a race load: the first at once, then at most one per
// refresh of a 60 Hz screen.
#include "app/detail/LoadingScreenPacer.h"

#include <gtest/gtest.h>

namespace {

using app::detail::LoadingScreenPacer;

class PacerTest : public ::testing::Test {
 protected:
  double now = 5000.0;
  LoadingScreenPacer pacer{[this] { return now; }};
};

TEST_F(PacerTest, TheFirstRedrawIsGrantedAtOnce) { EXPECT_TRUE(pacer.TakeRedraw()); }

TEST_F(PacerTest, RedrawsWithinARefreshOfTheLastOneAreRefused) {
  ASSERT_TRUE(pacer.TakeRedraw());
  EXPECT_FALSE(pacer.TakeRedraw()) << "asked again at the same instant";
  now += 16.0;
  EXPECT_FALSE(pacer.TakeRedraw()) << "16 ms after it";
}

TEST_F(PacerTest, ARefusedRedrawDoesNotPutTheNextOneOff) {
  ASSERT_TRUE(pacer.TakeRedraw());
  now += 8.0;
  ASSERT_FALSE(pacer.TakeRedraw());
  now += 9.0;
  EXPECT_TRUE(pacer.TakeRedraw()) << "17 ms after the last one drawn";
}

TEST_F(PacerTest, EachGrantedRedrawStartsTheNextPeriod) {
  ASSERT_TRUE(pacer.TakeRedraw());
  now += 25.0;
  ASSERT_TRUE(pacer.TakeRedraw());
  now += 12.0;
  EXPECT_FALSE(pacer.TakeRedraw()) << "37 ms after the first one, but 12 ms after the last one";
  now += 5.0;
  EXPECT_TRUE(pacer.TakeRedraw());
}

}  // namespace
