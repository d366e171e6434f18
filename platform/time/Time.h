// Time sources: a monotonic millisecond clock (the stand-in for the performance counter and the
// multimedia timer) and the processor cycle counter used by the profiler. Simulation code reads
// the game clock, never these.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary fixed point, monotonic, with sub-millisecond resolution.
double MonotonicMilliseconds();

// Processor cycle counter (time-stamp counter where the processor has one).
uint64_t CycleCount();

// Seconds since the epoch of the wall clock, truncated to 32 bits (the seed the game gives
// its random generator at start-up).
uint32_t WallClockSeconds();

}  // namespace platform
