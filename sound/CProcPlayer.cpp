// CProcPlayer: the looping player and its hand-over to the rest of the chain.
#include "sound/CProcPlayer.h"

#include <cstdint>
#include <limits>
#include <mutex>

#include "sound/CProcChain.h"
#include "sound/CSampleBuffer.h"
#include "sound/SoundLibrary.h"

// Loops one block at a time in its own buffer. SetFormats chooses the size, Start creates the
// buffer from it, and Process fills and plays it, then runs the rest of the chain on the same
// thread.
CProcPlayer::CProcPlayer() {
  m_name = "PLAYER";
  m_flags = kAcceptsInput | kProducesOutput;
  m_output.SetPlayFlags(kPlayLooping);
}

CProcPlayer::~CProcPlayer() { ReleaseDevice(); }

int CProcPlayer::SetFormats(const CWaveFormat* format, int, int param, int) {
  if (format != nullptr) m_inFormat = *format;
  m_inParam = param;
  // From 0, a size of 1000 gives 4000; 3000 then still fits, while 5000 gives 20000.
  if (param > 0 && m_bufferBytes < static_cast<uint32_t>(param)) {
    // Multiplied in 64 bits so that an overflow shows: 1500000000 * 4 exceeds 32 bits and is
    // refused.
    const uint64_t grown = uint64_t{static_cast<uint32_t>(param)} * 4;
    if (grown > std::numeric_limits<uint32_t>::max()) return 0;
    m_bufferBytes = static_cast<uint32_t>(grown);
  }
  return 1;
}

int CProcPlayer::Start() {
  m_output.Create(m_inFormat, m_bufferBytes);
  return 0;
}

int CProcPlayer::Process() {
  // The waiting block stays queued for a later call.
  if (m_output.IsPlaying() != 0) return 1;
  if (m_output.Get() == nullptr) return 0;
  m_output.Rewind();
  const CSampleBuffer* block = InputHead();
  if (block == nullptr) return 0;
  const auto size = static_cast<uint32_t>(block->GetByteSize());
  // An empty block fills nothing (and would leave no whole number of copies to make).
  if (size == 0 || size > m_bufferBytes) return 0;
  // A 4000-byte buffer takes 2 copies of a 1500-byte block; the size check above ensures at least
  // one.
  if (m_output.Fill(block, m_bufferBytes / size) == 0) return 0;
  m_output.Play(kPlayLooping);
  DropInput();
  // The result is ignored, so a failure further down does not make this call fail.
  if (CProcChain* chain = GetOwnerChain()) chain->ContinueFrom(this);
  return 1;
}

int CProcPlayer::ReleaseDevice() {
  std::lock_guard<std::recursive_mutex> guard(sound::LibraryLock());
  m_output.Release();
  return 1;
}

void CProcPlayer::Stop() { m_output.Stop(); }
int CProcPlayer::Play(uint32_t playFlags) { return m_output.Play(playFlags); }
void CProcPlayer::Rewind() { m_output.Rewind(); }

void CProcPlayer::SetInParam(int value) {
  m_bufferBytes = static_cast<uint32_t>(m_inParam);
  m_inParam = value;
}

int CProcPlayer::Control(uint16_t code, std::intptr_t arg) {
  if (code != kControlPlay && code != kControlStop) return 0;
  return m_output.Control(code, arg);
}

int CProcPlayer::IsPlaying() { return m_output.IsPlaying(); }
