// ToneParts: the sound parts of a movie whose MPEG audio changes its channels or rate part-way while
// it holds one tone, for the movie decoder's tests and its fuzz target's seeds.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "platform/media/MovieWriter.h"

namespace platform::media::testing {

// The shape of one part: its channels, rate and length in MPEG audio frames.
struct PartShape {
  int channels = 2;
  uint32_t sampleRate = 22050;
  int frames = 10;
};

// The seconds the parts last.
inline double PartsSeconds(std::span<const PartShape> shapes) {
  double seconds = 0.0;
  for (const PartShape& shape : shapes) seconds += static_cast<double>(shape.frames) * kSamplesPerSoundFrame / shape.sampleRate;
  return seconds;
}

// The parts, a tone of `hz` (amplitude 12000) going on from one to the next, on every channel.
inline std::vector<SoundPart> ToneParts(std::span<const PartShape> shapes, double hz) {
  std::vector<SoundPart> parts;
  double start = 0.0;
  for (const PartShape& shape : shapes) {
    SoundPart& part = parts.emplace_back(SoundPart{shape.channels, shape.sampleRate, {}});
    const int count = shape.frames * kSamplesPerSoundFrame;
    for (int s = 0; s < count; ++s) {
      const double t = start + static_cast<double>(s) / shape.sampleRate;
      const auto value = static_cast<int16_t>(12000.0 * std::sin(2.0 * std::numbers::pi * hz * t));
      part.samples.insert(part.samples.end(), static_cast<size_t>(shape.channels), value);
    }
    start += static_cast<double>(count) / shape.sampleRate;
  }
  return parts;
}

}  // namespace platform::media::testing
