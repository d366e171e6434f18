// Byte-exact little-endian and MSB-first bit I/O of the Corvane model files: a bounded reader that
// refuses to go past its data, a growing writer, and the bit string reader and writer of the packed
// tracks and codec runs.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

// A model file is truncated, inconsistent or beyond a limit. Thrown inside the model readers only;
// their entry points turn it into a result code.
class CorvaneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads little-endian fields from a byte span; every read checks the remaining length first and
// throws CorvaneFileError instead of reading past the end.
class CorvaneByteReader {
 public:
  explicit CorvaneByteReader(std::span<const uint8_t> data) : m_data(data) {}

  size_t Position() const { return m_pos; }
  size_t Remaining() const { return m_data.size() - m_pos; }
  // The next `count` bytes without consuming them.
  std::span<const uint8_t> Peek(size_t count) const {
    Need(count);
    return m_data.subspan(m_pos, count);
  }
  std::span<const uint8_t> Take(size_t count) {
    std::span<const uint8_t> s = Peek(count);
    m_pos += count;
    return s;
  }
  void Skip(size_t count) { Take(count); }
  uint8_t U8() { return Take(1)[0]; }
  uint16_t U16() {
    std::span<const uint8_t> b = Take(2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
  }
  int16_t S16() { return static_cast<int16_t>(U16()); }
  uint32_t U32() {
    std::span<const uint8_t> b = Take(4);
    return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
  }
  // A 32-bit float; a NaN or an infinity is a corrupt file.
  float F32() {
    const float f = std::bit_cast<float>(U32());
    if (!std::isfinite(f)) throw CorvaneFileError("non-finite float");
    return f;
  }

 private:
  void Need(size_t count) const {
    if (count > Remaining()) throw CorvaneFileError("truncated");
  }
  std::span<const uint8_t> m_data;
  size_t m_pos = 0;
};

// Appends little-endian fields to a byte vector.
class CorvaneByteWriter {
 public:
  explicit CorvaneByteWriter(std::vector<uint8_t>& out) : m_out(out) {}

  size_t Position() const { return m_out.size(); }
  void U8(uint8_t v) { m_out.push_back(v); }
  void U16(uint16_t v) {
    m_out.push_back(static_cast<uint8_t>(v));
    m_out.push_back(static_cast<uint8_t>(v >> 8));
  }
  void S16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  void Bytes(std::span<const uint8_t> b) { m_out.insert(m_out.end(), b.begin(), b.end()); }
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) m_out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }

 private:
  std::vector<uint8_t>& m_out;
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
