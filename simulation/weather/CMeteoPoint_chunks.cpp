// CMeteoPoint: the point's "PTME" chunk with "PTMD" (strength, falloff, direction, sector).
#include "simulation/weather/CMeteoPoint.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/objects/ChunkSteps.h"
#include "simulation/weather/detail/WeatherChunks.h"

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

constexpr char kPointTag[] = "PTME";
constexpr char kDataTag[] = "PTMD";
constexpr std::uint16_t kPointVersion = 1;
constexpr std::uint16_t kDataVersion = 2;
// "PTMD" carries the falloff from this version on.
constexpr int kDataWithFalloff = 2;

}  // namespace

// The sector limits go out raw, because ReadBody derives the wrapped start and the raised end
// again through the setters. The order of the values must match the order in which ReadBody takes
// them.
std::uint32_t CMeteoPoint::WriteChunk() {
  if (CObjBhv::WriteChunk() != 0) return framework::kErrChunkWrite;
  CChunkStream& s = *GetStream();
  return framework::detail::WriteSection(s, kPointTag, kPointVersion, [&] {
    return framework::detail::WriteSection(s, kDataTag, kDataVersion, [&] {
      simulation::detail::WriteFloats(s, {m_strength, m_exponent, m_coreSize, m_falloff, m_direction});
      s.WriteU8(m_sectorOn);
      simulation::detail::WriteFloats(s, {m_sectorStartRaw, m_sectorEndRaw});
      return s.IsFailed() ? framework::kErrChunkWrite : 0u;
    });
  });
}

std::uint32_t CMeteoPoint::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) return framework::kErrChunkRead;
  CObjQRN::OnInit(GetName().c_str(), GetFrame());
  // Has to precede the section: ReadBody falls back on the present falloff for data before version
  // 2, and a value that a setter refuses leaves the default in place.
  Reset();
  return framework::detail::ReadSection(*GetStream(), kPointTag,
                                        [this](ChunkHeader& child) { return ReadBody(child); });
}

std::uint32_t CMeteoPoint::ReadBody(ChunkHeader& chunk) {
  // Other sub-chunks count as success, so they do not end the read with an error.
  if (!chunk.HasTag(kDataTag)) return 0;
  CChunkStream& s = *GetStream();
  float strength = 0.0f, exponent = 0.0f, core = 0.0f, falloff = m_falloff, direction = 0.0f;
  float sectorStart = 0.0f, sectorEnd = 0.0f;
  std::uint8_t sectorOn = 0;
  simulation::detail::ReadFloats(s, chunk, {&strength, &exponent, &core});
  if (chunk.version >= kDataWithFalloff) s.ReadF32(falloff);
  s.ReadF32(direction);
  s.ReadU8(sectorOn);
  // Only this last read is tested. Until here the values sit in locals, so a cut chunk changes
  // none of the point's fields.
  if (!simulation::detail::ReadFloats(s, chunk, {&sectorStart, &sectorEnd})) return framework::kErrChunkRead;
  SetStrength(strength);
  SetExponent(exponent);
  SetCoreSize(core);
  SetFalloff(falloff);
  SetDirection(direction);
  m_sectorOn = sectorOn;
  // The start goes first, since SetSectorEnd raises the end against it: start 6 and end 1 give an
  // end of about 7.28.
  SetSectorStart(sectorStart);
  SetSectorEnd(sectorEnd);
  return 0;
}
