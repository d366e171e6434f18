// MovieDecoder: the pictures and the sound track of a movie file, decoded in file order (any
// container and codecs the FFmpeg libraries read; their headers stay in this file's .cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/audio/AudioTypes.h"

namespace platform::media {

// Decodes one picture at a time; the sound decoded on the way (16-bit, mono or stereo at the
// track's rate when the movie opened) waits in a queue the caller empties. Sound whose channels,
// sample format or rate change part-way is converted to that same format. A broken packet is
// skipped; the movie ends where the data ends. One thread only.
class MovieDecoder {
 public:
  // Null when the file is missing, is no regular file, cannot be read as a movie, or has no
  // picture stream the libraries can decode.
  static std::unique_ptr<MovieDecoder> Open(const std::filesystem::path& path);
  // The same for the bytes of a movie file in memory, which must outlive the decoder.
  static std::unique_ptr<MovieDecoder> OpenBytes(std::span<const uint8_t> bytes);
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // The format of the decoded sound, or nullopt when the movie has no sound track that can be
  // decoded.
  std::optional<audio::PcmFormat> SoundFormat() const;
  // Decodes on to the next picture: true with its time in seconds from the start of the movie
  // (0 to kLatestPicture), false at the end of the pictures.
  [[nodiscard]] bool NextPicture(double* seconds);
  // The last picture, scaled to width x height, as RGBA rows from the bottom up (the order
  // OpenGL draws them in). Empty before the first picture.
  std::vector<uint8_t> ScaledPicture(int width, int height);
  // Decoded sound not yet taken, interleaved 16-bit little-endian PCM.
  std::deque<uint8_t>& Sound() { return m_sound; }

  // The latest time a picture is given (s): a picture stamped later, or not at all, follows the
  // one before it at 25 a second.
  static constexpr double kLatestPicture = 24.0 * 60.0 * 60.0;

 private:
  struct Codecs;
  explicit MovieDecoder(std::unique_ptr<Codecs> codecs);
  // Opens the container from the source the codecs hold, and its decoders.
  static std::unique_ptr<MovieDecoder> Start(std::unique_ptr<Codecs> codecs);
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
