// CBoneGFX: the "BONE" chunk, the settings read from files, and the part's data-file folder.
#include <exception>

#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/graphics/detail/PartChunks.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/SceneChunks.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/log/Log.h"

using framework::CChunkStream;
using framework::ChunkHeader;
using framework::CVect3;
using namespace graphics::detail;

namespace {

// Saves and restores one part's settings as tagged chunks in a single section that follows the
// chunks of CObjBhv. Writing goes through a fixed order and stops at the first failure; mesh and
// texture chunks are left out when the part has neither. Reading first creates the part from the
// data file found by its name, then hands each stored chunk to ReadBoneChunk, so stored values
// land on top of the loaded ones. The mesh setters do nothing while no mesh is bound.
constexpr char kSectionTag[] = "BONE";
constexpr char kCapsTag[] = "BCAP";
constexpr char kPivotTag[] = "BPIV";
constexpr char kRotationTag[] = "BROT";
constexpr char kScaleTag[] = "BSCA";
constexpr char kColourTag[] = "BCOL";
constexpr char kTextureTag[] = "BTEX";
constexpr char kPlacementTag[] = "BMAP";
constexpr char kSilhouetteTag[] = "BSIL";
constexpr char kGeometryTag[] = "BGEO";
constexpr char kQualityTag[] = "BQUA";
constexpr char kPriorityTag[] = "BPRI";
constexpr std::uint16_t kVersion = 1;

}  // namespace

void CBoneGFX::SetMeshPlacement(const std::array<float, 4>& placement) {
  // A part without a mesh ignores the call. With one, the value goes into the mesh first and
  // SyncToNode comes last, so that the sync works with the new value.
  if (m_mesh == nullptr) return;
  m_mesh->SetPlacement(placement);
  m_mesh->SyncToNode();
}

void CBoneGFX::SetMeshSilhouette(float silhouette) {
  if (m_mesh == nullptr) return;
  m_mesh->SetSilhouette(silhouette);
  m_mesh->SyncToNode();
}

void CBoneGFX::SetMeshGeometry(bool twoSided, bool flipNormals) {
  if (m_mesh == nullptr) return;
  m_mesh->SetGeometryFlag(twoSided);
  m_mesh->SetFlipNormals(flipNormals);
}

void CBoneGFX::SetStoredPriority(std::uint16_t priority) {
  m_priority = priority;
  // The weight is derived from the priority here, so both must change together; priority 0 gives
  // weight 0.
  m_priorityWeight = static_cast<float>(priority) * kPriorityWeightStep;
}

// No data-file lookup counts as success and leaves the texture as it was. An object that is not a
// CTexRAM becomes null in the dynamic_cast, and SetTexture gets that null. A std::exception from
// the load or from SetTexture is logged and turned into a read error, so it does not escape into
// the chunk reader.
std::uint32_t CBoneGFX::SetTextureById(std::int32_t id) {
  framework::DataFileLink* files = framework::GetDataFiles();
  if (files == nullptr) return 0;
  try {
    SetTexture(dynamic_cast<CTexRAM*>(files->LoadTextureById(id)));
  } catch (const std::exception& error) {
    platform::Log("graphics", "texture %d of %s: %s", id, GetName().c_str(), error.what());
    return framework::kErrChunkRead;
  }
  return 0;
}

std::uint32_t CBoneGFX::WriteChunk() {
  if (CObjBhv::WriteChunk() != 0) return framework::kErrChunkWrite;
  CChunkStream& s = *GetStream();
  const std::uint32_t result =
      framework::detail::WriteSection(s, kSectionTag, kVersion, [&] { return WriteBoneChunks(s); });
  return result != 0 ? framework::kErrChunkWrite : 0;
}

std::uint32_t CBoneGFX::WriteBoneChunks(CChunkStream& s) {
  // The first non-zero r skips all later writes and is returned; WriteChunk then turns it into the
  // one write error code.
  std::uint32_t r = WriteU32Chunk(s, kCapsTag, m_caps);
  if (r == 0) r = WriteFloats(s, kPivotTag, {m_pivot.x, m_pivot.y, m_pivot.z});
  if (r == 0) r = WriteFloats(s, kRotationTag, {m_rotation.x, m_rotation.y, m_rotation.z});
  if (r == 0) r = WriteFloats(s, kScaleTag, {m_scale.x, m_scale.y, m_scale.z});
  if (r == 0) r = WriteFloats(s, kColourTag, {m_colour.x, m_colour.y, m_colour.z, m_colour.w});
  if (r == 0 && m_texture) r = WriteTextureReference(*this, s, kTextureTag, *m_texture);
  if (r == 0 && m_mesh != nullptr) {
    // The mesh is synced from its node before its placement, silhouette and geometry are read for
    // writing.
    m_mesh->SyncFromNode();
    const auto& p = m_mesh->GetPlacement();
    r = WriteFloats(s, kPlacementTag, {p[0], p[1], p[2], p[3]});
    if (r == 0) r = WriteFloats(s, kSilhouetteTag, {m_mesh->GetSilhouette()});
    if (r == 0) r = WriteGeometry(s, kGeometryTag, *m_mesh);
  }
  // Indexes 1 and 2 are swapped on the way out: an array {1, 2, 3, 4} is stored as 1, 3, 2, 4, the
  // argument order in which ReadBoneChunk passes the values to SetQualityValues.
  if (r == 0) r = WriteFloats(s, kQualityTag, {m_quality[0], m_quality[2], m_quality[1], m_quality[3]});
  if (r == 0) r = WriteU16Chunk(s, kPriorityTag, static_cast<std::uint16_t>(m_priority));
  return r;
}

std::uint32_t CBoneGFX::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) return framework::kErrChunkRead;
  std::string path;
  if (!CObjGFX::FindDataFilePath(GetName(), 0, path)) return framework::kErrChunkRead;
  // The part is created before the section is read, because the stored settings have to be applied
  // over what the file provides.
  CreateFromName(path.c_str());
  return scene::ReadSection(*GetStream(), kSectionTag, [this](ChunkHeader& chunk) { return ReadBoneChunk(chunk); });
}

std::uint32_t CBoneGFX::ReadBoneChunk(ChunkHeader& chunk) {
  static constexpr PartSettingTags kTags{kPivotTag,    kColourTag,  kPlacementTag, kSilhouetteTag,
                                         kGeometryTag, kTextureTag, kPriorityTag};
  CChunkStream& s = *GetStream();
  const std::int64_t setting = ReadPartSetting(s, chunk, *this, kTags);
  // A negative result means that none of the shared part tags matched, so the tags below are
  // tried. The 64-bit type lets every 32-bit result code stay non-negative.
  if (setting >= 0) return static_cast<std::uint32_t>(setting);
  if (chunk.HasTag(kCapsTag)) return ReadU32Body(s, chunk, m_caps) ? 0 : framework::kErrChunkRead;
  const scene::FloatReader floats[] = {
      {kRotationTag, 3, [this](const float* v) { SetRotation(v[0], v[1], v[2]); }},
      {kScaleTag, 3, [this](const float* v) { SetScale(CVect3(v[0], v[1], v[2])); }},
      {kQualityTag, 4, [this](const float* v) { SetQualityValues(v[0], v[1], v[2], v[3]); }}};
  // An empty answer from the readers becomes 0, so it does not stop the section.
  return scene::ReadFloatReaders(s, chunk, floats).value_or(0);
}

std::uint32_t CBoneGFX::GetDirectory(std::string& out) { return CObjGFX::FindDataFile(GetName(), &out, nullptr); }

std::uint32_t CBoneGFX::GetExtension(std::string& out) { return CObjGFX::FindDataFile(GetName(), nullptr, &out); }
