// WaveDecoder: decoding of compressed WAVE files (IMA and Microsoft ADPCM, GSM 6.10, and whatever else the
// codec library reads) from memory into 16-bit PCM.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::audio {

struct DecodedSound {
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  std::vector<int16_t> samples;  // interleaved, channels x frames
};

// Decodes a whole WAVE file held in `fileBytes`. Returns nullopt when the bytes are not a
// readable sound file, have other than 1 or 2 channels, or claim more frames than such a file can
// hold (no allocation follows a header's word alone).
std::optional<DecodedSound> DecodeWave(std::span<const uint8_t> fileBytes);

}  // namespace platform::audio
