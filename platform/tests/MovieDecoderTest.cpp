// Tests of the intro movie's decoder: a sound track whose frames change channels or rate part-way
// is converted to the format announced at the start, all through the movie; a file and the same
// bytes in memory decode alike.
#include "platform/media/MovieDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs/Fs.h"
#include "platform/media/MovieWriter.h"
#include "platform/tests/ToneParts.h"
#include "tests/support/AudioTestBackend.h"
#include "tests/support/TempFolder.h"

namespace platform::media {
namespace {

using testing::PartShape;

constexpr int kWidth = 32;
constexpr int kHeight = 24;
constexpr double kToneHz = 440.0;

// A movie of pictures getting brighter with a track of the tone in parts of these shapes.
void WriteMovieOfParts(const std::filesystem::path& file, int pictures, std::span<const PartShape> shapes) {
  const auto grey = [](int frame, std::span<uint8_t> rgba) { std::fill(rgba.begin(), rgba.end(), static_cast<uint8_t>(frame * 8)); };
  std::string error;
  ASSERT_TRUE(WriteMovieInParts(file, {kWidth, kHeight, 25, pictures}, grey, testing::ToneParts(shapes, kToneHz),
                                &error))
      << error;
}

// What a decoder gives: its pictures and its sound.
struct Decoded {
  int pictures = 0;
  std::vector<int16_t> sound;
};

Decoded DecodeAll(MovieDecoder& decoder) {
  Decoded decoded;
  double seconds = 0.0;
  while (decoder.NextPicture(&seconds)) {
    ++decoded.pictures;
    EXPECT_EQ(decoder.ScaledPicture(kWidth, kHeight).size(), static_cast<size_t>(kWidth * kHeight * 4));
  }
  std::deque<uint8_t>& bytes = decoder.Sound();
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    decoded.sound.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  return decoded;
}

// Left and right of every frame; a mono track is heard on both.
std::vector<int16_t> AsStereo(const std::vector<int16_t>& sound, int channels) {
  if (channels == 2) return sound;
  std::vector<int16_t> stereo;
  for (const int16_t sample : sound) stereo.insert(stereo.end(), {sample, sample});
  return stereo;
}

TEST(MovieDecoderTest, SoundThatChangesChannelsOrRatePartWayKeepsTheAnnouncedFormatToTheEnd) {
  struct Case {
    const char* name;
    std::vector<PartShape> parts;
  };
  const Case cases[] = {
      {"stereo, then mono", {{2, 22050, 10}, {1, 22050, 10}}},
      {"mono, then stereo", {{1, 22050, 10}, {2, 22050, 10}}},
      {"stereo, then mono at another rate", {{2, 22050, 10}, {1, 16000, 10}}},
  };
  test_support::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = folder / "crafted.avi";
    const double seconds = testing::PartsSeconds(c.parts);
    const int pictures = static_cast<int>(seconds * 25);
    WriteMovieOfParts(file, pictures, c.parts);

    const auto decoder = MovieDecoder::Open(file);
    ASSERT_NE(decoder, nullptr);
    const auto format = decoder->SoundFormat();
    ASSERT_TRUE(format.has_value());
    const PartShape& first = c.parts.front();
    EXPECT_EQ(format->channels, first.channels);
    EXPECT_EQ(format->samplesPerSecond, first.sampleRate);
    const Decoded decoded = DecodeAll(*decoder);
    EXPECT_EQ(decoded.pictures, pictures);

    // The whole track is there, in the announced format; a few frames may go where it changes.
    const double heardSeconds = static_cast<double>(decoded.sound.size()) / first.channels / first.sampleRate;
    EXPECT_GT(heardSeconds, seconds * 0.9);
    EXPECT_LT(heardSeconds, seconds * 1.02);
    const std::vector<int16_t> stereo = AsStereo(decoded.sound, first.channels);
    const size_t frames = stereo.size() / 2;
    // The tone goes on after the change (every case starts at the filter's rate).
    ASSERT_EQ(first.sampleRate, static_cast<uint32_t>(audio::testing::kMixRate));
    const double lastPart = audio::testing::ToneAmplitude(stereo, kToneHz, frames * 7 / 10, frames * 95 / 100);
    EXPECT_GT(lastPart, 6000.0);
  }
}

TEST(MovieDecoderTest, AFileAndItsBytesInMemoryDecodeAlike) {
  test_support::TempFolder folder;
  const auto file = folder / "crafted.avi";
  const PartShape parts[] = {{2, 22050, 6}, {1, 22050, 6}};
  WriteMovieOfParts(file, 15, parts);
  const auto bytes = fs::ReadWholeFile(file);
  ASSERT_TRUE(bytes.has_value());

  const auto fromFile = MovieDecoder::Open(file);
  const auto fromMemory = MovieDecoder::OpenBytes(*bytes);
  ASSERT_NE(fromFile, nullptr);
  ASSERT_NE(fromMemory, nullptr);
  const Decoded a = DecodeAll(*fromFile);
  const Decoded b = DecodeAll(*fromMemory);
  EXPECT_EQ(a.pictures, 15);
  EXPECT_EQ(a.pictures, b.pictures);
  EXPECT_EQ(a.sound, b.sound);
  EXPECT_EQ(MovieDecoder::OpenBytes(std::span(bytes->data(), 100)), nullptr) << "cut inside the headers";
}

}  // namespace
}  // namespace platform::media
