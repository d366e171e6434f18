// CBoneMesh: clipping of the faces that cross the view volume into polygons of mesh vertices and
// new pool vertices.
#include <cassert>

#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/mesh/MeshMath.h"
#include "framework/time/ProfileSection.h"

using framework::CVect4;

namespace {

// New vertices on the far plane are placed just inside it (float 0x3f7fff58).
constexpr float kFarInside = 0.99999f;

// One plane of the view volume: the clip code of the vertices beyond it, and the cut
// a x coordinate(axis) - b x w <= 0 with new vertices at coordinate(axis) = c x w.
struct ClipPlane {
  std::uint8_t code;
  int axis;
  float a, b, c;
};

// In the order the planes cut: x >= 0, x <= w, y >= 0, y <= w, z >= 0, z <= w.
constexpr ClipPlane kPlanes[] = {
    {mesh_math::kClipXLow, 0, -1.0f, 0.0f, 0.0f}, {mesh_math::kClipXHigh, 0, 1.0f, 1.0f, 1.0f},
    {mesh_math::kClipYLow, 1, -1.0f, 0.0f, 0.0f}, {mesh_math::kClipYHigh, 1, 1.0f, 1.0f, 1.0f},
    {mesh_math::kClipZLow, 2, -1.0f, 0.0f, 0.0f}, {mesh_math::kClipZHigh, 2, 1.0f, 1.0f, kFarInside},
};

CVect4 Lerp(const CVect4& from, const CVect4& to, float t) {
  return CVect4(from.x + t * (to.x - from.x), from.y + t * (to.y - from.y), from.z + t * (to.z - from.z),
                from.w + t * (to.w - from.w));
}

}  // namespace

bool CBoneMesh::ClipFaces() {
  QRN_PROFILE_SECTION("CBoneMesh::ClipFaces");
  if (m_polygonCount == 0) return true;
  if (!HasArrays() || m_faceCount == 0) return false;
  std::uint32_t remaining = m_polygonCount;
  m_polygonCount = 0;
  m_newClipVertices = 0;
  for (std::uint32_t i = 0; i < m_faceCount && remaining > 0; ++i) {
    if ((m_faceFlags[i] & mesh_math::kClipCodes) == 0) continue;
    ClipFace(i);
    --remaining;
  }
  return true;
}

// The face becomes a polygon cut by each plane its clip code names; the face itself is dropped.
void CBoneMesh::ClipFace(std::uint32_t face) {
  m_workFlags = m_faceFlags[face];
  m_workIn = 0;
  std::copy(m_faces[face].begin(), m_faces[face].end(), m_work[0].begin());
  m_workCount[0] = 3;
  bool first = true;
  for (const ClipPlane& plane : kPlanes) {
    if ((m_workFlags & plane.code) == 0 || (!first && m_workCount[m_workIn] == 0)) continue;
    ClipPolygon(plane.axis, plane.a, plane.b, plane.c);
    first = false;
  }
  m_faceFlags[face] = kFaceCulled;
  --m_visibleFaces;
  const std::uint32_t count = m_workCount[m_workIn];
  if (count == 0) return;
  ClippedPolygon& polygon = m_polygons[m_polygonCount++];
  std::copy_n(m_work[m_workIn].begin(), count, polygon.indices);
  polygon.count = count;
  polygon.flags = m_workFlags;
  ++m_visibleFaces;
}

CBoneMesh::ClipVertex CBoneMesh::ClipSource(std::int32_t index, bool back) const {
  if (index < 0) return m_pool[static_cast<std::uint32_t>(index) & ~kPoolIndex];
  const auto i = static_cast<std::uint32_t>(index);
  const bool useBack = back && m_back.size() > i;
  return {m_projected[i], m_vertices[i].u, m_vertices[i].v, useBack ? m_back[i] : m_front[i]};
}

void CBoneMesh::ClipPolygon(int axis, float a, float b, float c) {
  const auto& in = m_work[m_workIn];
  auto& out = m_work[1 - m_workIn];
  const std::uint32_t inCount = m_workCount[m_workIn];
  std::uint32_t outCount = 0;
  const bool back = (m_workFlags & kFaceBack) != 0;
  ClipVertex prev = ClipSource(in[inCount - 1], back);
  float pd = a * prev.position[axis] - b * prev.position.w;
  for (std::uint32_t k = 0; k < inCount; ++k) {
    const ClipVertex cur = ClipSource(in[k], back);
    const float cd = a * cur.position[axis] - b * cur.position.w;
    if ((pd > 0.0f) != (cd > 0.0f)) {
      // A convex polygon gains at most two vertices per plane: the pool holds twelve per face.
      assert(m_newClipVertices < m_pool.size() && outCount < kMaxPolygonVertices);
      const float t = pd / (pd - cd);
      ClipVertex& made = m_pool[m_newClipVertices];
      made.position = Lerp(prev.position, cur.position, t);
      made.position[axis] = c * made.position.w;
      made.s = prev.s + t * (cur.s - prev.s);
      made.t = prev.t + t * (cur.t - prev.t);
      made.colour = Lerp(prev.colour, cur.colour, t);
      out[outCount++] = static_cast<std::int32_t>(m_newClipVertices++ | kPoolIndex);
    }
    if (!(cd > 0.0f)) {
      assert(outCount < kMaxPolygonVertices);
      out[outCount++] = in[k];
    }
    prev = cur;
    pd = cd;
  }
  m_workCount[1 - m_workIn] = outCount;
  m_workIn = 1 - m_workIn;
}
