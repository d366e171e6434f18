// LoadingScreenPacer: whether a step of a race load's progress redraws the loading screen. A
// load advances its progress far more often than a screen refreshes: a redraw sooner after the
// last one than a 60 Hz screen's refresh could not be seen, and on a screen synchronised to its
// refresh it would also wait for it.
#pragma once

#include <functional>
#include <optional>

namespace app::detail {

class LoadingScreenPacer {
 public:
  // The refresh period of a 60 Hz screen (ms).
  static constexpr double kRefreshMs = 1000.0 / 60.0;

  // `clock` gives monotonic milliseconds (the platform's clock by default).
  explicit LoadingScreenPacer(std::function<double()> clock);
  LoadingScreenPacer();

  // True for the first redraw asked for and for one asked a refresh period or more after the last
  // one granted, which then counts as drawn now; false otherwise.
  bool TakeRedraw();

 private:
  std::function<double()> m_clock;
  std::optional<double> m_lastRedraw;
};

}  // namespace app::detail
