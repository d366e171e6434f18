// OutputProcessor: the behaviour the plain and 3-D output processors share: one device buffer sized to the whole
// sound, filled once by Process and driven by play, stop, rewind and the Control codes.
#pragma once

#include <cstdint>

#include "sound/CProcessor.h"
#include "sound/detail/OutputBuffer.h"

namespace sound::detail {

// Accepts input blocks. SetFormats takes the reader's format and data size, Start creates the
// buffer, Process copies the incoming block into it. Every operation does nothing without a
// buffer (no device, or Start not run or refused). It has no class record: the output
// processors report CProcessor's.
class OutputProcessor : public CProcessor {
 public:
  // 0 for a null format or a size of 0; else records them as the input and the buffer size; 1.
  int SetFormats(const CWaveFormat* format, int a, int param, int c) override;
  // Creates the buffer: 1, or 0 without a device or when the device refuses the format.
  int Start() override;
  // Stops, rewinds and fills the buffer from the head input block, then drops the block: 1, or 0
  // without a buffer or block, for a block larger than the buffer, or when the device refuses.
  int Process() override;
  // Stops and frees the buffer; 1.
  int ReleaseDevice() override;
  void Stop() override;
  // Plays from the cursor with kPlayLooping or 0; 1, or 0 without a buffer.
  int Play(uint32_t playFlags) override;
  void Rewind() override;
  // 1 play from the start (arg: play flags), 2 stop, 4 frequency (arg: Hz), 5 pause, 6 resume,
  // 7 seek (arg: address of a float fraction). 1 when a buffer took the code, else 0.
  int Control(uint16_t code, std::intptr_t arg) override;
  int IsPlaying() override;

  uint32_t GetBufferBytes() const { return m_bufferBytes; }
  uint32_t GetPlayFlags() const { return m_output.GetPlayFlags(); }
  uint32_t GetSavedPosition() const { return m_output.GetSavedPosition(); }

 protected:
  explicit OutputProcessor(platform::audio::BufferKind kind);
  ~OutputProcessor() override;
  platform::audio::AudioBuffer* Buffer() const { return m_output.Get(); }

 private:
  OutputBuffer m_output;
  uint32_t m_bufferBytes = 0;
};

}  // namespace sound::detail
