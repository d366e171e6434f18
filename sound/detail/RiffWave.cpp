// RIFF WAVE layout parsing with every size checked against the bytes really there.
#include "sound/detail/RiffWave.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/bytes/ByteReader.h"

namespace sound::detail {

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kMinFormatSize = 16;

bool HasTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

struct Chunk {
  size_t bodyOffset;
  size_t bodySize;
};

// Finds the first chunk with `tag` in [from, end), skipping others (padded to even sizes).
// A found chunk whose size runs past `end` is refused rather than cut.
std::optional<Chunk> FindChunk(std::span<const uint8_t> file, size_t from, size_t end, const char* tag) {
  size_t at = from;
  while (at <= end && end - at >= kHeaderSize) {
    const size_t size = platform::ByteReader(file.subspan(at + 4, 4)).U32();
    const size_t body = at + kHeaderSize;
    if (HasTag(file.data() + at, tag)) {
      if (size > end - body) return std::nullopt;
      return Chunk{body, size};
    }
    if (size > end - body) return std::nullopt;
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

bool DescribesSound(const WaveFormatFields& f) {
  if (f.channels == 0 || f.samplesPerSec == 0) return false;
  if (f.formatTag == kWaveFormatPcm) {
    return (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.blockAlign == f.channels * (f.bitsPerSample / 8);
  }
  return f.blockAlign != 0;
}

}  // namespace

std::optional<RiffWave> ParseRiffWave(std::span<const uint8_t> file) {
  if (file.size() > kMaxWaveFileBytes) return std::nullopt;
  if (file.size() < 12 || !HasTag(file.data(), "RIFF") || !HasTag(file.data() + 8, "WAVE")) {
    return std::nullopt;
  }
  // Many writers get the RIFF size wrong; the file's real end bounds every chunk.
  const size_t riffEnd =
      std::min<size_t>(file.size(), kHeaderSize + size_t{platform::ByteReader(file.subspan(4, 4)).U32()});
  const auto fmt = FindChunk(file, 12, riffEnd, "fmt ");
  if (!fmt || fmt->bodySize < kMinFormatSize || fmt->bodySize > CWaveFormat::kBufferSize) {
    return std::nullopt;
  }
  RiffWave result;
  std::memcpy(result.format.Buffer().data(), file.data() + fmt->bodyOffset, fmt->bodySize);
  result.format.SetValidMask(CWaveFormat::kAllValid);
  if (!DescribesSound(result.format.Fields())) return std::nullopt;
  const size_t afterFmt = fmt->bodyOffset + fmt->bodySize + (fmt->bodySize & 1);
  const auto data = FindChunk(file, std::min(afterFmt, riffEnd), riffEnd, "data");
  if (!data) return std::nullopt;
  result.dataOffset = static_cast<uint32_t>(data->bodyOffset);
  result.dataSize = static_cast<uint32_t>(data->bodySize);
  return result;
}

}  // namespace sound::detail
