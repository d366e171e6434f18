// WaveImage: a WAVE file's sound as the reader hands it on: its format block and its PCM bytes, with coded
// formats (ADPCM, GSM 6.10) already decoded to 16-bit PCM.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sound/CWaveFormat.h"

namespace sound::detail {

struct WaveImage {
  CWaveFormat format;         // PCM, 8 or 16 bits
  std::vector<uint8_t> data;  // the sample bytes
  uint32_t dataOffset = 0;    // file offset of the "data" chunk's body (0 for decoded sound)
};

// Parses a whole WAVE file held in memory (see ParseRiffWave for what is refused); a coded
// format is decoded, and refused when it cannot be.
std::optional<WaveImage> ParseWaveImage(std::span<const uint8_t> file);

// Reads the file at `path` (a game path: '\' separators, any case) and parses it. Nullopt when no
// regular file is there, it is larger than kMaxWaveFileBytes (known before any byte is read), it
// cannot be read, or it is refused.
std::optional<WaveImage> LoadWaveImage(const std::string& path);

}  // namespace sound::detail
