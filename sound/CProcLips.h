// CProcLips: the lip envelope processor, which follows the loudness of speech for mouth movement.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/CProcessor.h"

// Passes each block on unchanged (accepts input, produces output) and computes from its first
// channel an amplitude envelope: one peak-to-peak value per window of 320 samples, scaled to
// about 0..1. The envelope stays here for a reader.
class CProcLips : public CProcessor {
 public:
  static constexpr int32_t kWindowSize = 320;

  CProcLips();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Clears the envelope and the input queue, takes the format and size for both sides and the
  // window duration (320 / average bytes per second, 0 for a format without a byte rate); 1.
  int SetFormats(const CWaveFormat* format, int a, int param, int c) override;
  // Replaces the envelope with that of the head input block, which moves to the output queue
  // unchanged; 1 (also with nothing to do).
  int Process() override;

  const std::vector<float>& GetEnvelope() const { return m_envelope; }
  int32_t GetWindowCount() const { return static_cast<int32_t>(m_envelope.size()); }
  float GetWindowSeconds() const { return m_windowSeconds; }
  int32_t GetCursor() const { return m_cursor; }
  void SetCursor(int32_t cursor) { m_cursor = cursor; }

 private:
  std::vector<float> m_envelope;
  int32_t m_cursor = 0;
  float m_windowSeconds = 0.0f;
  int32_t m_windowSize = 0;
};
