// CMeteoElt: the wind of a zone: the blend of its own wind with its points, and the rectangle.
#include <cmath>

#include "engine3d/scene/CRepere.h"
#include "simulation/detail/ChildObjects.h"
#include "simulation/weather/CMeteoElt.h"
#include "simulation/weather/CMeteoPoint.h"
#include "simulation/weather/WeatherMath.h"

namespace {

// Stands for a total weight of 0, so the zone's own weight stays finite.
constexpr float kSmallestWeight = 0.00001f;

// The direction of the wind vector (sinPart, cosPart), in [0, 2π); 0 for the zero vector.
float DirectionOf(float sinPart, float cosPart) {
  float direction = std::atan2(sinPart, cosPart);
  return simulation::WrapAngle(direction) ? direction : 0.0f;
}

}  // namespace

float CMeteoElt::GetWindVector(float x, float z, float* sinPart, float* cosPart) {
  float weight = 0.0f;
  float sinSum = 0.0f;
  float cosSum = 0.0f;
  simulation::detail::ForEachChildObject<CMeteoPoint>(Frame(), [&](CMeteoPoint* point) {
    float w = 0.0f;
    float s = 0.0f;
    float c = 0.0f;
    point->AddContribution(x, z, &w, &s, &c);
    weight += w;
    sinSum += s;
    cosSum += c;
    return true;
  });
  if (weight == 0.0f) weight = kSmallestWeight;
  // The zone's own weight: negligible beside any point with the default factor.
  const float own = 1.0f / (weight * m_weightFactor);
  *sinPart = (own * m_baseSpeed * m_baseSin + sinSum) / (own + weight);
  *cosPart = (own * m_baseSpeed * m_baseCos + cosSum) / (own + weight);
  return own + weight;
}

int CMeteoElt::GetWindAt(float x, float z, float* direction, float* speed) {
  return ZoneWindAt(x, z, direction, speed);
}

int CMeteoElt::ZoneWindAt(float x, float z, float* direction, float* speed) {
  float px = 0.0f;
  float pz = 0.0f;
  CRepere* frame = Frame();
  if (frame != nullptr) frame->GetPositionXZ(&px, &pz);
  if (frame == nullptr || x < px || x > px + m_extentX || z < pz || z > pz + m_extentZ) {
    *speed = m_baseSpeed;
    *direction = m_baseDirection;
    return 0;
  }
  float sinPart = 0.0f;
  float cosPart = 0.0f;
  GetWindVector(x, z, &sinPart, &cosPart);
  *speed = std::sqrt(sinPart * sinPart + cosPart * cosPart);
  *direction = DirectionOf(sinPart, cosPart);
  return 1;
}

int CMeteoElt::GetWindDirectionAt(float x, float z, float* direction) {
  float speed = 0.0f;
  float inside = 0.0f;
  if (ZoneWindAt(x, z, &inside, &speed) == 0) return 0;
  *direction = inside;
  return 1;
}

float CMeteoElt::GetWindSpeedAt(float x, float z) {
  float sinPart = 0.0f;
  float cosPart = 0.0f;
  GetWindVector(x, z, &sinPart, &cosPart);
  return std::sqrt(sinPart * sinPart + cosPart * cosPart);
}
