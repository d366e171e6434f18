// PaceClock: the steady clock and the installed one.
#include "platform/time/PaceClock.h"

#include <thread>

namespace platform {

namespace {

// Gives pacing code the installed clock, or a shared steady clock built on first use.
class SteadyPaceClock final : public PaceClock {
 public:
  Duration Now() override { return std::chrono::steady_clock::now().time_since_epoch(); }
  void Sleep(Duration span) override { std::this_thread::sleep_for(span); }
};

SteadyPaceClock& Steady() {
  static SteadyPaceClock clock;
  return clock;
}

// Not owned and not locked: install or remove a clock only while no other thread is using it.
PaceClock* g_installed = nullptr;

}  // namespace

PaceClock& ThePaceClock() { return g_installed != nullptr ? *g_installed : Steady(); }

void SetPaceClock(PaceClock* clock) { g_installed = clock; }

}  // namespace platform
