// The game clock's arithmetic and the process-wide clock. The arithmetic is done on unsigned
// 32-bit values so that a wrap of the millisecond reading is defined and keeps differences right.
#include "framework/time/GameClock.h"

#include "platform/time/Time.h"

namespace framework {

namespace {

// Monotonic reading at InitClock, in ms.
double g_clockOrigin = 0.0;

uint32_t U32(int32_t v) { return static_cast<uint32_t>(v); }

// Conversion to int32 is modulo 2^32, so the bits stay as computed.
int32_t I32(uint32_t v) { return static_cast<int32_t>(v); }

}  // namespace

void InitClock() { g_clockOrigin = platform::MonotonicMilliseconds(); }

int64_t GetTimeMs() { return static_cast<int64_t>(platform::MonotonicMilliseconds() - g_clockOrigin); }

int32_t ElapsedMs(int32_t later, int32_t earlier) { return I32(U32(later) - U32(earlier)); }

uint32_t GameClock::Read() const { return static_cast<uint32_t>(m_source()); }

void GameClock::Reset() {
  StartRaceClock();
  TimeScale = 1;
}

void GameClock::StartRaceClock() {
  const int32_t t = I32(Read());
  RaceStartTime = t;
  GameTime = t;
  LastClockTime = t;
  FrameTime = 0;
  PausedTime = 0;
}

void GameClock::AdvanceFrame(bool paused) {
  const uint32_t t = Read();
  const uint32_t scale = U32(TimeScale);
  FrameTime = I32((t - U32(LastClockTime)) * scale);
  LastClockTime = I32(t);
  // The paused span is added before GameTime is derived, so GameTime stands exactly still from
  // the first paused frame on, whatever the frame lengths.
  if (paused) {
    PausedTime = I32(U32(PausedTime) + U32(FrameTime));
  }
  GameTime = I32(t * scale - U32(PausedTime));
}

GameClock& TheGameClock() {
  static GameClock clock;
  return clock;
}

}  // namespace framework
