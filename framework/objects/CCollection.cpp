// CCollection: members by id and the collection's chunks.
#include "framework/objects/CCollection.h"

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/objects/ChunkSteps.h"

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

// Forwards membership calls to one id list and wraps that list's ids in chunks for the object's
// stream. Reading and writing both run the base class's chunk first, then a COLL section with the
// COLO section inside it. Loading leaves resolving to a separate ResolveMembers call.
constexpr char kDefaultName[] = "Collection";
constexpr char kSectionTag[] = "COLL";
constexpr char kMembersTag[] = "COLO";
constexpr std::uint16_t kVersion = 1;

}  // namespace

CCollection::CCollection() { SetName(kDefaultName); }

CCollection::~CCollection() { RemoveAll(); }

void CCollection::AddMember(CObjGDB* object) { m_members.Add(object); }

int CCollection::ResolveMembers() { return m_members.Resolve(); }

void CCollection::RemoveAll() { m_members.Clear(); }

std::uint32_t CCollection::ReadChunk() {
  if (CObjGDB::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::ReadSection(stream, kSectionTag, [&](ChunkHeader& child) {
    // A child with another tag gives 0 without touching the ids, so it does not fail the load;
    // only a COLO chunk whose ids cannot be read gives kErrChunkRead.
    return !child.HasTag(kMembersTag) || m_members.ReadIds(stream, child) ? 0u : framework::kErrChunkRead;
  });
}

std::uint32_t CCollection::WriteChunk() {
  if (CObjGDB::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kSectionTag, kVersion, [&] {
    return framework::detail::WriteSection(stream, kMembersTag, kVersion,
                                           [&] { return m_members.WriteIds(stream) ? 0u : framework::kErrChunkWrite; });
  });
}
