// CSampleBuffer16: a sample block of signed 16-bit samples.
#pragma once

#include "sound/CSampleBuffer.h"

// Signed 16-bit samples kept as little-endian byte pairs, as a WAVE file stores them.
class CSampleBuffer16 : public CSampleBuffer {
 public:
  CSampleBuffer16() : CSampleBuffer(kBits16, 2) {}
  int Allocate(int count) override { return AllocateBytes(count); }
  void GetAt(int32_t* out, int index) const override;
  void SetAt(int32_t value, int index) override;
  CSampleBuffer* Clone() const override;
};
