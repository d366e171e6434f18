// StreamSource: one voice of the audio device playing sound handed to it in blocks through a
// short queue of mixer buffers, for sound too long to hold whole (music tracks, a movie's sound).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/AudioTypes.h"

namespace platform::audio {

class AudioDevice;

// The owner keeps the queue fed: every frame it asks how many blocks are free and queues that many
// more. Sound plays unplaced, at the listener, at the stream's gain. Created by
// AudioDevice::CreateStream; must be destroyed before its device. One thread only.
class StreamSource {
 public:
  // Blocks in the queue; with blocks of a quarter second the queue covers two seconds, which
  // bridges the longest frames (a race load) without a gap.
  static constexpr size_t kBlockCount = 8;

  ~StreamSource();
  StreamSource(const StreamSource&) = delete;
  StreamSource& operator=(const StreamSource&) = delete;

  const PcmFormat& Format() const { return m_format; }

  // Takes back the blocks the mixer has played and returns how many blocks can be queued now.
  size_t FreeBlocks();
  // Queues one block of PCM in the stream's format behind those waiting (a partial last frame is
  // left out). False when no block is free, the block holds no whole frame, or the mixer refused
  // it. Once Play was called, a stream that ran dry starts again with the block.
  [[nodiscard]] bool Queue(std::span<const uint8_t> pcm);
  // Starts playing what is queued and keeps the stream playing until Stop.
  void Play();
  // Silences the stream at once and drops everything queued.
  void Stop();
  // True after Play while queued sound waits or is being heard; false once it has all been heard
  // (or after Stop).
  bool IsBusy();
  // Linear gain, clamped to 0..1 (1 plays as recorded).
  void SetGain(float gain);
  float GetGain() const { return m_gain; }

 private:
  friend class AudioDevice;
  StreamSource(const PcmFormat& format, unsigned source, std::vector<unsigned> buffers);
  int QueuedCount() const;
  void ReclaimIfStopped();

  PcmFormat m_format;
  unsigned m_source;                // ALuint
  std::vector<unsigned> m_buffers;  // ALuint, every block
  std::vector<unsigned> m_free;     // blocks not queued
  bool m_running = false;
  float m_gain = 1.0f;
};

}  // namespace platform::audio
