// CBateau: the wind vector of the last step and the wind shadow the boat casts on the boats
// behind it, which the weather view asks every boat for.
#include <cmath>

#include "simulation/boat/CBateau.h"

using framework::CVect3;

namespace {

// The cone's edge softens from its squared cosine up to this much more.
constexpr float kShadowEdge = 1.2f;
// The wind left at the boat itself straight downwind.
constexpr float kShadowDepth = 0.5f;

}  // namespace

void CBateau::UpdateWindVector(float windDirection, float w) {
  const float sx = std::sin(windDirection) * w;
  const float sz = std::cos(windDirection) * w;
  if (m_sailConfig == kConfigSpinnaker) {
    m_windVector = CVect3(2.0f * sx, 0.0f, 2.0f * sz);
  } else {
    m_windVector = CVect3(sx - std::sin(m_heading) * m_speed, 0.0f, sz - std::cos(m_heading) * m_speed);
  }
}

bool CBateau::GetWindShadow(float x, float z, float* directionChange, float* speedFactor) {
  framework::FrameLink* frame = GetFrame();
  if (m_capsized != 0 || frame == nullptr) {
    return false;
  }
  CVect3 p;
  frame->GetPosition(&p, framework::kWorldFrame);
  const CVect3 d(x - p.x, -p.y, z - p.z);
  const float r2 = d.LengthSquared();
  const float m2 = m_windVector.LengthSquared();
  // No shadow at the boat's own place or without a wind vector: the cone has no direction there.
  if (r2 == 0.0f || m2 == 0.0f || m2 * m_shadowRange < r2) {
    return false;
  }
  const float dot = DotProduct(d, m_windVector);
  if (dot < 0.0f) {
    return false;
  }
  const float c = dot * dot / (m2 * r2);
  if (!(c >= m_shadowCos2)) {
    return false;
  }
  *directionChange = 0.0f;
  const float q = (r2 / (m2 * m_shadowRange) + 1.0f) * kShadowDepth;
  const float s = SmoothStep(m_shadowCos2, m_shadowCos2 * kShadowEdge, c);
  *speedFactor = q + (1.0f - q) * (1.0f - s);
  return true;
}

float CBateau::SmoothStep(float edge0, float edge1, float x) {
  if (x < edge0) {
    return 0.0f;
  }
  if (x >= edge1) {
    return 1.0f;
  }
  const float u = (x - edge0) / (edge1 - edge0);
  return u * u * (3.0f - 2.0f * u);
}
