// CMeteoView: the table of persistent wind shifts: drawn once per race (or received from the
// host), and the turn of the wind through the last entry's window.
#include <algorithm>
#include <cmath>

#include "framework/math/RandomRange.h"
#include "framework/time/GameClock.h"
#include "simulation/boat/CBateau.h"
#include "simulation/weather/CMeteoView.h"

namespace {

// Degrees to radians as the shift table has always converted them (not π/180).
constexpr float kShiftDegree = 0.0174f;
// A shift's window spans this many seconds either side of its centre.
constexpr float kShiftHalfWindow = 5.0f;
// Of the draws 0..12 of a shift's class, 8 and 9 add one step, 10 and up two.
constexpr unsigned kClassDraws = 12;
constexpr unsigned kFirstOneStepClass = 8;
constexpr unsigned kFirstTwoStepClass = 10;
// The random part of a step is drawn in tenths of a degree, up to this many.
constexpr float kMaxTenths = 65535.0f;

float DrawSide() { return framework::RandomInt(0, 1) == 1 ? -1.0f : 1.0f; }

}  // namespace

void CMeteoView::SetWindShifts(std::span<const CWindShift> shifts) {
  m_shifts.assign(shifts.begin(), shifts.end());
  m_shiftsReady = 1;
  m_accumulatedShift = 0.0f;
  m_lastShiftValue = 0.0f;
}

void CMeteoView::GenerateWindShifts() {
  m_shifts.clear();
  const ShiftSettings& set = m_shiftSettings;
  // A maximum of 0 draws no shift (a range 1..0 would otherwise wrap).
  const unsigned count = set.maxShifts == 0 ? 0u : framework::RandomInt(1, set.maxShifts);
  const auto tenths = static_cast<unsigned>(std::clamp(set.step * 10.0f, 0.0f, kMaxTenths));
  const float limit = (set.step * 3.0f + set.base) * kShiftDegree;
  float side = DrawSide();
  float value = 0.0f;
  float centre = 0.0f;
  for (unsigned i = 0; i < count; ++i) {
    centre = std::trunc(framework::RandomFloat(set.minInterval, set.maxInterval)) + centre;
    const unsigned shiftClass = framework::RandomInt(0, kClassDraws);
    side = set.alternate ? -side : DrawSide();
    float step = static_cast<float>(framework::RandomInt(0, tenths)) * 0.1f;
    if (shiftClass >= kFirstTwoStepClass) {
      step += 2.0f * set.step;
    } else if (shiftClass >= kFirstOneStepClass) {
      step += set.step;
    }
    value = std::clamp(value + side * (step + set.base) * kShiftDegree, -std::fabs(limit), std::fabs(limit));
    m_shifts.push_back({value, centre, centre - kShiftHalfWindow, centre + kShiftHalfWindow});
  }
  m_shiftsReady = 1;
}

float CMeteoView::UpdateWindShift() {
  if (!m_shiftSettings.on) return 0.0f;
  if (m_shiftsReady == 0) GenerateWindShifts();
  const float t = static_cast<float>(framework::TheGameClock().SinceRaceStart()) * m_timeScale;
  // Only the last entry can be under way: before its start no earlier one is, after its end all
  // are done (the accumulated shift keeps the turn).
  for (auto it = m_shifts.rbegin(); it != m_shifts.rend(); ++it) {
    if (t < it->start) break;
    if (t < it->end) {
      const float r = CBateau::SmoothStep(it->start, it->end, t) * it->angle;
      m_accumulatedShift += r - m_lastShiftValue;
      m_lastShiftValue = r;
      return r;
    }
  }
  m_lastShiftValue = 0.0f;
  return 0.0f;
}
