// Test helper: sends OpenAL Soft's output to its `wave` backend, a WAVE file the test reads back,
// so audio tests need no sound card. Shared by the platform and sound tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace platform::audio::testing {

// Stereo 16-bit output at this rate, so the written file is easy to measure.
inline constexpr int kWaveBackendRate = 22050;

// Points OpenAL Soft at its wave backend writing to a file in the temporary folder and returns
// that file. OpenAL Soft reads its configuration once per process, at the first device opened, so
// every audio test of the process calls this before opening one; later calls return the same file.
inline std::filesystem::path UseWaveBackend() {
  // The folder goes away with the process.
  struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("quarnel-audio-" + std::to_string(::getpid()));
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
    std::ofstream(config) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = "
                          << kWaveBackendRate << "\nperiod_size = 256\nhrtf = false\ndither = false\n"
                          << "[wave]\nfile = " << file.string() << "\n";
    ::setenv("ALSOFT_CONF", config.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    return file;
  }();
  return output;
}

}  // namespace platform::audio::testing
