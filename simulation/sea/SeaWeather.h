// SeaWeather: what the sea, its colours and the floating objects ask of the weather views, until
// the weather views are built here. SEAM(weather): CMeteoView base direction, GetWindDeviationAt,
// GetWindAt of the current view. Global state: the installed view (never owned here).
#pragma once

namespace simulation {

// The active wind view (kind 0) and the current view (kind 1). Absent: the sea's field is never
// turned, the sea is not shaded by gusts and nothing drifts.
class SeaWeatherLink {
 public:
  virtual ~SeaWeatherLink() = default;
  // The wind view's base direction in radians; false when there is no wind view.
  virtual bool GetWindBaseDirection(float* direction) = 0;
  // The wind view's local gust at world (x, z) (0 for none, or without a wind view).
  virtual float GetWindDeviationAt(float x, float z) = 0;
  // The current view's flow at world (x, z): direction in radians and speed; false when there is
  // no current view.
  virtual bool GetCurrentAt(float x, float z, float* direction, float* speed) = 0;
};

}  // namespace simulation
