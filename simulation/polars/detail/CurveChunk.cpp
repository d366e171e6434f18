// CurveChunk: reading and writing the curve chunk.
#include "simulation/polars/detail/CurveChunk.h"

#include <cmath>

#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "simulation/detail/DataSection.h"
#include "simulation/polars/CPointValue.h"

namespace simulation::detail {

namespace {

constexpr char kCurveTag[] = "CRBE";
constexpr char kCurveDataTag[] = "DCRB";
constexpr std::uint32_t kMaxStoredCount = 0xFFFF;

}  // namespace

std::uint32_t ReadCurveChunk(framework::CChunkStream& stream, float* keyValue,
                             std::vector<NodRef<CPointValue>>& points) {
  return ReadDataSection(stream, kCurveTag, kCurveDataTag, [&](framework::ChunkHeader&) -> std::uint32_t {
    float key = 0.0f;
    std::uint16_t count = 0;
    if (!stream.ReadF32(key) || !std::isfinite(key) || !stream.ReadU16(count)) {
      return framework::kErrChunkRead;
    }
    std::vector<NodRef<CPointValue>> read;
    for (std::uint16_t i = 0; i < count; ++i) {
      std::uint32_t classId = 0;
      NodRef<CPointValue> point = NodRef<CPointValue>::Adopt(new CPointValue());
      if (!stream.ReadU32(classId) || point->ReadChunkFrom(&stream) != 0) {
        return framework::kErrChunkRead;
      }
      read.push_back(std::move(point));
    }
    *keyValue = key;
    points = std::move(read);
    return 0;
  });
}

std::uint32_t WriteCurveChunk(framework::CChunkStream& stream, float keyValue,
                              const std::vector<NodRef<CPointValue>>& points) {
  if (points.size() > kMaxStoredCount) {
    return framework::kErrChunkWrite;
  }
  return WriteDataSection(stream, kCurveTag, kCurveDataTag, [&]() -> std::uint32_t {
    stream.WriteF32(keyValue);
    stream.WriteU16(static_cast<std::uint16_t>(points.size()));
    for (const NodRef<CPointValue>& point : points) {
      stream.WriteU32(CPointValue::ClassRecord()->classId);
      if (point->WriteChunkTo(&stream) != 0) {
        return framework::kErrChunkWrite;
      }
    }
    return stream.IsFailed() ? framework::kErrChunkWrite : 0u;
  });
}

}  // namespace simulation::detail
