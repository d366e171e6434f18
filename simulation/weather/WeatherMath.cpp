// WeatherMath: the drift seed, its seeded draws, the angle blend and the wraps.
#include "simulation/weather/WeatherMath.h"

#include <cmath>

#include "framework/math/CAngle.h"
#include "platform/random/Random.h"

namespace simulation {
namespace {

using framework::kTwoPi;

// 1/32767 as the game has always rounded it.
constexpr float kInverseRandomMax = 3.0518509e-05f;

std::uint32_t g_driftSeed = 0;

}  // namespace

std::uint32_t GetDriftSeed() { return g_driftSeed; }

void SetDriftSeed(std::uint32_t seed) { g_driftSeed = seed; }

float SeededRandomRange(float a, float b) {
  platform::RandomStream stream(g_driftSeed);
  const int r = stream.Next();
  g_driftSeed = static_cast<std::uint32_t>(r);
  return a + static_cast<float>(r) * kInverseRandomMax * (b - a);
}

float AngleLerp(float a, float b, float t) {
  const float d = b - a;
  if (d > kPi) return a + t * (d - kTwoPi);
  if (d < -kPi) return a + t * (d + kTwoPi);
  return a + t * d;
}

bool WrapAngle(float& angle) { return framework::CAngle::Normalize(angle); }

bool RaiseToAtLeast(float& angle, float floor) {
  if (!std::isfinite(angle) || !std::isfinite(floor)) return false;
  if (angle >= floor) return true;
  // The remainder is exact whatever the distance, so a huge one costs one step.
  float above = std::fmod(angle - floor, kTwoPi);
  if (above < 0.0f) above += kTwoPi;
  const float raised = floor + above;
  angle = raised >= floor ? raised : floor;
  return true;
}

}  // namespace simulation
