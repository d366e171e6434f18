// CBoneMesh: the lighting stages: the ambient pass, the other lights, and the final colours.
#include <algorithm>

#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/mesh/MeshMath.h"
#include "engine3d/scene/CLight.h"
#include "framework/time/ProfileSection.h"

using framework::CVect4;

namespace {

constexpr float kColourMax = 255.0f;

}  // namespace

bool CBoneMesh::LightAmbiant() {
  QRN_PROFILE_SECTION("CBoneMesh::LightAmbiant");
  if (!HasArrays() || (m_twoSided && m_back.size() < m_vertexCount)) return false;
  if (!m_anyVisible) return true;
  std::copy_n(m_front.begin(), m_vertexCount, m_saved.begin());
  std::fill_n(m_front.begin(), m_vertexCount, CVect4());
  if (m_twoSided) std::fill_n(m_back.begin(), m_vertexCount, CVect4());
  m_ambient = CVect4();
  CLight::IlluminateAll(*this, true);
  for (std::uint8_t& flags : VertexFlags()) {
    const std::uint8_t seen = flags & (kFrontSeen | kBackSeen);
    flags = seen | ((flags & mesh_math::kClipCodes) != 0 ? kOutside : 0);
  }
  return true;
}

bool CBoneMesh::Lighting() {
  QRN_PROFILE_SECTION("CBoneMesh::Lighting");
  if (!HasArrays() || (m_twoSided && m_back.size() < m_vertexCount)) return false;
  if (m_anyVisible) CLight::IlluminateAll(*this, false);
  return true;
}

bool CBoneMesh::LightPostShadow() {
  QRN_PROFILE_SECTION("CBoneMesh::LightPostShadow");
  if (!HasArrays() || (m_twoSided && m_back.size() < m_vertexCount)) return false;
  if (!m_anyVisible) return true;
  FinishColours(FrontColours(), kFrontSeen);
  if (m_twoSided) FinishColours(BackColours(), kBackSeen);
  return true;
}

// Each used vertex: the ambient sum alone when in shadow; times the mesh colour (or its own saved
// colour); pulled toward the mesh colour by the silhouette value; clamped to 0..255.
void CBoneMesh::FinishColours(std::span<CVect4> colours, std::uint8_t seen) {
  const float keep = 1.0f - m_silhouette;
  const CVect4 pull(m_silhouette * m_colour.x, m_silhouette * m_colour.y, m_silhouette * m_colour.z, 0.0f);
  for (std::uint32_t i = 0; i < m_vertexCount; ++i) {
    if ((m_vertexFlags[i] & seen) == 0) continue;
    CVect4& c = colours[i];
    if ((m_vertexFlags[i] & kInShadow) != 0) c = m_ambient;
    const CVect4& base = m_ownVertexColours ? m_saved[i] : m_colour;
    for (int k = 0; k < 3; ++k) {
      c[k] *= base[k];
      if (keep != 1.0f) c[k] = keep * c[k] + pull[k];
      // Not-a-number (from a light read from a file) counts as black.
      c[k] = c[k] > 0.0f ? std::min(c[k], kColourMax) : 0.0f;
    }
    c.w = base.w;
  }
}
