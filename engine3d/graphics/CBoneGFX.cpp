// CBoneGFX: binding, owner and frames, drawing, quality, colour, transform and texture of a part.
#include "engine3d/graphics/CBoneGFX.h"

#include <algorithm>

#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/CNodClassRecord.h"

// Carries a part's settings between its own fields and the mesh bound to it. Binding refreshes the
// mesh first and then pulls its tessellation and colour into the part; later changes to colour,
// scale, pivot or visibility are stored here and pushed to the mesh if there is one. A texture is
// linked from both sides, in its own member list and in the owner's linked list, so SetTexture and
// DropTexture must stay mirror images. Clear undoes these links and leaves the owner last.
DEFINE_CLASS_RECORD(CBoneGFX, CObjBhv)

using framework::CVect3;

namespace {

constexpr float kSmallestScale = 0.001f;
constexpr float kColourScale = 255.0f;
constexpr char kDefaultName[] = "Bone";
// Indices of the quality values.
constexpr int kQ2U = 0;
// SetQuality pairs slots 1 and 3 for level 0, and slots 0 and 2 for level 2. SetQualityValues
// takes its arguments in another order, so index by these names.
constexpr int kQ0U = 1;
constexpr int kQ2V = 2;
constexpr int kQ0V = 3;

}  // namespace

CBoneGFX::CBoneGFX() = default;

CBoneGFX::~CBoneGFX() { Clear(); }

void CBoneGFX::BindToNode(CBoneMesh* mesh, std::string_view name) {
  m_mesh = mesh;
  if (m_mesh != nullptr) {
    m_mesh->RebuildFromEngine();
    m_mesh->UpdateFaces();
    // Has to precede the tessellation reads below, which would otherwise miss the node's current
    // values.
    m_mesh->SyncFromNode();
    // Unset quality values take the mesh's own tessellation, each along its own direction.
    for (int i : {kQ0U, kQ2U}) {
      // Zero marks a value as unset: a stored 0.5 is kept, a 0 is replaced.
      if (m_quality[i] == 0.0f) m_quality[i] = m_mesh->GetTessellationU();
    }
    for (int i : {kQ0V, kQ2V}) {
      if (m_quality[i] == 0.0f) m_quality[i] = m_mesh->GetTessellationV();
    }
    const framework::CVect4 c = m_mesh->GetColour();
    // The mesh counts colour up to 255 and the part up to 1, so 51 becomes 0.2. A colour set
    // before binding is overwritten here.
    m_colour = framework::CVect4(c.x / kColourScale, c.y / kColourScale, c.z / kColourScale, c.w / kColourScale);
  }
  if (!name.empty()) SetName(name);
}

// Writes the fields directly, so neither SetScale's lower limit nor a push into the mesh applies.
void CBoneGFX::CopyTransform(const CBoneGFX& other) {
  m_pivot = other.GetPosition();
  m_scale = other.GetScale();
  m_rotation = other.GetRotation();
}

void CBoneGFX::SetOwner(CObjGFX* owner) {
  if (m_owner != nullptr && m_owner != owner) ReleaseOwner();
  m_owner = owner;
}

void CBoneGFX::ReleaseOwner() {
  if (m_owner == nullptr) return;
  CObjGFX* previous = m_owner;
  // Cleared before the call, so a call back into ReleaseOwner from RemovePart would return at
  // once; the local keeps the pointer for that call.
  m_owner = nullptr;
  previous->RemovePart(this);
}

void CBoneGFX::AttachToFrame(framework::FrameLink* frame) { m_frames.push_back(frame); }

void CBoneGFX::DetachFromFrame(framework::FrameLink* frame) {
  // Takes off one entry: a frame attached twice needs two detaches, and an unknown one changes
  // nothing.
  const auto found = std::find(m_frames.begin(), m_frames.end(), frame);
  if (found != m_frames.end()) m_frames.erase(found);
}

bool CBoneGFX::Draw() { return IsVisible() && DrawNode(); }

bool CBoneGFX::DrawNode() {
  if (m_mesh == nullptr) return false;
  m_mesh->RebuildFromEngine();
  return true;
}

bool CBoneGFX::UpdateNode() {
  if (m_mesh == nullptr) return false;
  m_mesh->UpdateFromEngine();
  return true;
}

bool CBoneGFX::IsVisible() const { return m_visible != 0 && m_mesh != nullptr && (m_caps & kCapDrawable) != 0; }

void CBoneGFX::SetQuality(int level) {
  switch (level) {
    case 0: SetNodeRange(m_quality[kQ0U], m_quality[kQ0V]); break;
    // U and V are averaged separately: a level-0 U of 0.2 and a level-2 U of 0.6 give 0.4.
    case 1: SetNodeRange((m_quality[kQ0U] + m_quality[kQ2U]) * 0.5f, (m_quality[kQ0V] + m_quality[kQ2V]) * 0.5f); break;
    case 2: SetNodeRange(m_quality[kQ2U], m_quality[kQ2V]); break;
    default: break;
  }
}

void CBoneGFX::SetNodeRange(float u, float v) {
  if (m_mesh == nullptr) return;
  m_mesh->SetTessellation(u, v);
  m_mesh->SyncToNode();
}

void CBoneGFX::GetNodeRange(float* u, float* v) {
  if (m_mesh == nullptr) return;
  m_mesh->SyncFromNode();
  *u = m_mesh->GetTessellationU();
  *v = m_mesh->GetTessellationV();
}

std::uint32_t CBoneGFX::GetMeshCount1() const { return m_mesh != nullptr ? m_mesh->GetVertexCount() : 0; }
std::uint32_t CBoneGFX::GetMeshCount2() const { return m_mesh != nullptr ? m_mesh->GetFaceCount() : 0; }
std::uint32_t CBoneGFX::GetMeshCount3() const { return m_mesh != nullptr ? m_mesh->GetVisibleFaceCount() : 0; }
std::uint32_t CBoneGFX::GetMeshCount4() const { return m_mesh != nullptr ? m_mesh->GetPolygonCount() : 0; }
std::uint32_t CBoneGFX::GetMeshCount5() const { return m_mesh != nullptr ? m_mesh->GetInsideVertexCount() : 0; }

bool CBoneGFX::GetNodeFlag() const { return m_mesh != nullptr && m_mesh->GetFlipNormals(); }

void CBoneGFX::SetNodeFlag(bool flip) {
  if (m_mesh != nullptr) m_mesh->SetFlipNormals(flip);
}

void CBoneGFX::SetColour(float r, float g, float b, float a) {
  if (m_mesh != nullptr) m_mesh->SetColor(r * kColourScale, g * kColourScale, b * kColourScale, a * kColourScale);
  m_colour = framework::CVect4(r, g, b, a);
}

bool CBoneGFX::GetBoundingBox(CVect3* min, CVect3* max) const {
  if (m_mesh == nullptr) {
    *min = CVect3();
    *max = CVect3();
    return false;
  }
  *min = m_mesh->GetBoxMin();
  *max = m_mesh->GetBoxMax();
  return true;
}

void CBoneGFX::SetVisible(int flag, int) {
  m_visible = flag & 0xff;
  if (m_mesh != nullptr) m_mesh->SetVisibility(flag != 0);
}

void CBoneGFX::SetScale(const CVect3& scale) {
  // A scale of (1, 1, 0.0005) is refused as a whole, and so is one with a zero or negative
  // component.
  if (scale.x < kSmallestScale || scale.y < kSmallestScale || scale.z < kSmallestScale) return;
  if (scale.x == m_scale.x && scale.y == m_scale.y && scale.z == m_scale.z) return;
  m_scale = scale;
  if (m_mesh != nullptr) m_mesh->SetScale(scale.x, scale.y, scale.z);
}

void CBoneGFX::SetPosition(const CVect3& position) {
  m_pivot = position;
  if (m_mesh != nullptr) m_mesh->SetPivot(position.x, position.y, position.z);
}

void CBoneGFX::SetQualityValues(float q2U, float q2V, float q0U, float q0V) {
  m_quality[kQ2U] = q2U;
  m_quality[kQ2V] = q2V;
  m_quality[kQ0U] = q0U;
  m_quality[kQ0V] = q0V;
}

void CBoneGFX::SetTexture(CTexRAM* texture) {
  // Null does not take a texture off; that is RemoveTexture's job.
  if (texture == nullptr || texture == m_texture.Get()) return;
  // A texture set before is let go the way RemoveTexture would, so its bookkeeping stays even.
  if (m_texture) DropTexture();
  m_texture = NodRef<CTexRAM>::Retain(texture);
  texture->AddMember(this);
  if (m_owner != nullptr) m_owner->AddLinked(texture);
  if (m_mesh != nullptr) m_mesh->SetTexture(texture);
}

void CBoneGFX::RemoveTexture() {
  // The mesh lets go while the part still holds its reference, since DropTexture may release the
  // last one.
  if (m_texture && m_mesh != nullptr) m_mesh->SetTexture(nullptr);
  DropTexture();
}

void CBoneGFX::DropTexture() {
  // The local holds the reference until the return, so the texture outlives both list removals
  // even if the part held the last one.
  NodRef<CTexRAM> texture = std::move(m_texture);
  if (!texture) return;
  if (m_owner != nullptr) m_owner->RemoveLinked(texture.Get());
  texture->RemoveMember(this);
}

void CBoneGFX::SetColourFlag(std::uint8_t flag) {
  if (flag == m_colourFlag) return;
  m_colourFlag = flag;
  SetColour(m_colour.x, m_colour.y, m_colour.z, m_colour.w);
}

int CBoneGFX::CreateFromName(const char* name) {
  const std::string_view given = name != nullptr ? name : kDefaultName;
  if (!given.empty()) SetName(given);
  return 0;
}

void CBoneGFX::Clear() {
  m_mesh = nullptr;
  // Needs m_owner, so it runs before ReleaseOwner; the other way round the texture would not be
  // taken off the owner's linked list.
  DropTexture();
  m_frames.clear();
  CObjBhv::Clear();
  // Last: leaving the owner may end the part.
  ReleaseOwner();
}
