// LoadingScreenPacer: the loading screen's redraws at most once per screen refresh.
#include "app/detail/LoadingScreenPacer.h"

#include <utility>

#include "platform/time/Time.h"

namespace app::detail {

LoadingScreenPacer::LoadingScreenPacer(std::function<double()> clock) : m_clock(std::move(clock)) {}

LoadingScreenPacer::LoadingScreenPacer() : LoadingScreenPacer(platform::MonotonicMilliseconds) {}

bool LoadingScreenPacer::TakeRedraw() {
  const double now = m_clock();
  if (m_lastRedraw && now - *m_lastRedraw < kRefreshMs) return false;
  m_lastRedraw = now;
  return true;
}

}  // namespace app::detail
