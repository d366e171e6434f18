// CTreeMesh: the meshes of one model, the whole-model box test and the per-frame render path.
#include "engine3d/mesh/CTreeMesh.h"

#include <algorithm>
#include <new>

#include "engine3d/corvane/CCorvaneEngine.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/mesh/BoneMeshSort.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/mesh/MeshMath.h"
#include "engine3d/render/CRenderVirtual.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CGMRepere.h"
#include "engine3d/scene/CameraRegistry.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/time/ProfileSection.h"

// Keeps a list of bone meshes matched to a model's object references and sends them through the
// per-frame drawing stages. Refresh brings the meshes up to date with the model, remaking them
// when the counts differ. Render then takes the current camera, may reject the whole model by its
// box, and runs the remaining meshes one by one; survivors go to the device or, when see-through,
// to the sort list. The shared statistics are added to along the way. The chunk methods store a
// count followed by each mesh's part, and reading does not touch this tree's own meshes.
DEFINE_CLASS_RECORD(CTreeMesh, CObjBhv)

using framework::CMat4;
using framework::CVect3;

namespace {

constexpr float kBoundsStart = 1e10f;

// Follows the reference list in order, so mesh i belongs to reference i. The cast relies on the
// list holding nothing but object references.
std::vector<CCorvaneObject*> ObjectsOf(const CCorvaneModel& model) {
  std::vector<CCorvaneObject*> objects;
  for (CCorvaneNode* n = model.FirstReference(); n != nullptr; n = n->Next()) {
    objects.push_back(static_cast<CCorvaneObjectRef*>(n)->object);
  }
  return objects;
}

}  // namespace

CTreeMesh::CTreeMesh() = default;

CTreeMesh::CTreeMesh(CCorvaneModel* model) : m_model(model) {
  // The result is dropped: after a failure the tree simply has no meshes, which a caller can see
  // by comparing GetMeshCount with the model's references.
  if (m_model != nullptr) MakeMeshes();
}

CTreeMesh::~CTreeMesh() {
  // The meshes first: they still point into the model's objects.
  m_meshes.clear();
  // A non-zero code means the engine did not take the model back, so the tree deletes it itself.
  if (m_model != nullptr && TheCorvaneEngine().RemoveModel(m_model) != 0) delete m_model;
}

TreeMeshStats& CTreeMesh::Stats() {
  static TreeMeshStats stats;
  return stats;
}

// The new meshes are made while the old ones still live: a new mesh takes its node's texture
// from the record of the mesh that was on the node before.
bool CTreeMesh::MakeMeshes() {
  std::vector<NodRef<CBoneMesh>> made;
  try {
    for (CCorvaneObject* object : ObjectsOf(*m_model)) {
      made.push_back(NodRef<CBoneMesh>::Adopt(new CBoneMesh(object, this)));
    }
  } catch (const std::bad_alloc&) {
    made.clear();
    // All or nothing: a partial list would break the match between meshes and references.
    m_meshes.clear();
    return false;
  }
  // After the swap the old meshes sit in made and are released when the function returns.
  m_meshes.swap(made);
  return true;
}

CBoneMesh* CTreeMesh::GetMesh(std::uint32_t index) const {
  return index < m_meshes.size() ? m_meshes[index].Get() : nullptr;
}

bool CTreeMesh::Refresh() {
  if (m_model == nullptr) return true;
  // After a failed remake the list is empty, so a model with 3 references compares 3 with 0 and
  // the next call tries again.
  if (static_cast<std::size_t>(m_model->references.Count()) != m_meshes.size() && !MakeMeshes()) return false;
  for (const NodRef<CBoneMesh>& mesh : m_meshes) {
    mesh->UpdateVertices();
    mesh->UpdateFaces();
    mesh->SyncFromNode();
  }
  return true;
}

void CTreeMesh::ComputeBounds() {
  // The box starts inside out so that the first mesh sets both ends: x ranges 0..2 and -1..1 give
  // -1..2. Without meshes it stays inside out.
  m_boxMin.SetAll(kBoundsStart);
  m_boxMax.SetAll(-kBoundsStart);
  for (const NodRef<CBoneMesh>& mesh : m_meshes) {
    const CVect3& lo = mesh->GetBoxMin();
    const CVect3& hi = mesh->GetBoxMax();
    m_boxMin.Set(std::min(m_boxMin.x, lo.x), std::min(m_boxMin.y, lo.y), std::min(m_boxMin.z, lo.z));
    m_boxMax.Set(std::max(m_boxMax.x, hi.x), std::max(m_boxMax.y, hi.y), std::max(m_boxMax.z, hi.z));
  }
}

CMat4 CTreeMesh::GetWorldMatrix() const {
  // The cast gives null both for no frame and for a frame of another type, and both cases fall
  // back to the identity.
  const auto* frame = dynamic_cast<const CGMRepere*>(m_frame);
  return frame != nullptr ? frame->GetLocalMatrix() : CMat4::Identity();
}

CMat4 CTreeMesh::GetInverseWorldMatrix() const {
  const auto* frame = dynamic_cast<const CGMRepere*>(m_frame);
  return frame != nullptr ? frame->GetInverseMatrix() : CMat4::Identity();
}

bool CTreeMesh::BoxVisibility(const CMat4& camera) {
  QRN_PROFILE_SECTION("CTreeMesh::BoxVisibility");
  const CMat4 world = GetWorldMatrix();
  CMat4 transform;
  // Goes from object to world to clip space. The box is the one ComputeBounds last stored, so that
  // has to run first.
  framework::MatMul4(&transform, &camera, &world);
  return mesh_math::BoxMayBeSeen(transform, m_boxMin, m_boxMax);
}

bool CTreeMesh::RunPipeline(CBoneMesh& mesh, const CMat4& camera, const CVect3& eye, const CGMCamera& view) {
  if (!mesh.BoxVisibility(camera)) return false;
  ++Stats().meshesPassed;
  // The chain stops at the first stage that returns false, and later stages work on what earlier
  // ones left, so the order matters. A mesh dropped here still counts in meshesPassed, which only
  // records the box test.
  return mesh.BackFaceCulling(eye) && mesh.ProjPts(camera) && mesh.ClipTestFaces() && mesh.LightAmbiant() &&
         mesh.Lighting() && mesh.Shadows(camera) && mesh.LightPostShadow() && mesh.ClipFaces() &&
         mesh.Perspective(view);
}

bool CTreeMesh::Render(CRenderVirtual& device) {
  auto* camera = dynamic_cast<CGMCamera*>(GetCurrentCamera());
  if (camera == nullptr) return false;
  // The matrix is rebuilt before the reference to it is taken below.
  camera->BuildViewProjection();
  const CMat4& view = camera->GetViewProjection();
  TreeMeshStats& stats = Stats();
  // A single mesh gets its own box test in RunPipeline, so the whole-model test would only repeat
  // the work; the tree's box is then left as it was.
  if (m_meshes.size() > 1) {
    ComputeBounds();
    if (!BoxVisibility(view)) {
      for (const NodRef<CBoneMesh>& mesh : m_meshes) {
        ++stats.meshesConsidered;
        // A rejected model adds the counts of all its meshes, hidden ones included, whereas the
        // loop below leaves hidden meshes out.
        stats.vertices += mesh->GetVertexCount();
        stats.faces += mesh->GetFaceCount();
      }
      return true;
    }
  }
  CVect3 eye;
  camera->GetPosition(&eye, framework::kWorldFrame);
  for (const NodRef<CBoneMesh>& held : m_meshes) {
    CBoneMesh& mesh = *held;
    ++stats.meshesConsidered;
    if (mesh.GetVertexCount() == 0 || !mesh.GetVisibility()) continue;
    stats.vertices += mesh.GetVertexCount();
    stats.faces += mesh.GetFaceCount();
    if (!RunPipeline(mesh, view, eye, *camera)) continue;
    // Either condition is enough: an opaque texture with transparency 0.3 goes to the sort list,
    // and with 0 it is drawn at once.
    if (mesh.TextureHasAlpha() || mesh.GetTransparency() > 0.0f) {
      AddToSortList(&mesh);
    } else {
      device.RenderBoneMesh(mesh);
    }
  }
  return true;
}

std::uint32_t CTreeMesh::WriteChunk() {
  framework::CChunkStream* stream = GetStream();
  if (stream == nullptr || !stream->WriteU32(static_cast<std::uint32_t>(m_meshes.size()))) {
    return framework::kErrChunkWrite;
  }
  for (const NodRef<CBoneMesh>& mesh : m_meshes) {
    // The count is already in the stream by now, so a failing part leaves the chunk incomplete and
    // its code has to reach the caller.
    if (const std::uint32_t result = mesh->WriteChunkTo(stream)) return result;
  }
  return 0;
}

std::uint32_t CTreeMesh::ReadChunk() {
  framework::CChunkStream* stream = GetStream();
  return stream != nullptr ? ReadPart(*stream) : framework::kErrChunkRead;
}

std::uint32_t CTreeMesh::ReadPart(framework::CChunkStream& stream) {
  std::uint32_t count = 0;
  if (!stream.ReadU32(count)) return framework::kErrChunkRead;
  // The count comes from the file and is not compared with any model; the first part that fails
  // ends the loop.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (const std::uint32_t result = CBoneMesh::ReadPart(stream)) return result;
  }
  return 0;
}
