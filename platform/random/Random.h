// Random: the project-wide pseudo-random generator. It reproduces the classic C runtime formula the
// game was tuned with, so noise tables, gusts and the AI draw the same numbers on every machine.
// One global stream, like the C runtime's: seeding is the caller's business (the main engine
// seeds it once at start-up).
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int kRandomMax = 32767;

// Sets the state of the global stream.
void SeedRandom(uint32_t seed);

// Next value of the global stream, 0..kRandomMax.
int NextRandom();

// A stream of its own, for code that must not disturb the global one.
class RandomStream {
 public:
  explicit RandomStream(uint32_t seed = 1) : m_state(seed) {}
  void Seed(uint32_t seed) { m_state = seed; }
  int Next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7fffu);
  }

 private:
  uint32_t m_state;
};

}  // namespace platform
