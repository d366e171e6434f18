// OutputBuffer: the device buffer of an output processor and the operations the plain, 3-D and player outputs
// share: creation from the processor's format, filling, play, stop, cursor and the Control codes.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioBuffer.h"
#include "sound/CWaveFormat.h"

class CSampleBuffer;

namespace sound::detail {

// Owns at most one buffer of the library's audio device. Every operation does nothing (and
// reports 0) while there is no buffer.
class OutputBuffer {
 public:
  explicit OutputBuffer(platform::audio::BufferKind kind) : m_kind(kind) {}

  // Creates a buffer of `bytes` bytes of `format` (8/16-bit PCM) on the library device,
  // replacing any previous one. False without a device, for another format, or when refused.
  bool Create(const CWaveFormat& format, uint32_t bytes);
  // Stops and frees the buffer.
  void Release();
  platform::audio::AudioBuffer* Get() const { return m_buffer.get(); }

  // Copies `copies` back-to-back copies of the block from the start of the buffer (the rest of
  // the buffer keeps what it held), after stopping and rewinding it. 0 when there is no buffer, no
  // block, the block is empty or the copies do not fit; else 1 when the device took the data.
  int Fill(const CSampleBuffer* block, uint32_t copies);

  // Starts playing (kPlayLooping or 0) and remembers the flags; 1, or 0 without a buffer.
  int Play(uint32_t playFlags);
  void Stop();
  void Rewind();
  int IsPlaying() const;
  uint32_t GetPlayFlags() const { return m_playFlags; }
  void SetPlayFlags(uint32_t flags) { m_playFlags = flags; }
  uint32_t GetSavedPosition() const { return m_savedPosition; }

  // Output Control codes of CProcessor: play from the start, stop, frequency (clamped by the
  // device to 100..100000 Hz), pause, resume, seek to a fraction. 1 when a buffer took the code.
  int Control(uint16_t code, std::intptr_t arg);

 private:
  platform::audio::BufferKind m_kind;
  std::unique_ptr<platform::audio::AudioBuffer> m_buffer;
  uint32_t m_playFlags = 0;
  uint32_t m_savedPosition = 0;
};

}  // namespace sound::detail
