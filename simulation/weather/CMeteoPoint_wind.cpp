// CMeteoPoint: the point's weight and wind at a place: alone, or along the segments of its
// polyline, with its sector.
#include <cmath>

#include "engine3d/scene/CRepere.h"
#include "framework/math/CAngle.h"
#include "simulation/detail/ChildObjects.h"
#include "simulation/weather/CMeteoPoint.h"
#include "simulation/weather/WeatherMath.h"

using framework::CVect3;
using framework::kTwoPi;

namespace {

// Weight of a place inside the core, and of a place outside the sector.
constexpr float kCoreWeight = 1000000.0f;
// Small but not 0: with a zone factor of 1 and no other point, the zone's own weight becomes 1 /
// 0.0000001, so its own wind prevails outside the sector.
constexpr float kOutsideSectorWeight = 0.0000001f;
// Stands for a squared distance of 0.
constexpr float kSmallestDistance2 = 0.00001f;

float Dot(float ax, float az, float bx, float bz) { return ax * bx + az * bz; }

}  // namespace

// Lets AddSource treat a real point and an interpolated place on a segment alike. The core is a
// squared distance, and the sector limits are the wrapped start and the raised end.
struct CMeteoPoint::Source {
  float coreSize;
  float falloff;
  float exponent;
  float strength;
  float direction;
  bool sectorApplies;
  float sectorStart;
  float sectorEnd;
};

CMeteoPoint::Source CMeteoPoint::OwnSource() {
  return {m_coreSize, m_falloff, m_exponent, m_strength, m_direction, m_sectorOn != 0, m_sectorStart, m_sectorEnd};
}

// Bearing 0 points towards −z and π/2 towards +x. A place straight towards −x gives −π/2 from
// atan2, which becomes 3π/2.
float CMeteoPoint::GetBearing(float x, float z, const CVect3* from) {
  const CVect3 origin = from != nullptr ? *from : WorldPosition();
  const float bearing = std::atan2(x - origin.x, origin.z - z);
  return bearing < 0.0f ? bearing + kTwoPi : bearing;
}

// Adds to the outputs, so the caller must have set them. Outside the core the weight falls with
// squared distance: 20 metres away, d2 = 400 with core 100 and falloff and exponent 1 gives 1/300.
void CMeteoPoint::AddSource(const Source& source, float d2, float bearing, float* weight, float* sinPart,
                            float* cosPart) {
  if (d2 == 0.0f) d2 = kSmallestDistance2;
  float w =
      d2 <= source.coreSize ? kCoreWeight : std::pow(1.0f / ((d2 - source.coreSize) * source.falloff), source.exponent);
  float s = w * std::sin(source.direction) * source.strength;
  float c = w * std::cos(source.direction) * source.strength;
  const auto inSector = [&source](float b) { return b >= source.sectorStart && b <= source.sectorEnd; };
  // The raised end can lie past 2π, so the bearing is also tried one turn higher: in a sector from
  // 6 to 7.85, bearing 1 matches as 7.28.
  if (source.sectorApplies && !inSector(bearing) && !inSector(bearing + kTwoPi)) {
    s = c = 0.0f;
    w = kOutsideSectorWeight;
  }
  *weight += w;
  *sinPart += s;
  *cosPart += c;
}

void CMeteoPoint::AddSegment(CMeteoPoint& next, float x, float z, float* weight, float* sinPart, float* cosPart) {
  const CVect3 p0 = WorldPosition();
  const CVect3 p1 = next.WorldPosition();
  const float r0x = x - p0.x, r0z = z - p0.z;
  const float ex = p1.x - p0.x, ez = p1.z - p0.z;
  const float r1x = x - p1.x, r1z = z - p1.z;
  const float along = Dot(ex, ez, r0x, r0z);
  const float e2 = Dot(ex, ez, ex, ez);
  // The test for zero length also protects the division by e2 in the last branch.
  if (along < 0.0f || e2 == 0.0f) {
    // Before this end (or a segment of no length): this point alone.
    AddSource(OwnSource(), Dot(r0x, r0z, r0x, r0z), GetBearing(x, z, nullptr), weight, sinPart, cosPart);
  } else if (Dot(ex, ez, r1x, r1z) > 0.0f) {
    // Beyond the other end: that point alone.
    AddSource(next.OwnSource(), Dot(r1x, r1z, r1x, r1z), next.GetBearing(x, z, nullptr), weight, sinPart, cosPart);
  } else {
    const float t = along / e2;
    const Source a = OwnSource();
    const Source b = next.OwnSource();
    const auto lerp = [t](float u, float v) { return u + t * (v - u); };
    // Angles need their own interpolation, because the plain mean of 6.2 and 0.1 is 3.15, nearly
    // the opposite way. The sector applies only where both ends have one.
    const Source between{lerp(a.coreSize, b.coreSize),
                         lerp(a.falloff, b.falloff),
                         lerp(a.exponent, b.exponent),
                         lerp(a.strength, b.strength),
                         simulation::AngleLerp(a.direction, b.direction, t),
                         a.sectorApplies && b.sectorApplies,
                         simulation::AngleLerp(a.sectorStart, b.sectorStart, t),
                         simulation::AngleLerp(a.sectorEnd, b.sectorEnd, t)};
    const CVect3 foot(lerp(p0.x, p1.x), 0.0f, lerp(p0.z, p1.z));
    // Squared distance to the foot by Pythagoras: on a segment from (0, 0) to (10, 0), the place
    // (4, 3) has t = 0.4 and 25 − 0.16 × 100 = 9.
    AddSource(between, Dot(r0x, r0z, r0x, r0z) - t * t * e2, GetBearing(x, z, &foot), weight, sinPart, cosPart);
  }
}

// Follows a polyline from its start: with points A, B and C, A adds segment AB, its call on B adds
// BC, and C returns without writing. Callers therefore pass outputs already set to 0.
void CMeteoPoint::AddContribution(float x, float z, float* weight, float* sinPart, float* cosPart) {
  CRepere* frame = Frame();
  if (frame == nullptr) return;
  if (frame->GetChildFrameCount() > 0) {
    *weight = *sinPart = *cosPart = 0.0f;
    simulation::detail::ForEachChildObject<CMeteoPoint>(frame, [&](CMeteoPoint* next) {
      AddSegment(*next, x, z, weight, sinPart, cosPart);
      // The segments further along the polyline.
      float w = 0.0f, s = 0.0f, c = 0.0f;
      next->AddContribution(x, z, &w, &s, &c);
      *weight += w;
      *sinPart += s;
      *cosPart += c;
      return true;
    });
    return;
  }
  CRepere* parent = frame->GetParentFrame();
  CObjQRN* above = parent != nullptr ? parent->GetAttachedObject() : nullptr;
  if (above != nullptr && above->IsKindOf(ClassRecord()->classId) != 0) return;  // ends a polyline
  const CVect3 p = WorldPosition();
  *weight = *sinPart = *cosPart = 0.0f;
  AddSource(OwnSource(), (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z), GetBearing(x, z, nullptr), weight, sinPart,
            cosPart);
}
