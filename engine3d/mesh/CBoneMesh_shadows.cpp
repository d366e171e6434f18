// CBoneMesh: shadows: the frame set-up (direction, matrices, centres), the overlap test, the
// shadow stage and the box shadow volume of a caster on a receiver.
#include <array>
#include <cmath>

#include "engine3d/mesh/BoneMeshShadows.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/mesh/CTreeMesh.h"
#include "engine3d/mesh/MeshMath.h"
#include "framework/time/ProfileSection.h"

using framework::CMat4;
using framework::CVect3;
using framework::CVect4;

namespace {

// Directions closer to the y axis take x as the reference of the basis.
constexpr float kNearlyVertical = 0.999f;

struct ShadowState {
  CVect3 direction;
  // Takes shadow space to world space: its columns are the two side axes and the normalised light
  // direction, so shadow-space z grows along the light.
  CMat4 matrix;
  CMat4 inverse;
  unsigned char method = 0;
};

ShadowState& State() {
  static ShadowState state;
  return state;
}

// The box faces as corner lists (corner order of mesh_math::BoxCorners): F0 at xmin, F1 xmax,
// F2 ymin, F3 ymax, F4 zmin, F5 zmax; the twelve edges as corner pairs.
constexpr std::array<std::array<int, 4>, 6> kBoxFaces{
    {{0, 1, 5, 4}, {3, 7, 6, 2}, {5, 1, 2, 6}, {0, 4, 7, 3}, {3, 2, 1, 0}, {4, 5, 6, 7}}};
constexpr std::array<std::array<int, 2>, 12> kBoxEdges{
    {{0, 1}, {1, 5}, {5, 4}, {4, 0}, {7, 6}, {6, 2}, {2, 3}, {3, 7}, {5, 6}, {7, 4}, {2, 1}, {0, 3}}};
// The mask of a light direction: bits 24..29 the faces that face the light, two bits per edge
// below (edge i: bit 2i + 1 a silhouette edge, bit 2i its direction reversed). Each sign of
// each axis flips the bits of the faces it lights.
constexpr std::uint32_t kMaskXPositive = 0x010000aa;
constexpr std::uint32_t kMaskXNegative = 0x0200aa00;
constexpr std::uint32_t kMaskYPositive = 0x04330c0c;
constexpr std::uint32_t kMaskYNegative = 0x08ccc0c0;
constexpr std::uint32_t kMaskZPositive = 0x10a03003;
constexpr std::uint32_t kMaskZNegative = 0x200a0330;
constexpr int kFaceBits = 24;

// Each axis adds its lit face and that face's four edges. An edge shared by two lit faces has its
// silhouette bit flipped twice and drops out. For d = (1, 1, 0) the mask is 0x010000aa ^
// 0x04330c0c = 0x05330ca6: faces 0 and 2 and six edges, with bit 3 of their shared edge 1 cleared.
// A zero component adds nothing; a NaN counts as negative.
std::uint32_t LightMask(const CVect3& d) {
  std::uint32_t mask = d.x > 0.0f ? kMaskXPositive : 0;
  if (!(d.x >= 0.0f)) mask ^= kMaskXNegative;
  if (d.y > 0.0f) mask ^= kMaskYPositive;
  if (!(d.y >= 0.0f)) mask ^= kMaskYNegative;
  if (d.z > 0.0f) mask ^= kMaskZPositive;
  if (!(d.z >= 0.0f)) mask ^= kMaskZNegative;
  return mask;
}

// The shadow direction in a mesh's object space.
CVect3 DirectionIn(const CBoneMesh& mesh) {
  // The third column of the matrix is the direction at unit length, while GetShadowDirection
  // returns it at the length the caller passed.
  const CMat4& s = GetShadowMatrix();
  const CVect3 d(s[0].z, s[1].z, s[2].z);
  CVect3 out;
  framework::MatRotateVect3(&out, &mesh.GetInverseWorld(), &d);
  return out;
}

CVect3 ToVect3(const CVect4& v) { return CVect3(v.x, v.y, v.z); }

}  // namespace

bool SetShadowDirection(float x, float y, float z) {
  ShadowState& state = State();
  // An exact repeat keeps the matrices; true tells the caller that they were rebuilt.
  if (state.direction.x == x && state.direction.y == y && state.direction.z == z) return false;
  state.direction.Set(x, y, z);
  // A reference parallel to the direction would give a zero cross product and no side axes. For
  // (0, -1, 0) the x axis is taken, giving u = (0, 0, -1) and v = (1, 0, 0). The test reads y as
  // passed, so it expects a direction of about unit length.
  const CVect3 reference = std::fabs(y) > kNearlyVertical ? CVect3(1, 0, 0) : CVect3(0, 1, 0);
  CVect3 d(x, y, z);
  CVect3 u = framework::CrossProduct(reference, d);
  CVect3 v = framework::CrossProduct(d, u);
  d.Normalize(1.0f);
  v.Normalize(1.0f);
  u.Normalize(1.0f);
  state.matrix =
      CMat4(CVect4(u.x, v.x, d.x, 0), CVect4(u.y, v.y, d.y, 0), CVect4(u.z, v.z, d.z, 0), CVect4(0, 0, 0, 1));
  state.matrix.Inverse(&state.inverse);
  return true;
}

const CVect3& GetShadowDirection() { return State().direction; }
const CMat4& GetShadowMatrix() { return State().matrix; }
const CMat4& GetShadowInverse() { return State().inverse; }
void SetShadowMethod(unsigned char method) { State().method = method; }
unsigned char GetShadowMethod() { return State().method; }

// Needs the shadow direction set first and has to run before the shadow stage, which reads the
// centres stored here. A mesh without a tree keeps its old values and turns the result false, but
// the remaining meshes are still done.
bool ProjectMeshCentresToShadow() {
  bool all = true;
  for (int i = 0; i < CBoneMesh::GetBoneMeshCount(); ++i) {
    CBoneMesh* mesh = CBoneMesh::GetBoneMesh(i);
    CTreeMesh* tree = mesh->GetOwnerTree();
    if (tree == nullptr) {
      all = false;
      continue;
    }
    mesh->SetFrameMatrices(tree->GetWorldMatrix(), tree->GetInverseWorldMatrix());
    CMat4 toShadow;
    framework::MatMul4(&toShadow, &GetShadowInverse(), &mesh->GetWorld());
    mesh->SetShadowCentre(ToVect3(mesh_math::MulPoint(toShadow, mesh->GetCentre())));
  }
  return all;
}

// Bounding spheres either meet, or the caster lies up the light within the summed radii of the
// receiver's axis. With radii 1 and 2 and d = (2, 0, -10), 104 is not below 9, but 4 is and the
// caster's z is smaller, so the result is true; with z = +10 it is false.
bool ShadowOverlap(const CBoneMesh& receiver, const CBoneMesh& caster) {
  const float r = caster.GetRadius() + receiver.GetRadius();
  const CVect3 d = caster.GetShadowCentre() - receiver.GetShadowCentre();
  if (d.LengthSquared() < r * r) return true;
  return d.x * d.x + d.y * d.y < r * r && caster.GetShadowCentre().z < receiver.GetShadowCentre().z;
}

bool CBoneMesh::Shadows(const CMat4&) {
  QRN_PROFILE_SECTION("CBoneMesh::Shadows");
  if (!m_receivesShadows) return true;
  for (int i = 0; i < GetBoneMeshCount(); ++i) {
    CBoneMesh* caster = GetBoneMesh(i);
    if (caster == this || !caster->m_castsShadows || !caster->m_visibility) continue;
    if (ShadowOverlap(*this, *caster) && GetShadowMethod() == kShadowMethodVolume) {
      // The receiver holds the planes of one caster at a time, so its vertices are tested before
      // the next caster overwrites them.
      BuildShadowVolume(*caster, *this);
      TestShadowVertices();
    }
  }
  return true;
}

void CBoneMesh::BuildShadowVolume(CBoneMesh& caster, CBoneMesh& receiver) {
  receiver.m_shadowPlaneCount = 0;
  caster.m_lightDirection = DirectionIn(caster);
  // AddShadowEdgePlane reads the receiver's direction, so this is set before the edge loop.
  receiver.m_lightDirection = DirectionIn(receiver);
  CMat4 toReceiver;
  framework::MatMul4(&toReceiver, &receiver.m_inverseWorld, &caster.m_world);
  std::array<CVect3, 8> corners = mesh_math::BoxCorners(caster.m_boxMin, caster.m_boxMax);
  for (CVect3& c : corners) c = ToVect3(mesh_math::MulPoint(toReceiver, c));
  // The box is axis-aligned only in the caster's own space, so the lit faces are chosen there,
  // although the planes are built in the receiver's space.
  const std::uint32_t mask = LightMask(caster.m_lightDirection);
  for (std::size_t f = 0; f < kBoxFaces.size(); ++f) {
    if ((mask >> (kFaceBits + f) & 1) == 0) continue;
    receiver.AddShadowPlane(corners[kBoxFaces[f][0]], corners[kBoxFaces[f][1]], corners[kBoxFaces[f][2]]);
  }
  for (std::size_t e = 0; e < kBoxEdges.size(); ++e) {
    if ((mask >> (2 * e + 1) & 1) == 0) continue;
    const bool reversed = (mask >> (2 * e) & 1) != 0;
    const CVect3& a = corners[kBoxEdges[e][reversed ? 1 : 0]];
    const CVect3& b = corners[kBoxEdges[e][reversed ? 0 : 1]];
    receiver.AddShadowEdgePlane(a, b);
  }
}

void CBoneMesh::AddShadowPlane(const CVect3& a, const CVect3& b, const CVect3& c) {
  if (m_shadowPlaneCount >= kMaxShadowPlanes) return;
  // The corner order turns the normal out of the box, so points inside give a distance of at most
  // 0. A lit face at x = 2 with normal (-1, 0, 0) has w = 2: x = 5 gives -3, inside, and x = 1
  // gives 1, outside.
  const CVect3 n = framework::CrossProduct(b - a, c - b);
  m_shadowPlanes[m_shadowPlaneCount++] = CVect4(n.x, n.y, n.z, -framework::DotProduct(n, a));
}

void CBoneMesh::AddShadowEdgePlane(const CVect3& a, const CVect3& b) {
  if (m_shadowPlaneCount >= kMaxShadowPlanes) return;
  // The plane holds both the edge and the light direction, so the volume's sides run along the
  // light; no plane closes the far end.
  const CVect3 n = framework::CrossProduct(m_lightDirection, b - a);
  m_shadowPlanes[m_shadowPlaneCount++] = CVect4(n.x, n.y, n.z, -framework::DotProduct(n, a));
}

void CBoneMesh::TestShadowVertices() {
  // With no planes the inner loop would leave every tested vertex inside.
  if (m_shadowPlaneCount == 0 || !m_anyVisible) return;
  for (std::uint32_t i = 0; i < m_vertexCount; ++i) {
    std::uint8_t& flags = m_vertexFlags[i];
    if ((flags & (kFrontSeen | kBackSeen)) == 0) continue;
    const CVect3 p(m_vertices[i].x, m_vertices[i].y, m_vertices[i].z);
    bool inside = true;
    for (const CVect4& plane : GetShadowPlanes()) inside = inside && mesh_math::PlaneDistance(plane, p) <= 0.0f;
    // kInShadow builds up over the casters, while kInVolume tells only of the last one tested.
    flags = inside ? (flags | kInShadow | kInVolume) : (flags & ~kInVolume);
  }
}
