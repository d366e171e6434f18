// WeatherMath: the free helpers of the weather objects: the shared drift seed with its seeded draws,
// the angle blend of polylines, and the wraps that keep weather angles in range.
// Global state: the drift seed (one 32-bit value for every drifting zone).
#pragma once

#include <cstdint>

#include "framework/math/CAngle.h"

namespace simulation {

// π as a float, for the weather's angles (2π is framework::kTwoPi).
inline constexpr float kPi = 3.1415927f;

// The drift seed every drifting zone draws its places from. The host sends it to joining players,
// so equal seeds place the zones alike on every machine.
std::uint32_t GetDriftSeed();
void SetDriftSeed(std::uint32_t seed);

// a + r × (1/32767) × (b − a), r the first value of a random stream started at the drift seed;
// r becomes the new drift seed. The project-wide random stream is left as it is.
float SeededRandomRange(float a, float b);

// a + t × (b − a) along the shorter way round the circle; not wrapped into [0, 2π).
float AngleLerp(float a, float b, float t);

// Wraps `angle` into [0, 2π) in one step; false, with `angle` unchanged, when it is not finite.
[[nodiscard]] bool WrapAngle(float& angle);

// Raises `angle` by whole turns until it is not below `floor`; false, with `angle` unchanged, when
// either is not finite.
[[nodiscard]] bool RaiseToAtLeast(float& angle, float floor);

}  // namespace simulation
