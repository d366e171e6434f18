// CProcLips: the peak-to-peak envelope of a block's first channel.
#include "sound/CProcLips.h"

#include "framework/nod/CNodClassRecord.h"
#include "sound/CSampleBuffer.h"

// Measures how far the first channel swings in each window of a block, then passes the block on.
// SetFormats must come first, because Process reads the samples by the format it stored.
DEFINE_CLASS_RECORD(CProcLips, CProcessor)

CProcLips::CProcLips() {
  m_name = "CProcLips";
  m_flags = kAcceptsInput | kProducesOutput;
}

int CProcLips::SetFormats(const CWaveFormat* format, int, int param, int) {
  m_envelope.clear();
  m_cursor = 0;
  m_windowSeconds = 0.0f;
  m_windowSize = kWindowSize;
  // Blocks queued under the former format would be misread under the new one.
  ClearInputQueue();
  if (format != nullptr) {
    m_inFormat = *format;
    m_outFormat = *format;
  }
  m_inParam = param;
  m_outParam = param;
  const uint32_t bytesPerSecond = m_inFormat.Fields().avgBytesPerSec;
  // At 8000 bytes per second, 320 / 8000 gives 0.04 s.
  if (bytesPerSecond != 0) m_windowSeconds = static_cast<float>(kWindowSize) / bytesPerSecond;
  return 1;
}

int CProcLips::Process() {
  CSampleBuffer* block = InputHead();
  if (block == nullptr) return 1;
  const WaveFormatFields fields = m_inFormat.Fields();
  const int channels = fields.channels > 0 ? fields.channels : 1;
  const bool wide = fields.bitsPerSample == 16;
  // The first channel of each frame, centred on 0.
  std::vector<float> values;
  const auto* bytes = static_cast<const uint8_t*>(block->GetData());
  if (bytes != nullptr) {
    const int frames = wide ? block->GetByteSize() / (2 * channels) : block->GetCount() / channels;
    values.reserve(static_cast<size_t>(frames));
    for (int k = 0; k < frames; ++k) {
      if (wide) {
        const uint8_t* p = bytes + size_t{2} * channels * k;
        // Joins the low byte first, then restores the sign: 0x00, 0x80 becomes -32768.
        values.push_back(static_cast<int16_t>(p[0] | (p[1] << 8)));
      } else {
        values.push_back(static_cast<float>(bytes[size_t{1} * channels * k]) - 128.0f);
      }
    }
  }
  m_cursor = 0;
  // Only full windows count: 1000 values give 3, and the last 40 are left out.
  m_envelope.assign(values.size() / kWindowSize, 0.0f);
  const float range = wide ? 65535.0f : 256.0f;
  for (size_t i = 0; i < m_envelope.size(); ++i) {
    // Both extremes start at 0, so a window with values from 10 to 30 measures 30, not 20.
    float top = 0.0f;
    float bottom = 0.0f;
    for (size_t j = i * kWindowSize; j < (i + 1) * kWindowSize; ++j) {
      if (values[j] > top) {
        top = values[j];
      } else if (values[j] < bottom) {
        bottom = values[j];
      }
    }
    m_envelope[i] = (top - bottom) / range;
  }
  // Queued for output before the input lets go, so the block stays referenced.
  m_outputQueue.AddTail(block);
  DropInput();
  return 1;
}
