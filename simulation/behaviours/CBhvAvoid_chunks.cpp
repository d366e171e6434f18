// CBhvAvoid: the avoidance settings' chunks: the margin and the avoid set.
#include "simulation/behaviours/CBhvAvoid.h"

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/objects/ChunkSteps.h"

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

// The sail animation behaviour writes a section of the same tag with other nested chunks.
constexpr char kAvoidSectionTag[] = "BHVV";
constexpr char kMarginTag[] = "BHAD";
constexpr char kAvoidSetTag[] = "BHAL";
constexpr std::uint16_t kVersion = 1;

}  // namespace

// The base class's chunks lie before the section in the stream, so they must be read first, in the
// order WriteChunk puts them out. Both nested chunks are optional here: a section without one
// leaves that member as it was, and a nested tag that is neither of the two returns 0 and does not
// count as an error.
std::uint32_t CBhvAvoid::ReadChunk() {
  if (CBhv::ReadChunk() != 0) return framework::kErrChunkRead;
  CChunkStream& stream = *GetStream();
  return framework::detail::ReadSection(stream, kAvoidSectionTag, [&](ChunkHeader& child) -> std::uint32_t {
    if (child.HasTag(kMarginTag)) return stream.ReadF32(m_margin) ? 0 : framework::kErrChunkRead;
    if (child.HasTag(kAvoidSetTag)) return m_avoidSet.ReadChunkFrom(&stream) == 0 ? 0 : framework::kErrChunkRead;
    return 0;
  });
}

// Mirrors ReadChunk: base chunks, then one section holding the margin and the avoid set.
std::uint32_t CBhvAvoid::WriteChunk() {
  if (CBhv::WriteChunk() != 0) return framework::kErrChunkWrite;
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kAvoidSectionTag, kVersion, [&] {
    const std::uint32_t margin = framework::detail::WriteSection(
        stream, kMarginTag, kVersion, [&] { return stream.WriteF32(m_margin) ? 0u : framework::kErrChunkWrite; });
    // The avoid set is written only after the margin's section gave 0; otherwise the margin's
    // error code becomes the result of the whole section.
    return margin != 0 ? margin : framework::detail::WriteSection(stream, kAvoidSetTag, kVersion, [&] {
      // Must run before the write, so that WriteChunkTo works on the set as ResolveMembers leaves
      // it.
      m_avoidSet.ResolveMembers();
      return m_avoidSet.WriteChunkTo(&stream) == 0 ? 0u : framework::kErrChunkWrite;
    });
  });
}
