// BoatConstants: the angle and step constants the boat's files share. The thresholds of the
// step's tables are doubles, the wraps and rates single floats, as the tuned behaviour has them.
#pragma once

namespace simulation::detail {

inline constexpr double kPi = 3.141592654;
inline constexpr double kHalfPi = 1.570796327;
inline constexpr double kThreeHalfPi = 4.712388981;
inline constexpr double kTwoPi = 6.283185308;
inline constexpr double kTwoOverPi = 0.636619772284456098;
inline constexpr float kTurn = 6.2831855f;
inline constexpr float kHalfPiF = 1.5707964f;
inline constexpr float kQuarterPiF = 0.7853982f;
// Metres a boat moves per knot-second.
inline constexpr float kMetresPerKnotSecond = 0.5f;

// h reduced by whole turns into [0, 2pi], as adding or subtracting kTurn until it lies there would
// give: with keepFullTurn a value above 2pi ends in (0, 2pi], else in [0, 2pi).
float WrapTurns(float h, bool keepFullTurn);

}  // namespace simulation::detail
