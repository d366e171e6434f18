// CBhvCollision: the collision settings' chunks and the object file.
#include "simulation/collision/CBhvCollision.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/objects/ChunkSteps.h"

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

// Saves and restores the collision settings as nested chunks. ReadFile and WriteFile wrap the
// object in its root chunk, while ReadChunk and WriteChunk handle the plain behaviour's data first
// and then a section holding the settings. Both sides must keep the same order of chunks and
// fields.
constexpr char kRootTag[] = "BHCO";
constexpr char kSectionTag[] = "SBCO";
constexpr char kSettingsTag[] = "BCOD";
constexpr std::uint16_t kVersion = 1;
// The reader decides by this number whether a kind follows, so it must not drop below 2 while
// WriteChunk writes one.
constexpr std::uint16_t kSettingsVersion = 2;
// Settings of this version and later carry the kind after the wreck speed.
constexpr std::int16_t kFirstVersionWithKind = 2;

}  // namespace

std::uint32_t CBhvCollision::ReadFile() { return framework::detail::ReadRootChunk(*this, kRootTag); }

std::uint32_t CBhvCollision::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CBhvCollision::ReadChunk() {
  if (CBhv::ReadChunk() != 0) return framework::kErrChunkRead;
  CChunkStream& stream = *GetStream();
  return framework::detail::ReadSection(stream, kSectionTag, [&](ChunkHeader& child) -> std::uint32_t {
    if (child.HasTag(kSettingsTag)) {
      stream.ReadF32(m_wreckSpeed);
      std::uint16_t kind = 0;
      // Version 1 settings, or a kind that cannot be read, leave m_kind as it was.
      if (child.version >= kFirstVersionWithKind && stream.ReadU16(kind)) m_kind = kind;
    }
    return stream.IsFailed() ? framework::kErrChunkRead : 0;
  });
}

std::uint32_t CBhvCollision::WriteChunk() {
  if (CBhv::WriteChunk() != 0) return framework::kErrChunkWrite;
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kSectionTag, kVersion, [&] {
    return framework::detail::WriteSection(stream, kSettingsTag, kSettingsVersion, [&] {
      stream.WriteF32(m_wreckSpeed);
      // The kind is stored in 16 bits, so only values from 0 to 65535 come back unchanged.
      return stream.WriteU16(static_cast<std::uint16_t>(m_kind)) ? 0u : framework::kErrChunkWrite;
    });
  });
}
