// FloatPi: pi as the float that the tests of angles, directions and rotations turn by.
#pragma once

#include <numbers>

namespace test_support {

inline constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace test_support
