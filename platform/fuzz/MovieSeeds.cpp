// movie_seeds: writes the seed corpus of the movie decoder's fuzz target into a folder: a plain
// movie as the data-tree generator writes one, and movies whose MPEG audio changes its channels or
// rate part-way. Run by hand when the seeds are to change: movie_seeds <folder>.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/media/MovieWriter.h"
#include "platform/tests/ToneParts.h"

namespace {

using platform::media::testing::PartShape;

constexpr platform::media::MovieFormat kFormat{32, 24, 25, 10, 22050};
// About a fifth of a second of MPEG audio per part.
constexpr int kFramesPerPart = 4;

struct Seed {
  const char* name;
  std::vector<PartShape> parts;  // none: a PCM track
};

void Paint(int frame, std::span<uint8_t> rgba) {
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(frame * 20 + i % 4 * 50);
}

bool Write(const std::filesystem::path& file, const Seed& seed, std::string* error) {
  constexpr double kToneHz = 440.0;
  if (seed.parts.empty()) {
    const auto tone = platform::media::testing::ToneParts(std::vector<PartShape>{{1, 22050, 2}}, kToneHz);
    return platform::media::WriteMovie(file, kFormat, Paint, tone.front().samples, error);
  }
  return platform::media::WriteMovieInParts(file, kFormat, Paint,
                                            platform::media::testing::ToneParts(seed.parts, kToneHz), error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    platform::Log("movie_seeds", "usage: movie_seeds <folder>");
    return 2;
  }
  const Seed seeds[] = {
      {"mjpeg-pcm.avi", {}},
      {"mp2-stereo-then-mono.avi", {{2, 22050, kFramesPerPart}, {1, 22050, kFramesPerPart}}},
      {"mp2-mono-then-stereo.avi", {{1, 22050, kFramesPerPart}, {2, 22050, kFramesPerPart}}},
      {"mp2-stereo-then-mono-at-16000.avi", {{2, 22050, kFramesPerPart}, {1, 16000, kFramesPerPart}}},
  };
  for (const Seed& seed : seeds) {
    std::string error;
    if (!Write(std::filesystem::path(argv[1]) / seed.name, seed, &error)) {
      platform::Log("movie_seeds", "%s", error.c_str());
      return 1;
    }
  }
  return 0;
}
