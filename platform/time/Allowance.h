// Allowance: how often something may happen: a burst at once, then one more each interval. For
// whatever must be kept to a rate (what one peer may send, the lines one player may show).
#pragma once

namespace platform {

// Times are milliseconds of one clock, of any origin; a clock that went back gives nothing back
// for that time. Not thread-safe.
class Allowance {
 public:
  // burst >= 1 at once; intervalMs > 0.
  Allowance(int burst, double intervalMs);

  // Takes one at nowMs: false, with nothing taken, when none is left.
  bool Take(double nowMs);

 private:
  double m_burst;
  double m_intervalMs;
  double m_left;
  double m_lastMs = 0.0;
  bool m_started = false;
};

}  // namespace platform
