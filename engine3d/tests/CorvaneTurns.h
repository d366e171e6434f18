// CorvaneTurns: the quarter turns and the not-a-number value the Corvane math tests pose with.
#pragma once

#include <limits>

#include "engine3d/corvane/CorvaneQuat.h"

namespace corvane_turns {

inline constexpr float kHalfRoot2 = 0.70710678f;
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline const CorvaneQuat kQuarterZ{kHalfRoot2, 0, 0, kHalfRoot2};  // x -> y
inline const CorvaneQuat kQuarterX{kHalfRoot2, kHalfRoot2, 0, 0};  // y -> z

}  // namespace corvane_turns
