// MovieWriter: writes a short AVI movie (Motion JPEG pictures and a sound track) for the data-tree
// generator and the tests; the game itself only reads movies.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform::media {

struct MovieFormat {
  int width = 0;   // pixels, even
  int height = 0;  // pixels, even
  int framesPerSecond = 25;
  int frameCount = 0;
  uint32_t sampleRate = 22050;  // Hz of the mono 16-bit PCM sound track of WriteMovie
};

// Fills one picture: `rgba` holds width x height RGBA pixels, rows from the top down.
using PictureMaker = std::function<void(int frame, std::span<uint8_t> rgba)>;

// Writes the movie to `path` (through a temporary file renamed at the end): format.frameCount
// pictures from `picture`, and `sound` as its 16-bit PCM mono sound track (cut or padded with
// silence to the movie's length). False with the reason in `error` when the format is unusable,
// an encoder is missing or the file cannot be written.
bool WriteMovie(const std::filesystem::path& path, const MovieFormat& format, const PictureMaker& picture,
                std::span<const int16_t> sound, std::string* error);

// One part of an MPEG audio (layer II) sound track: interleaved 16-bit samples of these channels
// (1 or 2) at this rate (one of MPEG audio's).
struct SoundPart {
  int channels = 1;
  uint32_t sampleRate = 22050;
  std::vector<int16_t> samples;
};

// Samples of one channel in one MPEG audio layer II frame; parts are padded with silence to whole
// frames.
inline constexpr int kSamplesPerSoundFrame = 1152;

// Writes the movie as WriteMovie does (format.sampleRate aside), with an MPEG audio layer II sound
// track made of `parts` in order: each is encoded on its own into the one sound stream, which the
// file declares with the first part's channels and rate, so that the track changes its channels
// or rate part-way, as some files do.
bool WriteMovieInParts(const std::filesystem::path& path, const MovieFormat& format, const PictureMaker& picture,
                       std::span<const SoundPart> parts, std::string* error);

}  // namespace platform::media
