// CMeteoView: the wind at a place (zones and shadows), the direction and speed queries, the local
// gust, and the per-frame step of the base wind with the zones' drift.
#include <cmath>

#include "engine3d/scene/CRepere.h"
#include "framework/math/ValueNoise.h"
#include "framework/time/GameClock.h"
#include "simulation/boat/CBateau.h"
#include "simulation/weather/CMeteoView.h"
#include "simulation/weather/WeatherMath.h"

namespace {

using framework::kTwoPi;
using simulation::kPi;
// Noise abscissa steps per second, and the direction noise's amplitude in radians.
constexpr float kDirectionNoiseRate = 0.25f;
constexpr float kSpeedNoiseRate = 0.1f;
constexpr float kDirectionNoiseAmplitude = 0.105f;

bool IsAddingMode(int mode) { return mode == CMeteoElt::kModeAdding || mode == CMeteoElt::kModeAddingOther; }

// The mean of d and e along the shorter arc between them.
float ShorterArcMean(float d, float e) {
  // With d = 0.1 and e = 6.2 the gap is 6.1, so d becomes 6.383 and the mean 6.292, just past
  // north; the plain mean, 3.15, would point the opposite way. The result can exceed 2π.
  if (e - d > kPi) {
    d += kTwoPi;
  } else if (e - d < -kPi) {
    e += kTwoPi;
  }
  return (d + e) / 2.0f;
}

// What the zones that hold a point make of the wind there.
struct ZoneSums {
  // Both kinds of zone work on this one direction, while their speeds are summed and counted apart
  // so that each kind gets its own mean.
  float direction = 0.0f;
  float absoluteSpeed = 0.0f;
  int absoluteCount = 0;
  float relativeSpeed = 0.0f;
  int relativeCount = 0;
  bool directionReplaced = false;
  bool speedReplaced = false;
  bool metReplacing = false;

  void AddReplacing(const CMeteoElt& zone, float zd, float zs) {
    const bool first = !metReplacing;
    metReplacing = true;
    if (zone.UsesDirection()) {
      // The mean is taken pair by pair, so the latest zone weighs half: three zones count 1/4, 1/4
      // and 1/2. Speeds are summed and divided by their count instead, which weighs them equally.
      direction = first ? zd : ShorterArcMean(direction, zd);
      directionReplaced = true;
    }
    if (zone.UsesSpeed()) {
      absoluteSpeed = first ? zs : absoluteSpeed + zs;
      absoluteCount = first ? 1 : absoluteCount + 1;
      speedReplaced = true;
    }
  }

  void AddAdding(const CMeteoElt& zone, float zd, float zs) {
    if (zone.UsesDirection()) {
      // An adding zone contributes only its departure from its own base wind, the shorter way
      // round: base 6.2 and local 0.1 give -6.1, corrected to +0.183.
      float deviation = zd - zone.GetBaseDirection();
      if (deviation > kPi) {
        deviation -= kTwoPi;
      } else if (deviation < -kPi) {
        deviation += kTwoPi;
      }
      direction += deviation;
      // A sum that is not finite is dropped to 0, so that it does not spoil the zones added after
      // it.
      if (!simulation::WrapAngle(direction)) direction = 0.0f;
    }
    if (zone.UsesSpeed()) {
      relativeSpeed += zs - zone.GetBaseSpeed();
      ++relativeCount;
    }
  }
};

}  // namespace

// Zones are collected first, then joined with the view's wind. Adding zones of +2 and +4 on a
// current speed of 10 give 13; replacing zones of 6 and 8 with a speed variation of 0.5 give 7.5.
int CMeteoView::GetWindAt(float x, float z, float* direction, float* speed) {
  ZoneSums sums;
  ForEachZone([&](CMeteoElt* zone) {
    float zd = 0.0f;
    float zs = 0.0f;
    if (zone->GetWindAt(x, z, &zd, &zs) == 0) return;
    if (zone->GetMode() == kModeReplacing) {
      sums.AddReplacing(*zone, zd, zs);
    } else if (IsAddingMode(zone->GetMode())) {
      sums.AddAdding(*zone, zd, zs);
    }
  });
  float s = 0.0f;
  if (sums.absoluteCount != 0) s += sums.absoluteSpeed / static_cast<float>(sums.absoluteCount);
  if (sums.relativeCount != 0) s += sums.relativeSpeed / static_cast<float>(sums.relativeCount);
  float d = sums.direction;
  if (sums.metReplacing) {
    // Where zones replace a quantity, only the view's variation is added, so the wind still
    // fluctuates there. A quantity they do not replace keeps the full current value.
    s += sums.speedReplaced ? m_speedVariation : m_currentSpeed;
    d += sums.directionReplaced ? m_directionVariation : m_currentDirection;
  } else {
    s += m_currentSpeed;
    d += m_currentDirection;
  }
  // The shadow scales the finished speed, zones included, so it must follow the sums above.
  if (m_kind == kKindWind) s *= ShadowFactorAt(x, z);
  if (!simulation::WrapAngle(d)) d = 0.0f;
  *direction = d;
  *speed = s < 0.0f ? 0.0f : s;
  return 1;
}

// Zones of every mode are averaged alike here, the last one weighing half, and the result is not
// wrapped into [0, 2π).
int CMeteoView::GetWindDirectionAt(float x, float z, float* direction) {
  float d = m_currentDirection;
  ForEachZone([&](CMeteoElt* zone) {
    float e = 0.0f;
    if (zone->GetWindDirectionAt(x, z, &e) != 0) d = ShorterArcMean(d, e);
  });
  *direction = d;
  return 1;
}

// Unlike GetWindAt, this adds the deviations without averaging them, ignores modes and shadows,
// and can return a negative speed.
float CMeteoView::GetWindSpeedAt(float x, float z) {
  float speed = m_currentSpeed;
  ForEachZone([&](CMeteoElt* zone) { speed += zone->GetWindSpeedAt(x, z) - zone->GetBaseSpeed(); });
  return speed;
}

// The field holds raw zone pointers and copied positions, so use it while the zones exist and
// before they move. The chain is not rebuilt here; Step does that when it is marked dirty.
CMeteoView::GustField CMeteoView::GetGustField() {
  GustField field;
  for (CMeteoElt* zone = GetNextDrifting(); zone != nullptr; zone = zone->GetNextDrifting()) {
    CRepere* frame = CRepere::FromLink(zone->GetFrame());
    if (!zone->UsesSpeed() || frame == nullptr) continue;
    float px = 0.0f;
    float pz = 0.0f;
    frame->GetPositionXZ(&px, &pz);
    field.m_zones.push_back({zone, px, pz});
  }
  return field;
}

float CMeteoView::GustField::DeviationAt(float x, float z) const {
  float deviation = 0.0f;
  for (const Placed& placed : m_zones) {
    const CMeteoElt& zone = *placed.zone;
    // A zone's position is its low corner, not its centre, and the edges count as inside: x = 100
    // with extent 50 covers 100 to 150.
    if (x >= placed.x && x <= placed.x + zone.GetExtentX() && z >= placed.z && z <= placed.z + zone.GetExtentZ()) {
      deviation += placed.zone->GetWindSpeedAt(x, z) - zone.GetBaseSpeed();
    }
  }
  return deviation;
}

float CMeteoView::GetWindDeviationAt(float x, float z) { return GetGustField().DeviationAt(x, z); }

float CMeteoView::Oscillate() {
  const float frequency = m_oscillation.frequency;
  // A period that is not positive means no oscillation.
  if (!m_oscillation.on || !(frequency > 0.0f) || !std::isfinite(frequency)) return 0.0f;
  const float period = kTwoPi / frequency;
  // The phase is in seconds. At 2 rad/s the period is 3.142, so a phase of 4 becomes 0.858 with
  // the same sine; keeping it small preserves float precision over a long race.
  if (m_oscillationPhase > period) m_oscillationPhase = std::fmod(m_oscillationPhase, period);
  return std::sin(m_oscillationPhase * frequency) * m_oscillation.amplitude;
}

void CMeteoView::Step() {
  if (m_movingListDirty != 0) {
    m_movingListDirty = 0;
    BuildMovingList();
  }
  // A 16 ms frame at the default scale gives 0.016 s, which moves the direction noise on by 0.004.
  const float s = static_cast<float>(framework::TheGameClock().FrameTime) * m_timeScale;
  m_oscillationPhase += s;
  m_directionNoiseTime += kDirectionNoiseRate * s;
  m_speedNoiseTime += kSpeedNoiseRate * s;
  const float o = Oscillate();
  if (m_kind == kKindWind) {
    const float n = framework::Noise3D(m_directionNoiseTime, 0.0f, 0.0f) * kDirectionNoiseAmplitude;
    // The returned value is not needed: it falls to 0 after a shift's window, while
    // m_accumulatedShift keeps the turn.
    UpdateWindShift();
    m_directionVariation = n + m_accumulatedShift + o;
    // Rebuilt from the base each frame, so noise and oscillation never pile up in the direction.
    m_currentDirection = m_directionVariation + GetBaseDirection();
    m_speedVariation = framework::Noise3D(m_speedNoiseTime, 0.0f, 0.0f);
    m_currentSpeed = m_speedVariation + GetBaseSpeed();
  }
  // Taken after the update above, so the zones drift along this frame's direction. Sine goes with
  // x and cosine with z: direction 0 moves a zone along z only.
  const float sine = std::sin(m_currentDirection);
  const float cosine = std::cos(m_currentDirection);
  SetBaseTrig(cosine, sine);
  ForEachZone([&](CMeteoElt* zone) {
    if (IsAddingMode(zone->GetMode()) && zone->IsDrifting()) zone->Drift(m_currentSpeed, s * sine / 2, s * cosine / 2);
  });
}

// Overlapping shadows multiply: factors 0.8 and 0.5 leave 0.4 of the wind. Without boats the
// factor stays 1.
float CMeteoView::ShadowFactorAt(float x, float z) {
  float factor = 1.0f;
  for (int i = CBateau::GetBoatCount() - 1; i >= 0; --i) {
    CBateau* boat = CBateau::GetBoat(i);
    float directionChange = 0.0f;
    float speedFactor = 1.0f;
    if (boat != nullptr && boat->GetWindShadow(x, z, &directionChange, &speedFactor)) factor *= speedFactor;
  }
  return factor;
}
