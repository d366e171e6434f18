// Tests of compressed WAVE decoding from memory.
#include "platform/audio/WaveDecoder.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace platform::audio {
namespace {

// Feeds DecodeWave both real compressed files and broken bytes. EncodeTone synthesises a 300 Hz
// sine, has libsndfile encode it into a temporary file and hands back that file's bytes, so the
// decoder itself works from memory. The codecs are lossy, so the first test checks layout, length
// and loudness instead of exact samples; the second expects an empty result. kFrames counts frames
// per channel: a stereo tone holds 3200 samples.
constexpr int kFrames = 1600;

// A tone written by libsndfile in the given WAVE subformat, as file bytes.
std::vector<uint8_t> EncodeTone(int subformat, int channels, int rate) {
  // The process id keeps test processes running side by side off each other's file; calls within
  // one process reuse the same name.
  const auto path = std::filesystem::temp_directory_path() / ("quarnel-decoder-" + std::to_string(::getpid()) + ".wav");
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | subformat;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    ADD_FAILURE() << sf_strerror(nullptr);
    return {};
  }
  std::vector<int16_t> samples(kFrames * channels);
  for (int i = 0; i < kFrames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[i * channels + c] = static_cast<int16_t>(12000 * std::sin(2 * std::numbers::pi * 300 * i / rate));
  sf_writef_short(file, samples.data(), kFrames);
  // Closing completes the file's data and header, so it has to come before the bytes are read
  // back.
  sf_close(file);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

TEST(WaveDecoderTest, CompressedFormatsDecodeToTheirFrames) {
  struct Case {
    const char* name;
    int subformat;
    int channels;
    int rate;
  };
  for (const Case c :
       {Case{"IMA ADPCM", SF_FORMAT_IMA_ADPCM, 1, 22050}, Case{"IMA ADPCM stereo", SF_FORMAT_IMA_ADPCM, 2, 22050},
        Case{"Microsoft ADPCM", SF_FORMAT_MS_ADPCM, 1, 11025}, Case{"GSM 6.10", SF_FORMAT_GSM610, 1, 8000}}) {
    SCOPED_TRACE(c.name);
    const auto bytes = EncodeTone(c.subformat, c.channels, c.rate);
    ASSERT_FALSE(bytes.empty());
    const auto decoded = DecodeWave(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->channels, c.channels);
    EXPECT_EQ(decoded->samplesPerSecond, static_cast<uint32_t>(c.rate));
    // Block codecs pad their last block; every frame written comes back, and the tone with it.
    ASSERT_GE(decoded->samples.size(), static_cast<size_t>(kFrames * c.channels));
    // The padding allowance is 1100 frames: mono must stay below 2700 samples, stereo below 5400.
    EXPECT_LT(decoded->samples.size(), static_cast<size_t>((kFrames + 1100) * c.channels));
    double energy = 0;
    for (int i = 0; i < kFrames * c.channels; ++i) energy += std::abs(decoded->samples[i]);
    // A sine's mean magnitude is 2/pi of its peak, about 7600 here, so 3000 tolerates codec loss
    // but fails on silence.
    EXPECT_GT(energy / (kFrames * c.channels), 3000.0);
  }
}

TEST(WaveDecoderTest, BrokenBytesAreRefused) {
  const std::vector<uint8_t> empty;
  EXPECT_FALSE(DecodeWave(empty).has_value());
  const std::vector<uint8_t> junk(300, 0x5a);
  EXPECT_FALSE(DecodeWave(junk).has_value());
  auto bytes = EncodeTone(SF_FORMAT_IMA_ADPCM, 1, 22050);
  ASSERT_GT(bytes.size(), 60u);
  bytes.resize(30);  // cut inside the format chunk
  EXPECT_FALSE(DecodeWave(bytes).has_value());
}

}  // namespace
}  // namespace platform::audio
