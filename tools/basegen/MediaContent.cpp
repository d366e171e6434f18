// Media content of the generated game folder: tones written through libsndfile, and the intro
// movie's pictures and chord encoded by the media layer's movie writer.
#include "tools/basegen/MediaContent.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <system_error>
#include <vector>

#include "platform/media/MovieWriter.h"

namespace basegen {
namespace {

namespace stdfs = std::filesystem;

constexpr int kRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Fades at both ends, so a track neither clicks in nor out.
constexpr double kFadeSeconds = 0.05;

// Track 2 (title) C5, 5 (fly-by) E5, 6 (race) G5, 12 (tutorial) G4.
constexpr std::array<MusicTrack, 4> kTracks{{
    {2, "Track02.ogg", 523.25},
    {5, "Track05.wav", 659.25},
    {6, "Track06.wav", 783.99},
    {12, "Track12.wav", 392.0},
}};

bool EndsWithOgg(const char* name) { return std::string_view(name).ends_with(".ogg"); }

std::vector<short> Tone(double hz, double seconds) {
  std::vector<short> samples(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double fade = std::min({1.0, t / kFadeSeconds, (seconds - t) / kFadeSeconds});
    samples[i] = static_cast<short>(std::lround(12000.0 * fade * std::sin(kTwoPi * hz * t)));
  }
  return samples;
}

bool WriteTrack(const stdfs::path& file, const MusicTrack& track) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = EndsWithOgg(track.fileName) ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
  if (out == nullptr) return false;
  const std::vector<short> samples = Tone(track.toneHz, kTrackSeconds);
  const sf_count_t written = sf_writef_short(out, samples.data(), static_cast<sf_count_t>(samples.size()));
  return sf_close(out) == 0 && written == static_cast<sf_count_t>(samples.size());
}

// The movie's sound: a C major chord swelling and fading over the two seconds.
std::vector<int16_t> Chord() {
  constexpr std::array<double, 3> kNotes{261.63, 329.63, 392.0};
  const double seconds = static_cast<double>(kMovieFrames) / kMovieFramesPerSecond;
  std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0.0;
    for (const double note : kNotes) v += std::sin(kTwoPi * note * t);
    samples[i] = static_cast<int16_t>(std::lround(6000.0 * std::sin(std::numbers::pi * t / seconds) * v));
  }
  return samples;
}

struct Rgb {
  double r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The colour of one pixel: a sky over a sea, and a white sail (a triangle) at `sailX`.
Rgb SceneColour(int x, int y, double sailX) {
  constexpr double kHorizon = kMovieHeight * 0.55;
  constexpr Rgb kSkyTop{70, 130, 210};
  constexpr Rgb kSkyLow{190, 220, 245};
  constexpr Rgb kSeaNear{10, 50, 110};
  constexpr Rgb kSeaFar{30, 90, 150};
  constexpr double kSailHeight = kMovieHeight * 0.35;
  constexpr double kSailBase = kMovieHeight * 0.12;
  const double rise = kHorizon + kSailBase * 0.3 - y;
  if (rise > 0.0 && rise < kSailHeight && x >= sailX && x - sailX < kSailBase * (1.0 - rise / kSailHeight)) {
    return {245, 245, 240};
  }
  if (y < kHorizon) return Mix(kSkyTop, kSkyLow, y / kHorizon);
  return Mix(kSeaFar, kSeaNear, (y - kHorizon) / (kMovieHeight - kHorizon));
}

}  // namespace

std::span<const MusicTrack> MusicTracks() { return kTracks; }

bool WriteMusic(const stdfs::path& game, std::string* error) {
  std::error_code ec;
  stdfs::create_directories(game / "Music", ec);
  for (const MusicTrack& track : kTracks) {
    const stdfs::path file = game / "Music" / track.fileName;
    if (!WriteTrack(file, track)) {
      *error = "cannot write " + file.string();
      return false;
    }
  }
  return true;
}

void PaintIntroPicture(int frame, std::span<uint8_t> rgba) {
  // The sail crosses from a tenth of the width to seven tenths over the movie.
  const double sailX = kMovieWidth * (0.1 + 0.6 * frame / kMovieFrames);
  for (int y = 0; y < kMovieHeight; ++y) {
    for (int x = 0; x < kMovieWidth; ++x) {
      const Rgb c = SceneColour(x, y, sailX);
      uint8_t* p = rgba.data() + (static_cast<size_t>(y) * kMovieWidth + x) * 4;
      p[0] = static_cast<uint8_t>(c.r);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b);
      p[3] = 255;
    }
  }
}

bool WriteIntroMovie(const stdfs::path& game, std::string* error) {
  const platform::media::MovieFormat format{kMovieWidth, kMovieHeight, kMovieFramesPerSecond, kMovieFrames, kRate};
  return platform::media::WriteMovie(game / "Presentation.avi", format, PaintIntroPicture, Chord(), error);
}

}  // namespace basegen
