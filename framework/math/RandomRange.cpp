// RandomFloat and RandomInt over the project-wide random stream.
#include "framework/math/RandomRange.h"

#include "platform/random/Random.h"

namespace framework {
namespace {

// 1/32767 as the game has always rounded it.
constexpr float kInverseRandomMax = 3.0518509e-05f;

}  // namespace

float RandomFloat(float a, float b) {
  return a + static_cast<float>(platform::NextRandom()) * kInverseRandomMax * (b - a);
}

unsigned RandomInt(unsigned a, unsigned b) {
  const unsigned r = static_cast<unsigned>(platform::NextRandom());
  const unsigned span = b - a + 1u;
  return a + (span == 0u ? r : r % span);
}

}  // namespace framework
