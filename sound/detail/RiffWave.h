// RiffWave: the RIFF WAVE file layout: where a file's format block and sample data lie.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "sound/CWaveFormat.h"

namespace sound::detail {

// The largest WAVE file the library takes, from a scene or from a peer: its offsets and sizes are
// 32-bit signed, as in the file format's readers.
inline constexpr uint64_t kMaxWaveFileBytes = INT32_MAX;

struct RiffWave {
  CWaveFormat format;       // the "fmt " chunk, valid, zero-filled past the chunk's size
  uint32_t dataOffset = 0;  // file offset of the first byte of the "data" chunk's body
  uint32_t dataSize = 0;    // bytes of sample data, all inside the file
};

// Parses a RIFF WAVE file held in memory, as the multimedia file functions walk it: the file's
// RIFF chunk of form "WAVE", its first "fmt " chunk, and the first "data" chunk after it.
// Chunks are word-aligned. Returns nullopt when there are more than kMaxWaveFileBytes bytes, they
// are not RIFF "WAVE", a chunk is missing, the size of "fmt " or "data" runs past the end of the
// file, the "fmt " chunk is shorter than 16 bytes or longer than CWaveFormat::kBufferSize, or the
// format cannot describe sound (no channels or rate, PCM other than 8/16-bit or with a block
// alignment other than a frame's size, a coded format without a block size).
std::optional<RiffWave> ParseRiffWave(std::span<const uint8_t> file);

}  // namespace sound::detail
