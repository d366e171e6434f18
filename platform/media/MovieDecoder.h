// MovieDecoder: the pictures and the sound track of a movie file, decoded in file order (any
// container and codecs the FFmpeg libraries read; their headers stay in this file's .cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/AudioTypes.h"

namespace platform::media {

// Decodes one picture at a time; the sound decoded on the way (16-bit, mono or stereo at the
// track's rate) waits in a queue the caller empties. A broken packet is skipped; the movie ends
// where the data ends. One thread only.
class MovieDecoder {
 public:
  // Null when the file is missing, cannot be read as a movie, or has no picture stream the
  // libraries can decode.
  static std::unique_ptr<MovieDecoder> Open(const std::filesystem::path& path);
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // The format of the decoded sound, or nullopt when the movie has no sound track that can be
  // decoded.
  std::optional<audio::PcmFormat> SoundFormat() const;
  // Decodes on to the next picture: true with its time in seconds from the start of the movie,
  // false at the end of the pictures.
  [[nodiscard]] bool NextPicture(double* seconds);
  // The last picture, scaled to width x height, as RGBA rows from the bottom up (the order
  // OpenGL draws them in). Empty before the first picture.
  std::vector<uint8_t> ScaledPicture(int width, int height);
  // Decoded sound not yet taken, interleaved 16-bit little-endian PCM.
  std::deque<uint8_t>& Sound() { return m_sound; }

 private:
  struct Codecs;
  explicit MovieDecoder(std::unique_ptr<Codecs> codecs);
  // Reads the next packet and hands it to its decoder; false at the end of the file.
  bool ReadPacket();
  // Converts every sound frame the sound decoder holds into the queue.
  void DrainSound();

  std::unique_ptr<Codecs> m_codecs;
  std::deque<uint8_t> m_sound;
  double m_lastTime = 0.0;
  bool m_endOfFile = false;
};

}  // namespace platform::media
