// PaceClock: the time that code pacing itself on real time (the intro movie's pictures and its
// sound) reads and waits on: the steady clock, unless another was installed. Tests install one that
// counts the sound they render, so that the paced code and the mixer keep in step however busy the
// machine is.
// Global state: the installed clock.
#pragma once

#include <chrono>

namespace platform {

class PaceClock {
 public:
  using Duration = std::chrono::steady_clock::duration;

  virtual ~PaceClock() = default;
  // Time since an arbitrary fixed point; it never goes back.
  virtual Duration Now() = 0;
  // Lets about `span` pass (at least that much for a clock that counts what it was asked for).
  virtual void Sleep(Duration span) = 0;
};

// The installed clock: the steady clock with the thread's sleep by default.
PaceClock& ThePaceClock();
// Installs `clock` until another is installed; null installs the steady clock again. The caller
// keeps the clock alive while it is installed.
void SetPaceClock(PaceClock* clock);

}  // namespace platform
