// CPointValue: the point's box and its "PTVA" chunk.
#include "simulation/polars/CPointValue.h"

#include <cmath>

#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "simulation/detail/DataSection.h"

// Stores one point as three floats in a data section nested in the point's own section. The shared
// section helpers do the framing and call back the lambdas here, which move only the vector itself
// and report failure by result code.
DEFINE_CLASS_RECORD(CPointValue, CObjGDB)

using framework::CVect3;

namespace {

constexpr char kSectionTag[] = "PTVA";
constexpr char kDataTag[] = "DPTV";
constexpr float kBoxHalfSide = 5.0f;

}  // namespace

// A cube of side 10 centred on the value: (2, 1, 0) gives (-3, -4, -5) to (7, 6, 5).
void CPointValue::GetBoundingBox(CVect3* min, CVect3* max) const {
  const CVect3 half(kBoxHalfSide, kBoxHalfSide, kBoxHalfSide);
  *min = m_value - half;
  *max = m_value + half;
}

std::uint32_t CPointValue::ReadChunk() {
  framework::CChunkStream& stream = *GetStream();
  return simulation::detail::ReadDataSection(stream, kSectionTag, kDataTag,
                                             [&](framework::ChunkHeader&) -> std::uint32_t {
                                               CVect3 value;
                                               // The read is tested first, so a short read is
                                               // refused before its components are looked at. NaN
                                               // and infinities are refused too, and m_value then
                                               // keeps its former value.
                                               if (!stream.ReadVect3(&value) || !std::isfinite(value.x) ||
                                                   !std::isfinite(value.y) || !std::isfinite(value.z)) {
                                                 return framework::kErrChunkRead;
                                               }
                                               m_value = value;
                                               return 0;
                                             });
}

std::uint32_t CPointValue::WriteChunk() {
  framework::CChunkStream& stream = *GetStream();
  return simulation::detail::WriteDataSection(stream, kSectionTag, kDataTag, [&]() -> std::uint32_t {
    return stream.WriteVect3(m_value) ? 0 : framework::kErrChunkWrite;
  });
}
