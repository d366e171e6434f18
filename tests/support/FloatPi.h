// FloatPi: pi, and a degree in radians, as the floats that the tests of angles, directions and
// rotations turn by.
#pragma once

#include <numbers>

namespace test_support {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kDegree = kPi / 180.0f;

}  // namespace test_support
