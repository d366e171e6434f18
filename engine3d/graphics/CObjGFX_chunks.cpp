// CObjGFX: the "GFX " chunk with the parts and the scale, and the object file.
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/scene/SceneChunks.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ClassIds.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/ApplicationLinks.h"

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

// Saves and loads a graphics object as its base chunk followed by one section that holds the parts
// and the scale as sub-chunks. Writing nests the sections through lambdas, and a nonzero code from
// an inner one ends the work. Reading is driven by tags, so the two sub-chunks may come in either
// order. Each part is stored as a class id and then its own chunk, which lets the reader create
// the right class before handing it the stream.
constexpr char kSectionTag[] = "GFX ";
constexpr char kPartsTag[] = "BONS";
constexpr char kScaleTag[] = "SGFX";
constexpr std::uint16_t kVersion = 1;
// The part count is stored in 16 bits.
constexpr int kMaxParts = 0xffff;
constexpr std::uint32_t kPartClass = framework::ClassIdOf("CBoneGFX");

}  // namespace

std::uint32_t CObjGFX::WriteFile() { return framework::detail::WriteRootChunk(*this, kSectionTag); }

std::uint32_t CObjGFX::WriteChunk() {
  // The base chunk goes first because ReadChunk reads it first; swapping the two on one side makes
  // files unreadable.
  if (CObjBhv::WriteChunk() != 0) return framework::kErrChunkWrite;
  CChunkStream& s = *GetStream();
  const std::uint32_t result = framework::detail::WriteSection(s, kSectionTag, kVersion, [&]() -> std::uint32_t {
    const std::uint32_t parts = framework::detail::WriteSection(s, kPartsTag, kVersion, [&] { return WriteParts(s); });
    if (parts != 0) return parts;
    const float scale[] = {m_scale.x, m_scale.y, m_scale.z};
    return scene::WriteFloatChunk(s, kScaleTag, scale, 3);
  });
  return result != 0 ? framework::kErrChunkWrite : 0;
}

std::uint32_t CObjGFX::WriteParts(CChunkStream& s) {
  // Without this test 65536 parts would be stored as count 0, and the reader would take the part
  // data for something else.
  if (m_parts.GetCount() > kMaxParts) return framework::kErrChunkWrite;
  s.WriteU16(static_cast<std::uint16_t>(m_parts.GetCount()));
  // The walk keeps its position in the object, so nothing called for a part may start another walk
  // over the same parts.
  for (CBoneGFX* part = GetFirstPart(); part != nullptr; part = GetNextPart()) {
    s.WriteU32(part->GetClassRecord()->classId);
    if (const std::uint32_t result = part->WriteChunkTo(&s)) return result;
  }
  return 0;
}

std::uint32_t CObjGFX::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) return framework::kErrChunkRead;
  CChunkStream& s = *GetStream();
  return scene::ReadSection(s, kSectionTag, [&](ChunkHeader& chunk) -> std::uint32_t {
    if (chunk.HasTag(kPartsTag)) return s.ReadVersion(&chunk) ? ReadParts(s) : framework::kErrChunkRead;
    // Other tags count as success, and a section without a scale leaves the current one as it is.
    if (!chunk.HasTag(kScaleTag)) return 0;
    float scale[3];
    if (!scene::ReadFloatBody(s, chunk, scale, 3)) return framework::kErrChunkRead;
    SetScale(framework::CVect3(scale[0], scale[1], scale[2]));
    return 0;
  });
}

std::uint32_t CObjGFX::ReadParts(CChunkStream& s) {
  std::uint16_t count = 0;
  if (!s.ReadU16(count)) return framework::kErrChunkRead;
  for (std::uint16_t i = 0; i < count; ++i) {
    // Parts added before a failing one stay in the object; the caller learns of the failure by the
    // code alone.
    if (const std::uint32_t result = ReadPart(s)) return result;
  }
  return 0;
}

// Only bone graphics parts may be parts: another class named in the file is refused before
// anything of it is built.
std::uint32_t CObjGFX::ReadPart(CChunkStream& s) {
  std::uint32_t classId = 0;
  if (!s.ReadU32(classId) || !framework::ClassIdIsKindOf(classId, kPartClass)) return framework::kErrChunkRead;
  CNod* made = nullptr;
  framework::CreateObjectById(classId, &made);
  // The holder takes over the creation reference and drops it on every way out, the failures
  // included.
  const NodRef<CNod> held = NodRef<CNod>::TakeOver(made);
  // The id was checked before creation; the object itself is checked too, as the cast below relies
  // on its class.
  if (!held || held->IsKindOf(kPartClass) == 0) return framework::kErrChunkRead;
  auto* part = static_cast<CBoneGFX*>(held.Get());
  if (part->ReadChunkFrom(&s) != 0) return framework::kErrChunkRead;
  AddPart(part);
  return 0;
}
