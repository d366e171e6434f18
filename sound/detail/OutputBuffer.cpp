// OutputBuffer: the device buffer behind the output processors.
#include "sound/detail/OutputBuffer.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioDevice.h"
#include "sound/CProcessor.h"
#include "sound/CSampleBuffer.h"
#include "sound/SoundLibrary.h"

namespace sound::detail {

// Puts PCM blocks into one device buffer and drives its playback. Create makes the buffer, Fill
// writes it and leaves the cursor at the start, and Play or Control runs it. The play flags and
// the saved position outlive single calls, so that a resume can restore both.
bool OutputBuffer::Create(const CWaveFormat& format, uint32_t bytes) {
  // The old buffer goes before any check, so a failed Create leaves no buffer at all.
  m_buffer.reset();
  platform::audio::AudioDevice* device = GetLibraryDevice();
  const WaveFormatFields fields = format.Fields();
  if (device == nullptr || fields.formatTag != kWaveFormatPcm) return false;
  const platform::audio::PcmFormat pcm{fields.channels, fields.samplesPerSec, fields.bitsPerSample};
  m_buffer = device->CreateBuffer(pcm, bytes, m_kind);
  return m_buffer != nullptr;
}

void OutputBuffer::Release() {
  if (m_buffer) m_buffer->Stop();
  m_buffer.reset();
}

int OutputBuffer::Fill(const CSampleBuffer* block, uint32_t copies) {
  if (!m_buffer || block == nullptr || block->GetData() == nullptr) return 0;
  if (m_buffer->IsPlaying()) m_buffer->Stop();
  m_buffer->SetCurrentPosition(0);
  const auto size = static_cast<uint32_t>(block->GetByteSize());
  std::span<uint8_t> memory = m_buffer->Lock();
  // Dividing avoids the overflow that size * copies could have, and the zero test before it guards
  // the division. With 100 bytes and 3 copies the limit is 33, so a block of 34 is refused.
  if (size == 0 || copies == 0 || size > memory.size() / copies) return 0;
  for (uint32_t i = 0; i < copies; ++i) std::memcpy(memory.data() + i * size, block->GetData(), size);
  return m_buffer->Unlock() ? 1 : 0;
}

int OutputBuffer::Play(uint32_t playFlags) {
  if (!m_buffer) return 0;
  m_playFlags = playFlags;
  m_buffer->Play((playFlags & CProcessor::kPlayLooping) != 0);
  return 1;
}

void OutputBuffer::Stop() {
  if (m_buffer) m_buffer->Stop();
}

void OutputBuffer::Rewind() {
  if (m_buffer) m_buffer->SetCurrentPosition(0);
}

int OutputBuffer::IsPlaying() const { return m_buffer && m_buffer->IsPlaying() ? 1 : 0; }

int OutputBuffer::Control(uint16_t code, std::intptr_t arg) {
  if (!m_buffer) return 0;
  switch (code) {
    // Play starts at the cursor, so the rewind is what makes this code begin at the start.
    case CProcessor::kControlPlay: Rewind(); return Play(static_cast<uint32_t>(arg));
    case CProcessor::kControlStop: Stop(); return 1;
    case CProcessor::kControlFrequency: m_buffer->SetFrequency(static_cast<uint32_t>(arg)); return 1;
    case CProcessor::kControlPause:
      m_savedPosition = m_buffer->GetCurrentPosition();
      Stop();
      return 1;
    case CProcessor::kControlResume:
      m_buffer->SetCurrentPosition(m_savedPosition);
      m_buffer->Play((m_playFlags & CProcessor::kPlayLooping) != 0);
      // A second resume without a new pause or seek therefore starts from 0.
      m_savedPosition = 0;
      return 1;
    case CProcessor::kControlSeek: {
      const auto* fraction = reinterpret_cast<const float*>(arg);
      // Only a fraction of the buffer is a place in it; anything else (NaN included) is ignored.
      if (fraction == nullptr || !(*fraction >= 0.0f && *fraction <= 1.0f)) return 0;
      // Adding 0.5 rounds to the nearest byte: 1001 bytes at 0.5 give 500.5, then 501. The place
      // is also saved, so a resume after the seek continues from there.
      m_savedPosition = static_cast<uint32_t>(m_buffer->Size() * double{*fraction} + 0.5);
      m_buffer->SetCurrentPosition(m_savedPosition);
      return 1;
    }
    default: return 0;
  }
}

}  // namespace sound::detail
