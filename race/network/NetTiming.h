// NetTiming: the host's measure of a joining player's latency with the boat-state resend period
// it sets, and a joining player's alignment of its game clock on the host's race clock.
#pragma once

#include <cstdint>

#include "framework/time/GameClock.h"

namespace race::net {

// Latencies from this one on leave the resend period as it was.
inline constexpr std::uint32_t kSlowLatency = 600;
// The shortest resend period, lobby-launched and not.
inline constexpr std::int32_t kLobbyMinResendPeriod = 200;
inline constexpr std::int32_t kMinResendPeriod = 30;

struct ResendTiming {
  std::uint32_t latency = 0;
  std::int32_t period = 0;
};

// The round trip is gameTime − ackTime − raceStart (32-bit, wrapping: the host's race clock now
// less the race clock the player stamped its acknowledgement with); the latency is half of it.
// A latency below kSlowLatency makes the period latency x 4 / 3; then the period is at least
// kLobbyMinResendPeriod when lobby-launched, else kMinResendPeriod.
ResendTiming MeasureResendTiming(std::uint32_t gameTime, std::uint32_t ackTime, std::uint32_t raceStart,
                                 std::int32_t period, bool lobbied);

// The host's paused-time accumulator is taken, the clock's last reading becomes game time + that
// value and the race start that reading − the host's race clock. The change of the race start
// (wrap-safe).
std::int32_t AlignClock(framework::GameClock& clock, std::uint32_t hostPausedTime, std::uint32_t hostRaceClock);

}  // namespace race::net
