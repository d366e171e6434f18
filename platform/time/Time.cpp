// Time sources over CLOCK_MONOTONIC and the compiler's time-stamp-counter intrinsic.
#include "platform/time/Time.h"

#include <ctime>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace platform {

// Reads the system's clocks directly; the wall clock can be set back or forward, so measure
// intervals with the monotonic one.
double MonotonicMilliseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1.0e6;
}

uint64_t CycleCount() {
#if defined(__x86_64__) || defined(__i386__)
  // This counts processor ticks, the other branch nanoseconds, so the unit depends on the target.
  return __rdtsc();
#else
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
#endif
}

uint32_t WallClockSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

}  // namespace platform
