// CSampleBuffer8: access to unsigned 8-bit samples.
#include "sound/CSampleBuffer8.h"

// Maps each sample to one byte and ignores indices outside the block.
void CSampleBuffer8::GetAt(int32_t* out, int index) const {
  if (out != nullptr && Holds(index)) *out = Bytes()[index];
}

void CSampleBuffer8::SetAt(int32_t value, int index) {
  // The cast keeps the low 8 bits, so 300 is stored as 44.
  if (Holds(index)) Bytes()[index] = static_cast<uint8_t>(value);
}

CSampleBuffer* CSampleBuffer8::Clone() const { return CloneAs<CSampleBuffer8>(); }
