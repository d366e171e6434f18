// CBhvAssiette: the chunk "BHVA" with "BADA" and "BACX".
#include <cmath>

#include "framework/io/StreamResultCodes.h"
#include "simulation/detail/BehaviourSection.h"
#include "simulation/sea/CBhvAssiette.h"

using simulation::detail::ReadFloats;
using simulation::detail::WriteFloats;
using simulation::detail::WriteSubChunk;

namespace {

constexpr char kSectionTag[] = "BHVA";
constexpr char kDataTag[] = "BADA";
constexpr char kSnapshotTag[] = "BACX";
constexpr std::uint16_t kDataVersion = 3;
constexpr std::uint16_t kSnapshotVersion = 1;
// "BADA" carries the heave offset from this version, the length and reserved1 from the next.
constexpr std::int16_t kHeaveOffsetVersion = 2;
constexpr std::int16_t kLengthVersion = 3;

}  // namespace

std::uint32_t CBhvAssiette::ReadChunk() {
  return simulation::detail::ReadBehaviourSection(*this, kSectionTag,
                                                  [this](framework::ChunkHeader& chunk) { return ReadSubChunk(chunk); });
}

std::uint32_t CBhvAssiette::ReadSubChunk(framework::ChunkHeader& chunk) {
  framework::CChunkStream& s = *GetStream();
  if (chunk.HasTag(kSnapshotTag)) {
    if (!s.ReadVect3(&m_savedPosition) || !s.ReadVect3(&m_savedAngles)) {
      return framework::kErrChunkRead;
    }
    if (GetHost() != nullptr && (m_target != nullptr || (m_target = ResolveTarget()) != nullptr)) {
      PutSnapshotOnTarget();
    }
    return 0;
  }
  if (!chunk.HasTag(kDataTag)) {
    return 0;
  }
  float length = m_length;
  bool read = ReadFloats(s, {&drift, &m_reserved2, &pitchRate, &heaveRate});
  if (read && chunk.version >= kHeaveOffsetVersion) {
    read = ReadFloats(s, {&heaveOffset});
  }
  if (read && chunk.version >= kLengthVersion) {
    read = ReadFloats(s, {&length, &m_reserved1});
  }
  read = read && ReadFloats(s, {&m_reserved4, &m_reserved3, &m_reserved5, &m_reserved6}) && s.ReadU8(always);
  // A hull of no length would put every sample on one point and divide by a zero variance.
  if (!read || !std::isfinite(length) || length <= 0.0f) {
    return framework::kErrChunkRead;
  }
  if (chunk.version >= kLengthVersion) {
    SetLength(length);
  }
  return 0;
}

std::uint32_t CBhvAssiette::WriteChunk() {
  return simulation::detail::WriteBehaviourSection(*this, kSectionTag, [this] { return WriteSubChunks(); });
}

std::uint32_t CBhvAssiette::WriteSubChunks() {
  framework::CChunkStream& s = *GetStream();
  const auto data = [&] {
    return WriteFloats(s, {drift, m_reserved2, pitchRate, heaveRate, heaveOffset, m_length, m_reserved1, m_reserved4,
                           m_reserved3, m_reserved5, m_reserved6}) &&
           s.WriteU8(always != 0 ? 1 : 0);
  };
  const auto snapshot = [&] { return s.WriteVect3(m_savedPosition) && s.WriteVect3(m_savedAngles); };
  if (WriteSubChunk(s, kDataTag, kDataVersion, data) != 0 ||
      WriteSubChunk(s, kSnapshotTag, kSnapshotVersion, snapshot) != 0) {
    return framework::kErrChunkWrite;
  }
  return 0;
}
