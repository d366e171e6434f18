/*
 * Runs timed sequences of Take calls against platform::Allowance and compares each answer with a
 * table. Times are plain numbers handed to Take, so the test neither sleeps nor reads a clock.
 */
#include "platform/time/Allowance.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(AllowanceTest, ABurstThenOneEachInterval) {
  struct Step {
    double at;
    bool taken;
  };
  // Steps run in order, and each answer depends on those before it. After the clock falls from
  // 9000 to 0, the interval counts from 0: 400 is refused, 500 taken.
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // A burst of 3, then one each 500 ms.
  const std::vector<Case> cases = {
      {"the burst at once, then nothing", {{0, true}, {0, true}, {0, true}, {0, false}, {0, false}}},
      {"one more once an interval has passed",
       {{0, true}, {0, true}, {0, true}, {499, false}, {500, true}, {501, false}}},
      {"refusals give nothing back", {{0, true}, {0, true}, {0, true}, {250, false}, {250, false}, {500, true}}},
      {"a long pause fills the burst, no more",
       {{0, true}, {0, true}, {0, true}, {100000, true}, {100000, true}, {100000, true}, {100000, false}}},
      {"a clock that went back gives nothing for it",
       {{9000, true}, {9000, true}, {9000, true}, {0, false}, {400, false}, {500, true}}},
      {"the first take starts the clock anywhere", {{-7000, true}, {-7000, true}, {-7000, true}, {-6500, true}}},
  };
  for (const Case& c : cases) {
    // A new allowance for each case keeps takes from carrying over.
    platform::Allowance allowance(3, 500.0);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(allowance.Take(c.steps[i].at), c.steps[i].taken) << c.name << ", step " << i;
    }
  }
}

}  // namespace
