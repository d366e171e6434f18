// SoundFile: a sound file (WAVE, Ogg Vorbis, FLAC: whatever the codec library reads) read piece
// by piece as 16-bit PCM, for streaming.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "platform/audio/AudioTypes.h"

namespace platform::audio {

// An open sound file with its read position. One thread only.
class SoundFile {
 public:
  // Opens a regular file (a pipe or device is refused without waiting); null when it cannot be
  // read as sound or has other than 1 or 2 channels.
  static std::unique_ptr<SoundFile> Open(const std::filesystem::path& path);
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  // 16-bit, the file's channels and rate.
  const PcmFormat& Format() const { return m_format; }
  // Reads whole frames of interleaved samples into `out` (its size rounded down to whole
  // frames); the number of frames read, 0 at the end of the sound or on a read error.
  size_t Read(std::span<int16_t> out);

 private:
  SoundFile(void* file, int descriptor, const PcmFormat& format)
      : m_file(file), m_descriptor(descriptor), m_format(format) {}

  void* m_file;  // SNDFILE*, kept opaque so callers never see the codec library
  int m_descriptor;
  PcmFormat m_format;
};

}  // namespace platform::audio
