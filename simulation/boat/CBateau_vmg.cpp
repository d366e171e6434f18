// CBateau: the boat's polars, the table of best VMG angles built from them, and its lookup.
#include <algorithm>
#include <cmath>

#include "simulation/boat/CBateau.h"
#include "simulation/boat/detail/BoatConstants.h"

namespace sd = simulation::detail;

namespace {

// The sampled angles: one degree apart (added in single precision), upwind from 0 below pi/2,
// downwind from pi/2 below pi.
constexpr float kAngleStep = 0.017453292f;
constexpr float kUpwindEnd = 1.5707964f;
constexpr float kDownwindEnd = 3.1415927f;
constexpr float kLargestWind = 30.0f;
constexpr int kUpwind = 0;
constexpr int kDownwind = 1;
constexpr int kMirrored = 1;

}  // namespace

void CBateau::AddPolar(CVPP* polar) {
  if (polar != nullptr) {
    // Takes its own reference. The VMG table does not follow until BuildVmgTable runs again.
    m_polars.push_back(NodRef<CVPP>::Retain(polar));
  }
}

void CBateau::ClearPolars() {
  m_polars.clear();
  // The selection is dropped along with the list and a reselect is flagged; the VMG table keeps
  // its old angles.
  m_currentPolar = nullptr;
  m_polarReselect = 1;
}

CVPP* CBateau::GetPolar(int index) const {
  return index >= 0 && index < GetPolarCount() ? m_polars[static_cast<std::size_t>(index)].Get() : nullptr;
}

const CBateau::VmgEntry& CBateau::GetVmgEntry(int windSpeed) const {
  return m_vmgTable[static_cast<std::size_t>(std::clamp(windSpeed, 0, kVmgEntries - 1))];
}

// Tries each sampled angle at every whole wind speed and keeps the one with the largest speed
// component along the wind axis. The first polar of each configuration counts; without one, that
// half of the entries stays as it was.
void CBateau::BuildVmgTable() {
  const CVPP* upwind = nullptr;
  const CVPP* downwind = nullptr;
  for (const NodRef<CVPP>& polar : m_polars) {
    if (upwind == nullptr && polar->GetConfig() == kConfigGenoa) upwind = polar.Get();
    if (downwind == nullptr && polar->GetConfig() == kConfigSpinnaker) downwind = polar.Get();
  }
  for (int s = 0; s < kVmgEntries; ++s) {
    VmgEntry& entry = m_vmgTable[static_cast<std::size_t>(s)];
    const float wind = static_cast<float>(s);
    if (upwind != nullptr) {
      float best = 0.0f;
      for (float a = 0.0f; a < kUpwindEnd; a += kAngleStep) {
        const float vmg = std::cos(a) * upwind->Evaluate(a, wind);
        // At 45 degrees a speed of 6 gives about 4.24, at 60 degrees a speed of 7 gives 3.5, so 45
        // wins. Ties keep the smaller angle, and if nothing exceeds 0 the entry is unchanged.
        if (vmg > best) {
          best = vmg;
          entry.upwind = a;
        }
      }
    }
    if (downwind != nullptr) {
      float best = 0.0f;
      for (float a = kUpwindEnd; a < kDownwindEnd; a += kAngleStep) {
        const float vmg = std::cos(a) * downwind->Evaluate(a, wind);
        // Past pi/2 the cosine is negative, so the best downwind run is the most negative product.
        if (vmg < best) {
          best = vmg;
          entry.downwind = a;
        }
      }
    }
  }
}

float CBateau::GetBestVmgAngle(float windSpeed, int side, int kind) const {
  // Written as a negation so that NaN also becomes 0 before the cast to int.
  if (!(windSpeed >= 0.0f)) {
    windSpeed = 0.0f;
  } else if (windSpeed > kLargestWind) {
    windSpeed = kLargestWind;
  }
  // The fraction is cut off, not interpolated: 12.9 reads entry 12.
  const VmgEntry& entry = GetVmgEntry(static_cast<int>(windSpeed));
  if (kind != kUpwind && kind != kDownwind) {
    return 0.0f;
  }
  const float angle = kind == kUpwind ? entry.upwind : entry.downwind;
  return side == kMirrored ? sd::kTurn - angle : angle;
}
