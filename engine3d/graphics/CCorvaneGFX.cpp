// CCorvaneGFX: loading the model and making its parts, and the "SMEN" chunk.
#include "engine3d/graphics/CCorvaneGFX.h"

#include <cctype>
#include <filesystem>
#include <string>

#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/detail/PartChunks.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/mesh/CMdt.h"
#include "engine3d/mesh/CTreeMesh.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/SceneChunks.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/ChunkSteps.h"

// Turns a model file into bone parts and stores only what differs from that file. CreateFromName
// drops the old parts and model, LoadModel fills a new CMdt, and MakeParts binds one part to each
// mesh found. ReadChunk runs that same load first and then applies the stored settings, matching
// them to parts purely by order. The meshes belong to the model, so parts are unbound before the
// model is released. Walks over the parts use the cursor kept in CObjGFX, so two walks on one
// object must not overlap.
DEFINE_CLASS_RECORD(CCorvaneGFX, CObjGFX)

using framework::CChunkStream;
using framework::ChunkHeader;
using namespace graphics::detail;

namespace {

constexpr char kSectionTag[] = "SMEN";
constexpr char kScaleTag[] = "MSCA";
constexpr char kPartListTag[] = "MLBO";
constexpr char kPartTag[] = "MBON";
constexpr char kPlacementTag[] = "MMAP";
constexpr char kPivotTag[] = "MPIV";
constexpr char kColourTag[] = "MCOL";
constexpr char kSilhouetteTag[] = "MSIL";
constexpr char kGeometryTag[] = "MGEO";
constexpr char kTextureTag[] = "MTEX";
constexpr char kQualityTag[] = "MQUA";
constexpr char kPriorityTag[] = "MPRI";
constexpr std::uint16_t kVersion = 1;
// Limits the name lookup in ReadChunk to model files; kind 0 would accept a file of any kind.
constexpr int kCorvaneKind = 2;
// The quality level between the two stored pairs.
constexpr int kMeanQuality = 1;

// Gives ".mdx" for "Bone.MDX" and an empty string for a path without extension. The path must not
// be null, which CreateFromName checks beforehand. The cast to unsigned char is needed because
// tolower is undefined for negative char values.
std::string LowerExtension(const char* path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

CCorvaneGFX::CCorvaneGFX() = default;

// Runs while m_model still exists; the base destructor can only clear what CObjGFX itself holds.
CCorvaneGFX::~CCorvaneGFX() { CCorvaneGFX::Clear(); }

void CCorvaneGFX::Clear() {
  // Must come before CObjGFX::Clear, which empties the part list and would leave no way to reach
  // the parts that need unbinding.
  UnbindParts();
  CObjGFX::Clear();
  m_model.Reset();
}

void CCorvaneGFX::DetachFromFrame(framework::FrameLink* frame) {
  CObjGFX::DetachFromFrame(frame);
  if (m_model) m_model->ForgetFrame(CRepere::FromLink(frame));
}

// The meshes go with the model: a part that someone else still holds must not keep pointing at
// one.
void CCorvaneGFX::UnbindParts() {
  for (CBoneGFX* part = GetFirstPart(); part != nullptr; part = GetNextPart()) part->BindToNode(nullptr, "");
}

// The old content goes before the path is looked at, so every failure, a null path included,
// leaves neither parts nor model. An empty path keeps the current name.
int CCorvaneGFX::CreateFromName(const char* path) {
  UnbindParts();
  ReleaseParts();
  m_model.Reset();
  if (path == nullptr) return kLoadFailed;
  if (*path != '\0') SetName(path);
  if (!LoadModel(path)) {
    m_model.Reset();
    return kLoadFailed;
  }
  MakeParts();
  return 0;
}

bool CCorvaneGFX::LoadModel(const char* path) {
  m_model = NodRef<CMdt>::Adopt(new CMdt());
  const std::string extension = LowerExtension(path);
  // The two loaders report differently: LoadMeshFile returns true on success, Load returns 0. With
  // any other extension neither runs, and the outcome is that of Build on an empty model.
  if (extension == ".mdx" && !m_model->LoadMeshFile(path)) return false;
  if (extension == ".mdt" && m_model->Load(path) != 0) return false;
  return m_model->Build();
}

void CCorvaneGFX::MakeParts() {
  for (std::uint32_t t = 0; t < m_model->GetTreeCount(); ++t) {
    const CTreeMesh* tree = m_model->GetTree(t);
    for (std::uint32_t m = 0; tree != nullptr && m < tree->GetMeshCount(); ++m) {
      CBoneMesh* mesh = tree->GetMesh(m);
      if (mesh == nullptr) continue;
      const NodRef<CBoneGFX> part = NodRef<CBoneGFX>::Adopt(new CBoneGFX());
      // Numbers come from the mesh index and restart in each tree, so names can repeat. Trees with
      // 2 and 1 meshes give "Bone 1", "Bone 2", "Bone 1"; a null mesh leaves a gap in the numbers.
      part->BindToNode(mesh, "Bone " + std::to_string(m + 1));
      // The list takes its own reference here, which keeps the part alive once the local one ends.
      // The owner is also set before the part receives its texture.
      AddPart(part.Get());
      part->SetCaps(part->GetCaps() | CBoneGFX::kCapDrawable);
      if (mesh->GetTexture() != nullptr) part->SetTexture(mesh->GetTexture());
    }
  }
}

std::uint32_t CCorvaneGFX::WriteChunk() {
  // The model is saved to its own file before the section starts, so a missing model or a failed
  // save means no section is written.
  if (CObjBhv::WriteChunk() != 0 || !m_model || m_model->Save() != 0) return framework::kErrChunkWrite;
  CChunkStream& s = *GetStream();
  const std::uint32_t result =
      framework::detail::WriteSection(s, kSectionTag, kVersion, [&] { return WriteSettings(s); });
  return result != 0 ? framework::kErrChunkWrite : 0;
}

std::uint32_t CCorvaneGFX::WriteSettings(CChunkStream& s) {
  const std::uint32_t scale = WriteFloats(s, kScaleTag, {m_scale.x, m_scale.y, m_scale.z});
  if (scale != 0) return scale;
  return framework::detail::WriteSection(s, kPartListTag, kVersion, [&]() -> std::uint32_t {
    for (CBoneGFX* part = GetFirstPart(); part != nullptr; part = GetNextPart()) {
      const std::uint32_t r =
          framework::detail::WriteSection(s, kPartTag, kVersion, [&] { return WritePartSettings(s, *part); });
      if (r != 0) return r;
    }
    return 0;
  });
}

std::uint32_t CCorvaneGFX::WritePartSettings(CChunkStream& s, CBoneGFX& part) {
  CBoneMesh* mesh = part.GetMesh();
  std::uint32_t r = 0;
  if (mesh != nullptr) {
    mesh->SyncFromNode();
    const auto& p = mesh->GetPlacement();
    r = WriteFloats(s, kPlacementTag, {p[0], p[1], p[2], p[3]});
  }
  const framework::CVect3& pivot = part.GetPosition();
  const framework::CVect4& colour = part.GetColour();
  if (r == 0) r = WriteFloats(s, kPivotTag, {pivot.x, pivot.y, pivot.z});
  if (r == 0) r = WriteFloats(s, kColourTag, {colour.x, colour.y, colour.z, colour.w});
  if (r == 0 && mesh != nullptr) r = WriteFloats(s, kSilhouetteTag, {mesh->GetSilhouette()});
  if (r == 0 && mesh != nullptr) r = WriteGeometry(s, kGeometryTag, *mesh);
  if (r == 0 && part.GetTexture() != nullptr) r = WriteTextureReference(*this, s, kTextureTag, *part.GetTexture());
  const auto& q = part.GetQualityValues();  // quality2U, quality0U, quality2V, quality0V
  // Reorders the values for this section, whose order differs from that of the part's own chunk:
  // {10, 20, 30, 40} is stored as 30, 10, 40, 20. ReadPartSettings then calls SetQualityValues(10,
  // 30, 20, 40), the order that function takes.
  if (r == 0) r = WriteFloats(s, kQualityTag, {q[2], q[0], q[3], q[1]});
  if (r == 0) r = WriteU16Chunk(s, kPriorityTag, static_cast<std::uint16_t>(part.GetPriority()));
  return r;
}

std::uint32_t CCorvaneGFX::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) return framework::kErrChunkRead;
  std::string path;
  if (!FindDataFilePath(GetName(), kCorvaneKind, path)) return framework::kErrNoCategoryFolder;
  // The parts must exist before ReadSettings, which has nothing to apply the stored values to
  // otherwise.
  if (CreateFromName(path.c_str()) != 0) return framework::kErrChunkRead;
  const std::uint32_t result = ReadSettings(*GetStream());
  // Runs even when the settings failed to read; the failure is still returned.
  DrawNodes();
  return result;
}

std::uint32_t CCorvaneGFX::ReadSettings(CChunkStream& s) {
  return scene::ReadSection(s, kSectionTag, [&](ChunkHeader& chunk) -> std::uint32_t {
    if (chunk.HasTag(kPartListTag)) return s.ReadVersion(&chunk) ? ReadPartList(s, chunk) : framework::kErrChunkRead;
    // Unknown tags report success and are passed over, unlike in the part list, where a foreign
    // tag is an error.
    if (!chunk.HasTag(kScaleTag)) return 0;
    float scale[3];
    if (!scene::ReadFloatBody(s, chunk, scale, 3)) return framework::kErrChunkRead;
    SetScale(framework::CVect3(scale[0], scale[1], scale[2]));
    return 0;
  });
}

// One "MBON" per part in order; those beyond the model's parts are passed over.
std::uint32_t CCorvaneGFX::ReadPartList(CChunkStream& s, ChunkHeader& list) {
  std::uint32_t result = 0;
  CBoneGFX* part = GetFirstPart();
  const bool walked = s.ReadNestedChunks(list, [&](ChunkHeader& chunk) {
    // The callback cannot stop the walk, so after the first error the remaining chunks are ignored
    // and that error is kept.
    if (result != 0) return;
    if (!chunk.HasTag(kPartTag)) {
      result = framework::kErrWrongTag;
      return;
    }
    // The tag is checked before this, so a foreign chunk is an error even past the last part. With
    // 2 parts and 3 stored entries the third is skipped; with 1 entry the second part keeps its
    // loaded values.
    if (part == nullptr) return;
    result = s.ReadVersion(&chunk) ? ReadPartSettings(s, chunk, *part) : framework::kErrChunkRead;
    part = GetNextPart();
  });
  if (result != 0) return result;
  return walked ? 0 : framework::kErrChunkRead;
}

std::uint32_t CCorvaneGFX::ReadPartSettings(CChunkStream& s, ChunkHeader& chunk, CBoneGFX& part) {
  // These names carry this file's own tag values, so the shared ReadPartSetting serves both chunk
  // families.
  static constexpr PartSettingTags kTags{kPivotTag,    kColourTag,  kPlacementTag, kSilhouetteTag,
                                         kGeometryTag, kTextureTag, kPriorityTag};
  std::uint32_t result = 0;
  const bool walked = s.ReadNestedChunks(chunk, [&](ChunkHeader& setting) {
    if (result != 0) return;
    const std::int64_t read = ReadPartSetting(s, setting, part, kTags);
    if (read >= 0) {
      result = static_cast<std::uint32_t>(read);
    } else if (setting.HasTag(kQualityTag)) {
      float q[4];
      if (!scene::ReadFloatBody(s, setting, q, 4)) {
        result = framework::kErrChunkRead;
        return;
      }
      // Stored as quality2V, quality2U, quality0V, quality0U: the part takes the level between.
      part.SetQualityValues(q[1], q[0], q[3], q[2]);
      part.SetQuality(kMeanQuality);
      part.Draw();
    }
  });
  if (result != 0) return result;
  return walked ? 0 : framework::kErrChunkRead;
}
