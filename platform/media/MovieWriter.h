// MovieWriter: writes a short AVI movie (Motion JPEG pictures, 16-bit PCM mono sound) for the
// data-tree generator and the tests; the game itself only reads movies.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace platform::media {

struct MovieFormat {
  int width = 0;   // pixels, even
  int height = 0;  // pixels, even
  int framesPerSecond = 25;
  int frameCount = 0;
  uint32_t sampleRate = 22050;  // Hz of the mono sound track
};

// Fills one picture: `rgba` holds width x height RGBA pixels, rows from the top down.
using PictureMaker = std::function<void(int frame, std::span<uint8_t> rgba)>;

// Writes the movie to `path` (through a temporary file renamed at the end): format.frameCount
// pictures from `picture`, and `sound` as its sound track (cut or padded with silence to the
// movie's length). False with the reason in `error` when the format is unusable, an encoder is
// missing or the file cannot be written.
bool WriteMovie(const std::filesystem::path& path, const MovieFormat& format, const PictureMaker& picture,
                std::span<const int16_t> sound, std::string* error);

}  // namespace platform::media
