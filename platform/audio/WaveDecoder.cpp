// Compressed WAVE decoding through libsndfile's virtual I/O over a memory span.
#include "platform/audio/WaveDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace platform::audio {

namespace {

// A read-only cursor over the caller's bytes, handed to libsndfile as its "file".
struct MemoryFile {
  std::span<const uint8_t> bytes;
  sf_count_t position = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(file->bytes.size());
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  if (whence == SEEK_END) base = size;
  const sf_count_t target = base + offset;
  if (target < 0 || target > size) return -1;
  file->position = target;
  return target;
}

sf_count_t Read(void* destination, sf_count_t count, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(file->bytes.size());
  const sf_count_t n = std::clamp<sf_count_t>(std::min(count, size - file->position), 0, size);
  if (n > 0) std::memcpy(destination, file->bytes.data() + file->position, static_cast<size_t>(n));
  file->position += n;
  return n;
}

sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// Of the codecs a WAVE file holds, GSM 6.10 packs the most samples into a byte (320 in 65 bytes,
// about 5 per byte); a header claiming more frames than that is lying.
constexpr sf_count_t kMaxSamplesPerByte = 5;

}  // namespace

std::optional<DecodedSound> DecodeWave(std::span<const uint8_t> fileBytes) {
  MemoryFile file{fileBytes};
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  SF_INFO info{};
  SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (sound == nullptr) return std::nullopt;
  std::optional<DecodedSound> result;
  const sf_count_t limit = static_cast<sf_count_t>(fileBytes.size()) * kMaxSamplesPerByte;
  if ((info.channels == 1 || info.channels == 2) && info.samplerate > 0 && info.frames >= 0 &&
      info.frames <= limit / info.channels) {
    DecodedSound decoded;
    decoded.channels = static_cast<uint16_t>(info.channels);
    decoded.samplesPerSecond = static_cast<uint32_t>(info.samplerate);
    decoded.samples.resize(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t frames = sf_readf_short(sound, decoded.samples.data(), info.frames);
    decoded.samples.resize(static_cast<size_t>(std::max<sf_count_t>(frames, 0) * info.channels));
    result = std::move(decoded);
  }
  sf_close(sound);
  return result;
}

}  // namespace platform::audio
