// NetTiming: latency, resend period and clock alignment of a network race.
#include "race/network/NetTiming.h"

#include <algorithm>

namespace race::net {

// Derives the boat-state resend period from a measured round trip, and moves a joining player's
// clock onto the host's. The differences are taken in unsigned 32-bit arithmetic, where wrapping
// is defined. A round trip of 300 gives latency 150 and period 150 x 4 / 3 = 200; one of 1200
// gives latency 600 and keeps the given period.
ResendTiming MeasureResendTiming(std::uint32_t gameTime, std::uint32_t ackTime, std::uint32_t raceStart,
                                 std::int32_t period, bool lobbied) {
  const std::uint32_t roundTrip = gameTime - ackTime - raceStart;
  ResendTiming timing{roundTrip / 2, period};
  if (timing.latency < kSlowLatency) timing.period = static_cast<std::int32_t>(timing.latency * 4 / 3);
  timing.period = std::max(timing.period, lobbied ? kLobbyMinResendPeriod : kMinResendPeriod);
  return timing;
}

std::int32_t AlignClock(framework::GameClock& clock, std::uint32_t hostPausedTime, std::uint32_t hostRaceClock) {
  // Kept before the overwrite below, since the result is the shift from this value.
  const auto before = static_cast<std::uint32_t>(clock.RaceStartTime);
  clock.PausedTime = static_cast<std::int32_t>(hostPausedTime);
  const std::uint32_t now = static_cast<std::uint32_t>(clock.GameTime) + hostPausedTime;
  clock.LastClockTime = static_cast<std::int32_t>(now);
  // With game time 5000, paused time 200 and host race clock 1200, now is 5200 and the race start
  // 4000.
  clock.RaceStartTime = static_cast<std::int32_t>(now - hostRaceClock);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(clock.RaceStartTime) - before);
}

}  // namespace race::net
