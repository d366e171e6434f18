// CBoneMesh: face planes, strip winding, planar texture mapping and bounds.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine3d/mesh/CBoneMesh.h"

using framework::CVect3;
using framework::CVect4;

namespace {

// Both extent searches begin inverted, lows at +1e10 and highs at -1e10, so the first vertex
// replaces both ends; this holds only for coordinates within ±1e10.
constexpr float kBoundsStart = 1e10f;

CVect3 PositionOf(const CBoneMesh::Vertex& v) { return CVect3(v.x, v.y, v.z); }

// The factor that spreads an extent over `size`; 0 for an extent without width.
float Spread(float size, float low, float high) { return high > low ? size / (high - low) : 0.0f; }

}  // namespace

bool CBoneMesh::ComputeFacePlanes(bool normalize) {
  if (m_vertexCount == 0 || m_faceCount == 0 || m_planes.size() < m_faceCount) return false;
  for (std::uint32_t i = 0; i < m_faceCount; ++i) {
    const Face& f = m_faces[i];
    const CVect3 a = PositionOf(m_vertices[f[0]]);
    const CVect3 b = PositionOf(m_vertices[f[1]]);
    const CVect3 c = PositionOf(m_vertices[f[2]]);
    CVect3 n = framework::CrossProduct(b - a, c - b);
    // The all-zero plane gives distance 0 for any camera, so BackFaceCulling keeps such a face as
    // a front face.
    if (normalize && !n.Normalize(1.0f)) {
      m_planes[i] = CVect4();
      continue;
    }
    // The flip must come before the fourth component is computed, so that a still lies on the
    // plane: normal (0, 1, 0) at height 2 gives -2, flipped (0, -1, 0) gives +2.
    if (m_flipNormals) n = n * -1.0f;
    m_planes[i] = CVect4(n.x, n.y, n.z, -framework::DotProduct(n, a));
  }
  return true;
}

bool CBoneMesh::FlipOddFaces() {
  // Each swap reverses that face's normal, so planes computed earlier no longer match, and a
  // second call undoes the first.
  for (std::uint32_t i = 1; i < m_faceCount; i += 2) std::swap(m_faces[i][0], m_faces[i][1]);
  return true;
}

bool CBoneMesh::MapTexturePlanarXZ() {
  SyncFromNode();
  if (m_vertexCount == 0) return true;
  float xMin = kBoundsStart, xMax = -kBoundsStart, zMin = kBoundsStart, zMax = -kBoundsStart;
  for (const Vertex& v : GetVertices()) {
    xMin = std::min(xMin, v.x);
    xMax = std::max(xMax, v.x);
    zMin = std::min(zMin, v.z);
    zMax = std::max(zMax, v.z);
  }
  const auto [uOffset, vOffset, uSize, vSize] = m_placement;
  const float uFactor = Spread(uSize, xMin, xMax);
  const float vFactor = Spread(vSize, zMin, zMax);
  // Only the rows x columns grid vertices are mapped; a negative count is taken as 0.
  const std::size_t grid =
      static_cast<std::size_t>(std::max(m_gridRows, 0)) * static_cast<std::size_t>(std::max(m_gridColumns, 0));
  for (Vertex& v : std::span(m_vertices.data(), std::min<std::size_t>(grid, m_vertexCount))) {
    // Texture coordinates run against the axis: with x from 0 to 10, size 1 and offset 0.5, x = 10
    // maps to 0 and x = 0 to 1.
    v.u = (xMax - v.x) * uFactor + uOffset - uSize * 0.5f;
    v.v = (zMax - v.z) * vFactor + vOffset - vSize * 0.5f;
  }
  return true;
}

bool CBoneMesh::ComputeBounds() {
  m_boxMin.SetAll(kBoundsStart);
  m_boxMax.SetAll(-kBoundsStart);
  for (const Vertex& v : GetVertices()) {
    m_boxMin.Set(std::min(m_boxMin.x, v.x), std::min(m_boxMin.y, v.y), std::min(m_boxMin.z, v.z));
    m_boxMax.Set(std::max(m_boxMax.x, v.x), std::max(m_boxMax.y, v.y), std::max(m_boxMax.z, v.z));
  }
  m_centre = (m_boxMin + m_boxMax) * 0.5f;
  // Half the box diagonal, which reaches every vertex but may exceed the farthest: a 2 x 4 x 4 box
  // gives 3.
  m_radius = std::sqrt((m_boxMax - m_centre).LengthSquared());
  return true;
}
