// OutputProcessor: the shared body of the plain and 3-D output processors.
#include "sound/detail/OutputProcessor.h"

#include "sound/CSampleBuffer.h"

namespace sound::detail {

// Adapts the device buffer to the processor interface. SetFormats only records the format and
// size, Start creates the buffer from them, and Process then fills it from the input queue, so
// they must run in that order. Playback calls pass straight through to the buffer.
OutputProcessor::OutputProcessor(platform::audio::BufferKind kind) : m_output(kind) { m_flags = kAcceptsInput; }

OutputProcessor::~OutputProcessor() { m_output.Release(); }

int OutputProcessor::SetFormats(const CWaveFormat* format, int, int param, int) {
  if (format == nullptr || param == 0) return 0;
  m_inFormat = *format;
  m_inParam = param;
  m_bufferBytes = static_cast<uint32_t>(param);
  return 1;
}

int OutputProcessor::Start() { return m_output.Create(m_inFormat, m_bufferBytes) ? 1 : 0; }

int OutputProcessor::Process() {
  const int result = m_output.Fill(InputHead(), 1);
  // A refused fill leaves the block at the head of the queue, so a later Process can try it again.
  if (result == 0) return 0;
  DropInput();
  return result;
}

int OutputProcessor::ReleaseDevice() {
  m_output.Release();
  return 1;
}

void OutputProcessor::Stop() { m_output.Stop(); }
int OutputProcessor::Play(uint32_t playFlags) { return m_output.Play(playFlags); }
void OutputProcessor::Rewind() { m_output.Rewind(); }
int OutputProcessor::Control(uint16_t code, std::intptr_t arg) { return m_output.Control(code, arg); }
int OutputProcessor::IsPlaying() { return m_output.IsPlaying(); }

}  // namespace sound::detail
