// CSampleBuffer8: a sample block of unsigned 8-bit samples.
#pragma once

#include "sound/CSampleBuffer.h"

// Unsigned 8-bit samples (128 is silence), one byte each, as a WAVE file stores them.
class CSampleBuffer8 : public CSampleBuffer {
 public:
  CSampleBuffer8() : CSampleBuffer(kBits8, 1) {}
  int Allocate(int count) override { return AllocateBytes(count); }
  void GetAt(int32_t* out, int index) const override;
  void SetAt(int32_t value, int index) override;
  CSampleBuffer* Clone() const override;
};
