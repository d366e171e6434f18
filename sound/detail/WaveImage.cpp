// WAVE file loading: our RIFF parser for the layout, the platform decoder for coded formats.
#include "sound/detail/WaveImage.h"

#include "platform/audio/WaveDecoder.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/fs/Fs.h"
#include "sound/detail/RiffWave.h"

namespace sound::detail {

namespace {

std::optional<WaveImage> DecodeCoded(std::span<const uint8_t> file) {
  auto decoded = platform::audio::DecodeWave(file);
  if (!decoded) return std::nullopt;
  WaveImage image;
  WaveFormatFields fields;
  fields.formatTag = kWaveFormatPcm;
  fields.channels = decoded->channels;
  fields.samplesPerSec = decoded->samplesPerSecond;
  fields.bitsPerSample = 16;
  fields.blockAlign = static_cast<uint16_t>(2 * decoded->channels);
  fields.avgBytesPerSec = fields.samplesPerSec * fields.blockAlign;
  image.format.SetFields(fields);
  image.format.SetValidMask(CWaveFormat::kAllValid);
  image.data.reserve(decoded->samples.size() * 2);
  platform::ByteWriter w(image.data);
  for (const int16_t sample : decoded->samples) w.S16(sample);
  return image;
}

}  // namespace

std::optional<WaveImage> ParseWaveImage(std::span<const uint8_t> file) {
  const auto layout = ParseRiffWave(file);
  if (!layout) return std::nullopt;
  if (layout->format.Fields().formatTag != kWaveFormatPcm) return DecodeCoded(file);
  WaveImage image;
  image.format = layout->format;
  image.dataOffset = layout->dataOffset;
  const auto data = file.subspan(layout->dataOffset, layout->dataSize);
  image.data.assign(data.begin(), data.end());
  return image;
}

std::optional<WaveImage> LoadWaveImage(const std::string& path) {
  const auto found = platform::fs::ResolveCaseInsensitive(platform::fs::FromGamePath(path));
  if (!found) return std::nullopt;
  // Only a regular file (a device or a pipe could block the game or never end), and none too
  // large to be a sound, refused before its bytes are read.
  const auto bytes = platform::fs::ReadWholeFile(*found, kMaxWaveFileBytes);
  if (!bytes) return std::nullopt;
  return ParseWaveImage(*bytes);
}

}  // namespace sound::detail
