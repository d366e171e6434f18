// Allowance: a burst, then one each interval.
#include "platform/time/Allowance.h"

#include <algorithm>

namespace platform {

// Keeps a fractional balance that starts full; Take refills it by elapsed time, capped at the
// burst, then spends one.
Allowance::Allowance(int burst, double intervalMs)
    : m_burst(static_cast<double>(burst)), m_intervalMs(intervalMs), m_left(static_cast<double>(burst)) {}

bool Allowance::Take(double nowMs) {
  if (m_started && nowMs > m_lastMs) m_left = std::min(m_burst, m_left + (nowMs - m_lastMs) / m_intervalMs);
  // Stored even after a step back, so refilling resumes from the earlier time.
  m_lastMs = nowMs;
  m_started = true;
  if (m_left < 1.0) return false;
  m_left -= 1.0;
  return true;
}

}  // namespace platform
