// CSampleBuffer16: access to signed 16-bit samples kept little-endian.
#include "sound/CSampleBuffer16.h"

// Reads and writes samples byte by byte, so the stored order does not depend on the machine;
// indices outside the block are ignored.
void CSampleBuffer16::GetAt(int32_t* out, int index) const {
  if (out != nullptr && Holds(index)) {
    const uint8_t* p = Bytes() + 2 * index;
    *out = static_cast<int16_t>(p[0] | (p[1] << 8));
  }
}

void CSampleBuffer16::SetAt(int32_t value, int index) {
  if (Holds(index)) {
    uint8_t* p = Bytes() + 2 * index;
    // 70000 (0x11170) keeps its low 16 bits, 0x1170, and reads back as 4464.
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
  }
}

CSampleBuffer* CSampleBuffer16::Clone() const { return CloneAs<CSampleBuffer16>(); }
