// CorvaneByteIO: the MSB-first bit I/O of the Corvane model files (the bit string reader and writer
// of the packed tracks and codec runs) and their error; bytes go through platform/bytes.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

// A model file is truncated, inconsistent or beyond a limit. Thrown inside the model readers only,
// as the byte reader's own errors are; their entry points turn both into a result code.
class CorvaneFileError : public platform::ByteReadError {
 public:
  using platform::ByteReadError::ByteReadError;
};

// Reads one bit string: most significant bit first from bit 7 of its first byte. The string's byte
// length is fixed when it is opened, so a string shorter than its header promises is caught there.
class CorvaneBitReader {
 public:
  explicit CorvaneBitReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  uint32_t Bit() {
    if (m_bit >= m_bytes.size() * 8) throw CorvaneFileError("bit string too short");
    const uint32_t b = (m_bytes[m_bit >> 3] >> (7 - (m_bit & 7))) & 1u;
    ++m_bit;
    return b;
  }
  // A w-bit two's-complement number (w from 0 to 32; 0 gives 0).
  int32_t Signed(int w) {
    uint64_t v = 0;
    for (int i = 0; i < w; ++i) v = (v << 1) | Bit();
    if (w > 0 && (v >> (w - 1)) & 1u) v |= ~uint64_t{0} << w;
    return static_cast<int32_t>(static_cast<int64_t>(v));
  }

 private:
  std::span<const uint8_t> m_bytes;
  size_t m_bit = 0;
};

// Writes one bit string, most significant bit first; Finish pads it with zero bits to a byte.
class CorvaneBitWriter {
 public:
  explicit CorvaneBitWriter(std::vector<uint8_t>& out) : m_out(out) {}

  // The low w bits of v (w from 0 to 32).
  void Bits(uint32_t v, int w) {
    for (int i = w - 1; i >= 0; --i) {
      if (m_fill == 0) m_out.push_back(0);
      if ((v >> i) & 1u) m_out.back() |= static_cast<uint8_t>(0x80u >> m_fill);
      m_fill = (m_fill + 1) & 7;
    }
  }
  void Finish() { m_fill = 0; }

 private:
  std::vector<uint8_t>& m_out;
  int m_fill = 0;  // bits used in the last byte, 0 meaning none is open
};
