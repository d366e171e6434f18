// CProcPlayer: the "PLAYER" output, which loops its block in a buffer and then lets the rest of
// its chain run.
#pragma once

#include <cstdint>

#include "sound/CProcessorAsynch.h"
#include "sound/detail/OutputBuffer.h"

// The library's asynchronous processor (accepts input, produces output). Its buffer holds as many
// copies of the incoming block as fit and plays looping; once it has taken a block it runs the
// processors after it in its chain (CProcChain::ContinueFrom). It starts no thread: everything
// runs on the caller's. It reports CProcessorAsynch's class record.
class CProcPlayer : public CProcessorAsynch {
 public:
  CProcPlayer();
  ~CProcPlayer() override;

  // Input format and size; the buffer grows to four times the size when smaller than it. 1, or 0
  // when four times the size cannot be a buffer size.
  int SetFormats(const CWaveFormat* format, int a, int param, int c) override;
  // Creates the buffer on the library device. Reports 0 in every case: its notification set-up
  // does nothing and says so (the chain does not count Start results).
  int Start() override;
  // 1 at once while playing. Else fills the buffer with copies of the head input block, plays it
  // looping, drops the block and runs the rest of its chain: 1; 0 without a buffer or block, or
  // for an empty block or one larger than the buffer.
  int Process() override;
  // Inside the library lock: stops and frees the buffer; 1.
  int ReleaseDevice() override;
  void Stop() override;
  int Play(uint32_t playFlags) override;
  void Rewind() override;
  // The buffer size becomes the previous input size.
  void SetInParam(int value) override;
  // 1: rewind and play with the flags in arg (0 without a buffer); 2: stop; others: nothing.
  int Control(uint16_t code, std::intptr_t arg) override;
  int IsPlaying() override;

  uint32_t GetBufferBytes() const { return m_bufferBytes; }
  uint32_t GetPlayFlags() const { return m_output.GetPlayFlags(); }
  platform::audio::AudioBuffer* GetBuffer() const { return m_output.Get(); }

 private:
  sound::detail::OutputBuffer m_output{platform::audio::BufferKind::Plain};
  uint32_t m_bufferBytes = 0;
};
