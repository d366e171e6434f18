// WeatherChunks: the field steps the weather objects' chunk readers and writers share: a
// sub-chunk's fields read in order without passing its end, and floats written in order.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "framework/io/CChunkStream.h"

namespace simulation::detail {

// True when the reads so far neither failed nor passed the end of `chunk`.
inline bool ReadWithin(const framework::CChunkStream& stream, const framework::ChunkHeader& chunk) {
  return !stream.IsFailed() && stream.GetPosition() <= chunk.end;
}

// Reads the floats in order; false when the stream fails or they pass the end of `chunk`.
inline bool ReadFloats(framework::CChunkStream& stream, const framework::ChunkHeader& chunk,
                       std::initializer_list<float*> out) {
  for (float* value : out) stream.ReadF32(*value);
  return ReadWithin(stream, chunk);
}

// Writes the floats in order; false when the stream has failed.
inline bool WriteFloats(framework::CChunkStream& stream, std::initializer_list<float> values) {
  for (const float value : values) stream.WriteF32(value);
  return !stream.IsFailed();
}

}  // namespace simulation::detail
