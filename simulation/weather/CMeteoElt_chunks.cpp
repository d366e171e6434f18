// CMeteoElt: the zone's "ELTM" chunk with "EDAT" (size, wind, mode) and "ECOM" (drift and box).
#include "simulation/weather/CMeteoElt.h"
#include "engine3d/primitives/CPrimitiveBox.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/objects/ChunkSteps.h"
#include "simulation/weather/detail/WeatherChunks.h"

using framework::CChunkStream;
using framework::ChunkHeader;
using framework::CVect3;

namespace {

// Saves and loads a weather zone as one section with two parts, one for size and wind and one for
// drift. Writing stops at the first failure. Reading first restores the defaults, then hands each
// part to its own reader, which gathers the fields in locals and applies them through the setters
// only once the whole part was read within its bounds. Field order must stay the same on both
// sides.
constexpr char kZoneTag[] = "ELTM";
constexpr char kDataTag[] = "EDAT";
constexpr char kDriftTag[] = "ECOM";
constexpr std::uint16_t kZoneVersion = 1;
constexpr std::uint16_t kDataVersion = 2;
constexpr std::uint16_t kDriftVersion = 3;
// "EDAT" carries the drift offset from this version on; "ECOM" the box and period, then the age.
constexpr int kDataWithOffset = 2;
// A version 1 drift part holds only the on switch; version 2 adds box id and period, version 3 the
// age. Raising a written version needs a matching threshold here, or old files would be read past
// their end.
constexpr int kDriftWithBox = 2;
constexpr int kDriftWithAge = 3;

}  // namespace

std::uint32_t CMeteoElt::WriteChunk() {
  if (CObjBhv::WriteChunk() != 0) return framework::kErrChunkWrite;
  return framework::detail::WriteSection(*GetStream(), kZoneTag, kZoneVersion, [this] {
    const std::uint32_t data = WriteData();
    // The drift part is written only after the data part succeeded, and its result becomes the
    // section's.
    return data != 0 ? data : WriteDrift();
  });
}

std::uint32_t CMeteoElt::WriteData() {
  CChunkStream& s = *GetStream();
  return framework::detail::WriteSection(s, kDataTag, kDataVersion, [&] {
    s.WriteVect3(m_nominalSize);
    simulation::detail::WriteFloats(s, {m_weightFactor, m_baseSpeed, m_baseDirection, m_driftOffset, m_parameterB});
    s.WriteU16(static_cast<std::uint16_t>(m_mode));
    s.WriteU8(m_useDirection);
    s.WriteU8(m_useSpeed);
    return s.IsFailed() ? framework::kErrChunkWrite : 0u;
  });
}

std::uint32_t CMeteoElt::WriteDrift() {
  CChunkStream& s = *GetStream();
  CPrimitiveBox* box = ResolveBox();
  // The box needs its id before it is saved and before the section stores that id, because the id
  // is the only link back to it on loading.
  if (box != nullptr && box->GetId() == 0) box->SetId(CObjGDB::NewId());
  if (box != nullptr && box->Save() != 0) return framework::kErrChunkWrite;
  return framework::detail::WriteSection(s, kDriftTag, kDriftVersion, [&] {
    s.WriteU8(m_driftOn);
    // An id of 0 stands for no box, and the lookup never searches for it.
    s.WriteU32(box != nullptr ? static_cast<std::uint32_t>(box->GetId()) : 0u);
    simulation::detail::WriteFloats(s, {m_period, m_initialAge});
    return s.IsFailed() ? framework::kErrChunkWrite : 0u;
  });
}

std::uint32_t CMeteoElt::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) return framework::kErrChunkRead;
  OnInit(GetName().c_str(), GetFrame());
  // The reset must come before the section is read: a part missing from the file then leaves
  // defaults rather than values from an earlier load.
  Reset();
  return framework::detail::ReadSection(*GetStream(), kZoneTag, [this](ChunkHeader& child) { return ReadBody(child); });
}

std::uint32_t CMeteoElt::ReadBody(ChunkHeader& chunk) {
  if (chunk.HasTag(kDataTag)) return ReadData(chunk);
  if (chunk.HasTag(kDriftTag)) return ReadDrift(chunk);
  // Success for an unknown tag lets the section reader go on to the next part.
  return 0;
}

std::uint32_t CMeteoElt::ReadData(ChunkHeader& chunk) {
  CChunkStream& s = *GetStream();
  CVect3 size;
  float weightFactor = 0.0f;
  float speed = 0.0f;
  float direction = 0.0f;
  // Starts from the current offset, so a version 1 part, which has none, keeps it when the value
  // is set below.
  float offset = m_driftOffset;
  float parameterB = 0.0f;
  std::uint16_t mode = 0;
  std::uint8_t useDirection = 0;
  std::uint8_t useSpeed = 0;
  s.ReadVect3(&size);
  simulation::detail::ReadFloats(s, chunk, {&weightFactor, &speed, &direction});
  if (chunk.version >= kDataWithOffset) s.ReadF32(offset);
  s.ReadF32(parameterB);
  s.ReadU16(mode);
  s.ReadU8(useDirection);
  s.ReadU8(useSpeed);
  // Nothing has been stored yet, so a part cut short leaves the zone as it was.
  if (!simulation::detail::ReadWithin(s, chunk)) return framework::kErrChunkRead;
  // Going through the setters filters file values too: a size of -5 or a speed of 0 is refused and
  // the default from the reset stays.
  ApplySizeAndWind(size, weightFactor, speed, direction);
  SetDriftOffset(offset);
  SetParameterB(parameterB);
  SetMode(mode);
  m_useDirection = useDirection;
  m_useSpeed = useSpeed;
  return 0;
}

std::uint32_t CMeteoElt::ReadDrift(ChunkHeader& chunk) {
  CChunkStream& s = *GetStream();
  std::uint8_t on = 0;
  // Box, period and age start from the zone's own values, so older versions hand them back
  // unchanged.
  std::uint32_t boxId = m_boxId;
  float period = m_period;
  float age = m_initialAge;
  s.ReadU8(on);
  if (chunk.version >= kDriftWithBox) {
    s.ReadU32(boxId);
    s.ReadF32(period);
  }
  if (chunk.version >= kDriftWithAge) s.ReadF32(age);
  if (!simulation::detail::ReadWithin(s, chunk)) return framework::kErrChunkRead;
  SetDrift(on != 0, boxId, period, age);
  return 0;
}
