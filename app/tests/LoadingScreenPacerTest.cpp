// The loading screen's redraws during a race load: the first at once, then at most one per
// refresh of a 60 Hz screen, counted from the last redraw granted.
#include "app/detail/LoadingScreenPacer.h"

#include <gtest/gtest.h>

namespace {

using app::detail::LoadingScreenPacer;

TEST(LoadingScreenPacerTest, ARedrawIsGrantedAtOnceThenARefreshAfterTheLastOneGranted) {
  struct Step {
    const char* what;
    double after;  // ms since the step before
    bool granted;
  };
  const Step steps[] = {
      {"the first", 0.0, true},
      {"at the same instant", 0.0, false},
      {"8 ms after the last one granted", 8.0, false},
      {"17 ms after it: the refused one did not put it off", 9.0, true},
      {"12 ms after the last one granted, 29 after the first", 12.0, false},
      {"17 ms after the last one granted", 5.0, true},
  };
  double now = 5000.0;
  LoadingScreenPacer pacer([&now] { return now; });
  for (const Step& step : steps) {
    now += step.after;
    EXPECT_EQ(pacer.TakeRedraw(), step.granted) << step.what;
  }
}

}  // namespace
