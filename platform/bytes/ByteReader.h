// ByteReader: the one bounded little-endian reader of the program's binary formats. Every read
// checks the remaining length first and throws ByteReadError instead of reading past the end;
// parsers catch it at their entry point and turn it into their own error code.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace platform {

// The data is truncated or holds a value its format forbids.
class ByteReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : m_data(data) {}

  size_t Position() const { return m_pos; }
  size_t Remaining() const { return m_data.size() - m_pos; }
  bool AtEnd() const { return m_pos == m_data.size(); }

  // The next `count` bytes without consuming them.
  std::span<const uint8_t> Peek(size_t count) const {
    Need(count);
    return m_data.subspan(m_pos, count);
  }
  std::span<const uint8_t> Take(size_t count) {
    std::span<const uint8_t> bytes = Peek(count);
    m_pos += count;
    return bytes;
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
  int32_t S32() { return static_cast<int32_t>(U32()); }
  uint64_t U64() {
    const uint64_t low = U32();
    return low | (uint64_t{U32()} << 32);
  }
  float F32() { return std::bit_cast<float>(U32()); }
  double F64() { return std::bit_cast<double>(U64()); }
  // A 32-bit float where a NaN or an infinity means corrupt data.
  float FiniteF32() {
    const float value = F32();
    if (!std::isfinite(value)) throw ByteReadError("non-finite float");
    return value;
  }

  // A text field of exactly `size` bytes: the text ends at its first NUL, and a field without one
  // is corrupt (it would have been cut when written).
  std::string FixedText(size_t size) {
    std::span<const uint8_t> field = Take(size);
    for (size_t i = 0; i < field.size(); ++i) {
      if (field[i] == 0) return std::string(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(i));
    }
    throw ByteReadError("text field without its end");
  }

 private:
  void Need(size_t count) const {
    if (count > Remaining()) throw ByteReadError("truncated");
  }

  std::span<const uint8_t> m_data;
  size_t m_pos = 0;
};

}  // namespace platform
