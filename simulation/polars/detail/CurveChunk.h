// CurveChunk: the curve chunk "CRBE" that both the general and the polar curves write.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/io/CChunkStream.h"
#include "framework/nod/NodRef.h"

class CPointValue;

namespace simulation::detail {

// "CRBE" holding "DCRB": the key value, the point count (u16) and per point the class id of
// CPointValue (u32, ignored when read) and its "PTVA" chunk. Reading fills keyValue and points
// (replaced) only when the whole chunk read; 0x10010013 for another tag, 0x10010012 when the
// stream or a point fails or the key value is not finite. Writing 0x10010011; a list of more than 65535 points cannot be stored.
std::uint32_t ReadCurveChunk(framework::CChunkStream& stream, float* keyValue,
                             std::vector<NodRef<CPointValue>>& points);
std::uint32_t WriteCurveChunk(framework::CChunkStream& stream, float keyValue,
                              const std::vector<NodRef<CPointValue>>& points);

}  // namespace simulation::detail
