// SceneChunks: the chunk steps the frame, camera and light files share: a class section read to its
// end, sub-chunk bodies of floats bounded by their chunk, and their writing.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "framework/io/CChunkStream.h"

namespace scene {

// Reads the header and version of a class section; another tag gives kErrWrongTag (0x10010013).
// Each nested chunk is handed to readChild positioned after its header (version unread), until
// one returns an error, which comes back; the chunks after it are passed over. kErrChunkRead (0x10010012)
// (kErrChunkRead) when the stream fails. Whatever the result, a stream that has not failed is left
// at the section's end, so what follows it (a sibling frame's chunks) still reads.
std::uint32_t ReadSection(framework::CChunkStream& stream, const char* tag,
                          const std::function<std::uint32_t(framework::ChunkHeader&)>& readChild);

// The most floats one read takes (a frame's direction and up).
inline constexpr int kMaxFloatsRead = 6;

// Reads n (at most kMaxFloatsRead) little-endian floats into out. False, with out untouched, when
// the stream fails or the values do not all lie inside the chunk.
[[nodiscard]] bool ReadFloats(framework::CChunkStream& stream, const framework::ChunkHeader& chunk, float* out, int n);
// ReadFloats after the sub-chunk's u16 version.
[[nodiscard]] bool ReadFloatBody(framework::CChunkStream& stream, framework::ChunkHeader& chunk, float* out, int n);

// True when `bytes` more bytes lie between the stream's position and the chunk's end.
bool FitsInChunk(const framework::CChunkStream& stream, const framework::ChunkHeader& chunk, std::uint32_t bytes);

// One sub-chunk of a section of float settings, as read: its tag, how many floats it holds and
// what to do with them once all are read.
struct FloatReader {
  const char* tag;
  int count;
  std::function<void(const float* values)> apply;
};

// One sub-chunk of a section of float settings, as written.
struct FloatChunk {
  const char* tag;
  std::vector<float> values;
};

// Reads the sub-chunk (version unread) with the reader of its tag and applies its floats: 0, or
// 0x10010012 when they are cut short; null when no reader has its tag (nothing read).
std::optional<std::uint32_t> ReadFloatReaders(framework::CChunkStream& stream, framework::ChunkHeader& chunk,
                                              std::span<const FloatReader> readers);

// ReadSection over sub-chunks of floats: each known tag is read (version, then its floats) and
// applied; unknown tags are passed over; one cut short gives kErrChunkRead (0x10010012).
std::uint32_t ReadFloatSection(framework::CChunkStream& stream, const char* tag, std::span<const FloatReader> readers);

// Writes a section (tag, version 1) of float sub-chunks in the order given. 0, or kErrChunkWrite (0x10010011)
// when the stream fails.
[[nodiscard]] std::uint32_t WriteFloatSection(framework::CChunkStream& stream, const char* tag,
                                              std::initializer_list<FloatChunk> chunks);

// Writes a sub-chunk: tag, u16 version 1, the n floats. 0, or kErrChunkWrite (0x10010011) when the
// stream fails.
[[nodiscard]] std::uint32_t WriteFloatChunk(framework::CChunkStream& stream, const char* tag, const float* values,
                                            int n);

}  // namespace scene
