// AudioTestBackend: test helper: sends OpenAL Soft's output to its `wave` backend, a WAVE file the test reads back,
// so audio tests need no sound card, a wait for the mixer to have written some of it, and
// measures of what was written (loudness, onset, the strength of one tone). Shared by the platform,
// sound, scene, music, engine and generator tests.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/WaitUntil.h"

namespace platform::audio::testing {

// Stereo 16-bit output at this rate, so the written file is easy to measure.
inline constexpr int kWaveBackendRate = 22050;

// Points OpenAL Soft at its wave backend writing to a file in the temporary folder and returns
// that file. OpenAL Soft reads its configuration once per process, at the first device opened, so
// every audio test of the process calls this before opening one; later calls return the same file.
inline std::filesystem::path UseWaveBackend() {
  // The folder goes away with the process.
  struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("quarnel-audio-" + std::to_string(::getpid()));
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  static const std::filesystem::path output = [] {
    std::filesystem::create_directories(folder.path);
    const auto file = folder.path / "out.wav";
    const auto config = folder.path / "alsoft.conf";
    std::ofstream(config) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = " << kWaveBackendRate
                          << "\nperiod_size = 256\nhrtf = false\ndither = false\n"
                          << "[wave]\nfile = " << file.string() << "\n";
    ::setenv("ALSOFT_CONF", config.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    return file;
  }();
  return output;
}

// Frames of the written stereo file, interleaved left/right (the device must be closed first,
// which finishes the file).
inline std::vector<int16_t> ReadWaveOutput() {
  SF_INFO info{};
  SNDFILE* file = sf_open(UseWaveBackend().c_str(), SFM_READ, &info);
  if (file == nullptr || info.channels != 2) {
    ADD_FAILURE() << "cannot read the wave backend's output";
    if (file != nullptr) sf_close(file);
    return {};
  }
  std::vector<int16_t> samples(static_cast<size_t>(info.frames) * 2);
  samples.resize(static_cast<size_t>(sf_readf_short(file, samples.data(), info.frames)) * 2);
  sf_close(file);
  return samples;
}

// Root mean square of one channel over frames [from, to) of a stereo recording.
inline double Rms(const std::vector<int16_t>& stereo, int channel, size_t from, size_t to) {
  to = std::min(to, stereo.size() / 2);
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
  return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// The first frame of a stereo recording where one channel is louder than silence, or the frame
// count when it never is.
inline size_t Onset(const std::vector<int16_t>& stereo, int channel) {
  for (size_t i = 0; i < stereo.size() / 2; ++i) {
    if (std::abs(stereo[2 * i + channel]) > 100) return i;
  }
  return stereo.size() / 2;
}

// Waits until the wave backend has written `seconds` more of output than when called, however
// slowly the machine mixes; false when the generous deadline passes first. The file only grows,
// and what the writer still buffers is not counted, so at least that much has been mixed.
inline bool WaitForMixedOutput(double seconds) {
  constexpr int kBytesPerSecond = kWaveBackendRate * 2 * 2;  // stereo 16-bit
  const std::filesystem::path file = UseWaveBackend();
  std::error_code error;
  uintmax_t start = std::filesystem::file_size(file, error);
  if (error) start = 0;
  const auto wanted = start + static_cast<uintmax_t>(seconds * kBytesPerSecond);
  return test_support::WaitUntil([&] {
    const uintmax_t size = std::filesystem::file_size(file, error);
    return !error && size >= wanted;
  });
}

// Amplitude (in sample units) of the `hz` tone in the left channel over frames [from, to) of a
// stereo recording at the backend's rate: a Goertzel filter, so other tones barely count.
inline double ToneAmplitude(const std::vector<int16_t>& stereo, double hz, size_t from, size_t to) {
  to = std::min(to, stereo.size() / 2);
  if (to <= from) return 0.0;
  const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / kWaveBackendRate);
  double previous = 0.0;
  double earlier = 0.0;
  for (size_t i = from; i < to; ++i) {
    const double current = stereo[2 * i] + coefficient * previous - earlier;
    earlier = previous;
    previous = current;
  }
  const double power = previous * previous + earlier * earlier - coefficient * previous * earlier;
  return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(to - from);
}

}  // namespace platform::audio::testing
