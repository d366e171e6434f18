// CBoneMesh: the pipeline stages before lighting (box test, back faces, projection, clip tests)
// and the perspective division after clipping.
#include <algorithm>

#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/mesh/MeshMath.h"
#include "engine3d/scene/CGMCamera.h"
#include "framework/time/ProfileSection.h"

using framework::CMat4;
using framework::CVect3;
using framework::CVect4;

namespace {

// Meshes with fewer vertices are cheaper to draw than to box-test.
constexpr std::uint32_t kBoxTestMinVertices = 16;

CMat4 Times(const CMat4& a, const CMat4& b) {
  CMat4 out;
  framework::MatMul4(&out, &a, &b);
  return out;
}

}  // namespace

bool CBoneMesh::HasArrays() const { return m_vertexCount > 0; }

bool CBoneMesh::BoxVisibility(const CMat4& camera) {
  QRN_PROFILE_SECTION("CBoneMesh::BoxVisibility");
  m_boxVisible = true;
  if (m_vertexCount < kBoxTestMinVertices) return true;
  m_boxVisible = mesh_math::BoxMayBeSeen(Times(camera, m_world), m_boxMin, m_boxMax);
  return m_boxVisible;
}

bool CBoneMesh::BackFaceCulling(const CVect3& cameraPosition) {
  QRN_PROFILE_SECTION("CBoneMesh::BackFaceCulling");
  if (m_faceCount == 0) return false;
  // Starting from zero drops last frame's marks, including the culled flag ClipFace leaves on
  // faces it replaced by polygons.
  std::fill_n(m_faceFlags.begin(), m_faceCount, 0);
  // The camera is moved into object space once, so the stored planes can be tested without
  // transforming each of them.
  const CVect4 eye = mesh_math::MulPoint(m_inverseWorld, cameraPosition);
  m_cameraInObject.Set(eye.x, eye.y, eye.z);
  std::uint32_t visible = 0;
  for (std::uint32_t i = 0; i < m_faceCount; ++i) {
    if (mesh_math::PlaneDistance(m_planes[i], m_cameraInObject) >= 0.0f) {
      ++visible;
    } else {
      // A back face of a two-sided mesh stays in the pipeline, and its mark later selects the back
      // colours; the culled value makes ClipTestFaces skip the face.
      m_faceFlags[i] = m_twoSided ? kFaceBack : kFaceCulled;
    }
  }
  if (m_twoSided) visible = m_faceCount;
  m_visibleFaces = visible;
  return visible != 0;
}

bool CBoneMesh::ProjPts(const CMat4& camera) {
  QRN_PROFILE_SECTION("CBoneMesh::ProjPts");
  if (!HasArrays()) return false;
  m_insideVertices = 0;
  // ClipFaces returns before its own reset when no face needs cutting, so without this Perspective
  // would divide last frame's pool entries again.
  m_newClipVertices = 0;
  const CMat4 m = Times(camera, m_world);
  for (std::uint32_t i = 0; i < m_vertexCount; ++i) {
    const Vertex& v = m_vertices[i];
    m_projected[i] = mesh_math::MulPoint(m, CVect3(v.x, v.y, v.z));
    // Plain assignment also clears the seen and shadow bits of the previous frame, so this must
    // run before ClipTestFaces adds new ones.
    m_vertexFlags[i] = mesh_math::ClipCode(m_projected[i]);
    if (m_vertexFlags[i] == 0) ++m_insideVertices;
  }
  return true;
}

bool CBoneMesh::ClipTestFaces() {
  QRN_PROFILE_SECTION("CBoneMesh::ClipTestFaces");
  if (!HasArrays() || m_faceCount == 0) return false;
  m_polygonCount = 0;
  m_visibleFaces = 0;
  m_anyVisible = false;
  for (std::uint32_t i = 0; i < m_faceCount; ++i) {
    std::uint16_t& flag = m_faceFlags[i];
    if (flag == kFaceCulled) continue;
    std::uint8_t all = mesh_math::kClipCodes;
    std::uint8_t any = 0;
    for (std::int32_t v : m_faces[i]) {
      // The mask is needed because earlier faces in this loop may already have put seen bits on a
      // shared vertex.
      const std::uint8_t code = m_vertexFlags[v] & mesh_math::kClipCodes;
      all &= code;
      any |= code;
    }
    // A code common to all three vertices puts the face wholly beyond one plane: codes 1, 1, 3
    // drop it, while 1, 2, 0 share none and leave a union of 3 for ClipFaces to cut by.
    if (all != 0) {
      flag = kFaceCulled;
      continue;
    }
    flag |= any;
    if (any != 0) ++m_polygonCount;
    ++m_visibleFaces;
    const std::uint8_t seen = (flag & kFaceBack) != 0 ? kBackSeen : kFrontSeen;
    // A vertex shared by front and back faces collects both bits, and LightPostShadow then
    // finishes both of its colours.
    for (std::int32_t v : m_faces[i]) m_vertexFlags[v] |= seen;
    m_anyVisible = true;
  }
  return m_visibleFaces != 0;
}

// Overwrites clip-space positions in place, so it must follow ClipFaces, which interpolates them,
// and run once per ProjPts.
bool CBoneMesh::Perspective(const CGMCamera& camera) {
  QRN_PROFILE_SECTION("CBoneMesh::Perspective");
  if (!HasArrays()) return false;
  const float x0 = camera.GetViewX();
  const float y0 = camera.GetViewY();
  const float sx = camera.GetViewWidth();
  const float sy = camera.GetViewHeight();
  const float far = camera.GetFarDistance();
  const auto divide = [&](CVect4& p) {
    // A point on the eye plane has no screen position; it stays at depth 0.
    const float q = p.w != 0.0f ? 1.0f / p.w : 0.0f;
    // Clip x and y run from 0 to w, so the quotient is a fraction of the view: x = 2, w = 4 and
    // width 640 land 320 from the left edge. Depth is divided by the far distance, not by w.
    p = CVect4(x0 + sx * p.x * q, y0 + sy * p.y * q, p.z / far, q);
  };
  for (std::uint32_t i = 0; i < m_vertexCount; ++i) {
    // Relies on LightAmbiant having reduced every clip code to kOutside; vertices beyond the view
    // keep their clip-space values, since clipped polygons name pool vertices in their place.
    if ((m_vertexFlags[i] & kOutside) == 0) divide(m_projected[i]);
  }
  for (std::uint32_t i = 0; i < m_newClipVertices; ++i) divide(m_pool[i].position);
  return true;
}
