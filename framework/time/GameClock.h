// GameClock: the game clock: millisecond readings and the game-time values that the frame advances and
// every subsystem reads. The one process-wide clock is reached through TheGameClock().
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace framework {

// Records the time origin of GetTimeMs (the process start in practice). Called once by the
// application before the engine exists. Without it readings count from the monotonic clock's
// own origin.
void InitClock();

// Milliseconds since InitClock from the monotonic clock, truncated. Callers keep the low 32 bits;
// counting from the process start keeps them from wrapping for 49 days.
int64_t GetTimeMs();

// Wrap-safe difference later − earlier of two 32-bit millisecond values: right across a wrap
// of the 32-bit range as long as the true difference fits in an int32.
int32_t ElapsedMs(int32_t later, int32_t earlier);

// The game clock. It reads milliseconds from its source (GetTimeMs in the game, a scripted
// source in tests) and keeps the values below, all 32-bit integer milliseconds computed modulo
// 2^32 so a wrap of the reading keeps differences right (take differences with ElapsedMs). The
// values are public because other subsystems read them directly and the network's clock
// alignment rewrites PausedTime, LastClockTime and RaceStartTime.
class GameClock {
 public:
  // Returns milliseconds as GetTimeMs does; called once per clock step.
  using MillisecondSource = std::function<int64_t()>;

  explicit GameClock(MillisecondSource source = &GetTimeMs) : m_source(std::move(source)) {}
  // Reads from another source from now on (a stepped one makes a run repeat exactly).
  void SetSource(MillisecondSource source) { m_source = std::move(source); }

  // Engine start: like StartRaceClock, and TimeScale becomes 1.
  void Reset();

  // Race clock start: RaceStartTime, GameTime and LastClockTime take the current reading;
  // FrameTime and PausedTime become 0.
  void StartRaceClock();

  // One frame's clock step: FrameTime := (reading − LastClockTime) × TimeScale,
  // LastClockTime := reading; when `paused` the frame's time is added to PausedTime; then
  // GameTime := reading × TimeScale − PausedTime, so a paused frame leaves GameTime unchanged.
  void AdvanceFrame(bool paused);

  // GameTime − RaceStartTime, wrap-safe: the race's own clock.
  int32_t SinceRaceStart() const { return ElapsedMs(GameTime, RaceStartTime); }

  int32_t GameTime = 0;       // scaled, paused spans left out
  int32_t FrameTime = 0;      // scaled time between the last two frames
  int32_t TimeScale = 1;      // multiplier of real time
  int32_t PausedTime = 0;     // scaled time spent paused since the last reset
  int32_t LastClockTime = 0;  // raw reading of the previous frame
  int32_t RaceStartTime = 0;  // raw reading at the engine start or the last race clock start

 private:
  // The low 32 bits of the source's reading.
  uint32_t Read() const;

  MillisecondSource m_source;
};

// The process-wide game clock, on GetTimeMs.
GameClock& TheGameClock();

}  // namespace framework
