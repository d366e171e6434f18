// SceneChunks: section walk, bounded float bodies and float sub-chunks of the scene files.
#include "engine3d/scene/SceneChunks.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "framework/io/StreamResultCodes.h"
#include "framework/objects/ChunkSteps.h"

namespace scene {

namespace {

// Reads and writes sections whose children are small chunks of floats. ReadFloatSection walks a
// section through ReadSection and hands each child to ReadFloatReaders, which picks a reader by
// tag and fetches the body with ReadFloatBody and ReadFloats. WriteFloatSection goes the other
// way, with one WriteFloatChunk per entry. Results travel as codes, 0 for success, and in
// ReadSection a failed stream overrides whatever code a child gave.
constexpr std::uint16_t kSubChunkVersion = 1;
constexpr std::uint32_t kFloatBytes = 4;

}  // namespace

std::uint32_t ReadSection(framework::CChunkStream& stream, const char* tag,
                          const std::function<std::uint32_t(framework::ChunkHeader&)>& readChild) {
  framework::ChunkHeader section;
  if (!framework::detail::ReadHeaderAndVersion(stream, section)) {
    return framework::kErrChunkRead;
  }
  std::uint32_t result = section.HasTag(tag) ? 0 : framework::kErrWrongTag;
  if (result == 0) {
    stream.ReadNestedChunks(section, [&](framework::ChunkHeader& child) {
      // The callback cannot stop the walk, so after the first error the remaining children are
      // visited without being read and that first code is kept.
      if (result == 0) {
        result = readChild(child);
      }
    });
  }
  stream.EndReadChunk(&section);
  return stream.IsFailed() ? framework::kErrChunkRead : result;
}

bool FitsInChunk(const framework::CChunkStream& stream, const framework::ChunkHeader& chunk, std::uint32_t bytes) {
  // The sum is made in 64 bits so that a large position cannot wrap round and seem to fit. From
  // position 100 with the end at 124, six floats (24 bytes) just fit.
  return static_cast<std::uint64_t>(stream.GetPosition()) + bytes <= chunk.end;
}

bool ReadFloats(framework::CChunkStream& stream, const framework::ChunkHeader& chunk, float* out, int n) {
  assert(n >= 0 && n <= kMaxFloatsRead);
  if (!FitsInChunk(stream, chunk, kFloatBytes * static_cast<std::uint32_t>(n))) {
    return false;
  }
  // Values land here first, because a stream that fails partway must leave out untouched.
  std::array<float, kMaxFloatsRead> values{};
  for (int i = 0; i < n; ++i) {
    stream.ReadF32(values[static_cast<std::size_t>(i)]);
  }
  if (stream.IsFailed()) {
    return false;
  }
  std::copy_n(values.begin(), n, out);
  return true;
}

bool ReadFloatBody(framework::CChunkStream& stream, framework::ChunkHeader& chunk, float* out, int n) {
  return stream.ReadVersion(&chunk) && ReadFloats(stream, chunk, out, n);
}

std::uint32_t WriteFloatChunk(framework::CChunkStream& stream, const char* tag, const float* values, int n) {
  return framework::detail::WriteSection(stream, tag, kSubChunkVersion, [&]() -> std::uint32_t {
    for (int i = 0; i < n; ++i) {
      stream.WriteF32(values[i]);
    }
    return 0;
  });
}

std::optional<std::uint32_t> ReadFloatReaders(framework::CChunkStream& stream, framework::ChunkHeader& chunk,
                                              std::span<const FloatReader> readers) {
  for (const FloatReader& reader : readers) {
    if (!chunk.HasTag(reader.tag)) {
      continue;
    }
    float values[kMaxFloatsRead];
    // The count must not exceed the kMaxFloatsRead slots of values; ReadFloats asserts this.
    if (!ReadFloatBody(stream, chunk, values, reader.count)) {
      return framework::kErrChunkRead;
    }
    // The array ends with this call, so apply has to copy what it wants to keep.
    reader.apply(values);
    return 0;
  }
  return std::nullopt;
}

std::uint32_t ReadFloatSection(framework::CChunkStream& stream, const char* tag, std::span<const FloatReader> readers) {
  return ReadSection(stream, tag, [&](framework::ChunkHeader& chunk) -> std::uint32_t {
    return ReadFloatReaders(stream, chunk, readers).value_or(0);
  });
}

std::uint32_t WriteFloatSection(framework::CChunkStream& stream, const char* tag,
                                std::initializer_list<FloatChunk> chunks) {
  return framework::detail::WriteSection(stream, tag, kSubChunkVersion, [&]() -> std::uint32_t {
    for (const FloatChunk& chunk : chunks) {
      const std::uint32_t result =
          WriteFloatChunk(stream, chunk.tag, chunk.values.data(), static_cast<int>(chunk.values.size()));
      if (result != 0) {
        return result;
      }
    }
    return 0;
  });
}

}  // namespace scene
