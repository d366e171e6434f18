// PartChunks: writing and reading the part settings' sub-chunks.
#include "engine3d/graphics/detail/PartChunks.h"

#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/SceneChunks.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/objects/ChunkSteps.h"

namespace graphics::detail {
namespace {

// Stores each setting of a graphics part in a versioned sub-chunk of its own and applies such
// sub-chunks to a part again. The writers wrap a small fixed body in a section; the body readers
// take the version, check that the body lies inside the chunk, and then read it. ReadPartSetting
// ties the readers together by comparing the chunk's tag with a table from the caller, so one
// routine serves several sets of tags.
constexpr std::uint16_t kVersion = 1;

// The version is read first, so the stream stands at the body when its size is checked. The
// callers read on only after true, which keeps a short chunk from eating into the data behind it.
bool BodyFits(framework::CChunkStream& s, framework::ChunkHeader& chunk, std::uint32_t bytes) {
  return s.ReadVersion(&chunk) && scene::FitsInChunk(s, chunk, bytes);
}

}  // namespace

std::uint32_t WriteFloats(framework::CChunkStream& s, const char* tag, std::initializer_list<float> values) {
  return scene::WriteFloatChunk(s, tag, values.begin(), static_cast<int>(values.size()));
}

std::uint32_t WriteU16Chunk(framework::CChunkStream& s, const char* tag, std::uint16_t value) {
  return framework::detail::WriteSection(s, tag, kVersion, [&]() -> std::uint32_t {
    s.WriteU16(value);
    return 0;
  });
}

std::uint32_t WriteU32Chunk(framework::CChunkStream& s, const char* tag, std::uint32_t value) {
  return framework::detail::WriteSection(s, tag, kVersion, [&]() -> std::uint32_t {
    s.WriteU32(value);
    return 0;
  });
}

std::uint32_t WriteGeometry(framework::CChunkStream& s, const char* tag, const CBoneMesh& mesh) {
  // Two bytes, the size ReadGeometryBody asks for; a change here needs the same change there.
  return framework::detail::WriteSection(s, tag, kVersion, [&]() -> std::uint32_t {
    s.WriteU8(mesh.IsTwoSided() ? 1 : 0);
    s.WriteU8(mesh.GetFlipNormals() ? 1 : 0);
    return 0;
  });
}

std::uint32_t WriteTextureReference(CObjGDB& writer, framework::CChunkStream& s, const char* tag, CTexRAM& texture) {
  const std::uint32_t result = framework::detail::WriteSection(s, tag, kVersion, [&]() -> std::uint32_t {
    return writer.WriteObjectRef(&texture) ? 0 : framework::kErrChunkWrite;
  });
  // The reference's section is finished before the texture saves itself, and a failed reference
  // means the texture is not saved at all.
  return result != 0 || texture.Save() != 0 ? framework::kErrChunkWrite : 0;
}

bool ReadU16Body(framework::CChunkStream& s, framework::ChunkHeader& chunk, std::uint16_t& value) {
  return BodyFits(s, chunk, 2) && s.ReadU16(value);
}

bool ReadU32Body(framework::CChunkStream& s, framework::ChunkHeader& chunk, std::uint32_t& value) {
  return BodyFits(s, chunk, 4) && s.ReadU32(value);
}

bool ReadGeometryBody(framework::CChunkStream& s, framework::ChunkHeader& chunk, bool& twoSided, bool& flip) {
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  if (!BodyFits(s, chunk, 2) || !s.ReadU8(first) || !s.ReadU8(second)) return false;
  // Set only after both bytes were read, so a failure leaves the caller's values alone. Any
  // nonzero byte counts as true: 2 reads as true although the writer stores 1.
  twoSided = first != 0;
  flip = second != 0;
  return true;
}

// The signed 64-bit result keeps -1 apart from every 32-bit code: even 0xffffffff would come back
// as 4294967295, not -1.
std::int64_t ReadPartSetting(framework::CChunkStream& s, framework::ChunkHeader& chunk, CBoneGFX& part,
                             const PartSettingTags& tags) {
  // Each row gives a tag, the number of floats and what to do with them. The number must cover the
  // highest index its lambda uses. The lambdas hold the part by reference and live no longer than
  // this call.
  const scene::FloatReader floats[] = {
      {tags.pivot, 3, [&part](const float* v) { part.SetPosition(framework::CVect3(v[0], v[1], v[2])); }},
      {tags.colour, 4, [&part](const float* v) { part.SetColour(v[0], v[1], v[2], v[3]); }},
      {tags.placement, 4,
       [&part](const float* v) {
         part.SetMeshPlacement({v[0], v[1], v[2], v[3]});
       }},
      {tags.silhouette, 1, [&part](const float* v) { part.SetMeshSilhouette(v[0]); }}};
  // An empty result means that none of the float tags matched, and the search goes on below; a
  // result of 0 or an error ends it here.
  if (const std::optional<std::uint32_t> read = scene::ReadFloatReaders(s, chunk, floats)) return *read;
  if (chunk.HasTag(tags.geometry)) {
    bool twoSided = false;
    bool flip = false;
    if (!ReadGeometryBody(s, chunk, twoSided, flip)) return framework::kErrChunkRead;
    part.SetMeshGeometry(twoSided, flip);
    return 0;
  }
  if (chunk.HasTag(tags.texture)) {
    std::uint32_t id = 0;
    // The id is stored unsigned and passed on with the same bits as a signed number; the part's
    // own result code becomes the answer.
    return ReadU32Body(s, chunk, id) ? part.SetTextureById(static_cast<std::int32_t>(id)) : framework::kErrChunkRead;
  }
  if (chunk.HasTag(tags.priority)) {
    std::uint16_t priority = 0;
    if (!ReadU16Body(s, chunk, priority)) return framework::kErrChunkRead;
    part.SetStoredPriority(priority);
    return 0;
  }
  return -1;
}

}  // namespace graphics::detail
