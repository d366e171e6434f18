// The generator's music and intro movie: each track plays its own tone for a few seconds (Track02
// as Ogg Vorbis) and the disc counts twelve tracks; the movie decodes to two seconds of the
// generated pictures with its sound track.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/audio/SoundFile.h"
#include "platform/media/MovieDecoder.h"
#include "platform/media/MusicDisc.h"
#include "tests/support/AudioTestBackend.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/MediaContent.h"

namespace {

namespace stdfs = std::filesystem;

// The tone's amplitude over a mono 22050 Hz recording.
double ToneIn(const std::vector<int16_t>& mono, double hz) {
  std::vector<int16_t> stereo;
  for (const int16_t s : mono) stereo.insert(stereo.end(), {s, s});
  return platform::audio::testing::ToneAmplitude(stereo, hz, 0, mono.size());
}

TEST(MediaContentTest, TracksPlayTheirOwnToneForAFewSeconds) {
  test_support::TempFolder game;
  std::string error;
  ASSERT_TRUE(basegen::WriteMusic(game.Path(), &error)) << error;
  EXPECT_EQ(platform::media::MusicDisc(game / "Music").TrackCount(), 12);
  EXPECT_TRUE(stdfs::exists(game / "Music" / "Track02.ogg"));
  for (const basegen::MusicTrack& track : basegen::MusicTracks()) {
    SCOPED_TRACE(track.fileName);
    auto file = platform::audio::SoundFile::Open(game / "Music" / track.fileName);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Format().channels, 1);
    std::vector<int16_t> samples(static_cast<size_t>(file->Format().samplesPerSecond * 10));
    samples.resize(file->Read(samples));
    EXPECT_NEAR(static_cast<double>(samples.size()) / file->Format().samplesPerSecond, basegen::kTrackSeconds, 0.05);
    const double own = ToneIn(samples, track.toneHz);
    EXPECT_GT(own, 8000.0);
    for (const basegen::MusicTrack& other : basegen::MusicTracks()) {
      if (other.number != track.number) EXPECT_LT(ToneIn(samples, other.toneHz), own / 20) << other.fileName;
    }
  }
}

TEST(MediaContentTest, IntroMovieDecodesToTheGeneratedPicturesWithSound) {
  test_support::TempFolder game;
  std::string error;
  ASSERT_TRUE(basegen::WriteIntroMovie(game.Path(), &error)) << error;
  auto movie = platform::media::MovieDecoder::Open(game / "Presentation.avi");
  ASSERT_TRUE(movie);
  ASSERT_TRUE(movie->SoundFormat());
  EXPECT_EQ(movie->SoundFormat()->channels, 1);
  int pictures = 0;
  double seconds = 0.0;
  std::vector<uint8_t> painted(static_cast<size_t>(basegen::kMovieWidth) * basegen::kMovieHeight * 4);
  while (movie->NextPicture(&seconds)) {
    if (pictures == basegen::kMovieFrames / 2) {
      // Mid-movie: the decoded picture (bottom-up rows) is the painted one, give or take JPEG.
      const auto decoded = movie->ScaledPicture(basegen::kMovieWidth, basegen::kMovieHeight);
      ASSERT_EQ(decoded.size(), painted.size());
      basegen::PaintIntroPicture(pictures, painted);
      const size_t row = static_cast<size_t>(basegen::kMovieWidth) * 4;
      double difference = 0.0;
      for (int y = 0; y < basegen::kMovieHeight; ++y) {
        for (size_t i = 0; i < row; ++i) {
          difference += std::abs(int{decoded[(basegen::kMovieHeight - 1 - y) * row + i]} - int{painted[y * row + i]});
        }
      }
      EXPECT_LT(difference / static_cast<double>(painted.size()), 6.0);
    }
    ++pictures;
  }
  EXPECT_EQ(pictures, basegen::kMovieFrames);
  EXPECT_NEAR(seconds, 2.0 - 1.0 / basegen::kMovieFramesPerSecond, 0.01);
  // Two seconds of 16-bit mono sound.
  EXPECT_NEAR(static_cast<double>(movie->Sound().size()) / (2.0 * movie->SoundFormat()->samplesPerSecond), 2.0, 0.05);
}

}  // namespace
