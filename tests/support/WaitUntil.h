// WaitUntil: the tests' one way to wait for something another thread, the mixer or the clock
// brings about: poll a condition until it holds or a generous deadline passes, never a fixed sleep.
#pragma once

#include <chrono>
#include <thread>

namespace test_support {

// Long enough for a machine loaded by parallel sanitizer builds; a passing test never waits it out.
inline constexpr std::chrono::milliseconds kGenerousDeadline{30000};

// Polls `done` about every millisecond until it returns true or `deadline` has passed; returns
// its last answer, so a caller asserts on it.
template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds deadline = kGenerousDeadline) {
  const auto giveUp = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= giveUp) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace test_support
