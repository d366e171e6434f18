// ByteWriter: the one little-endian writer of the program's binary formats, appending to a byte
// vector the caller owns (files are then written whole, through a temporary file).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace platform {

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : m_out(out) {}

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
  void S32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void U64(uint64_t v) {
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
  }
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
  void Bytes(std::span<const uint8_t> bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }
  void Zeros(size_t count) { m_out.insert(m_out.end(), count, 0); }

  // A text field of exactly `size` bytes, NUL-padded. The text must leave room for its NUL:
  // a longer one throws std::length_error rather than being cut without a word.
  void FixedText(std::string_view text, size_t size) {
    if (text.size() >= size) throw std::length_error("text longer than its field");
    m_out.insert(m_out.end(), text.begin(), text.end());
    Zeros(size - text.size());
  }

  // Overwrites 4 bytes already written at `at` (a size known only once its body is written).
  void PatchU32(size_t at, uint32_t v) {
    if (at > m_out.size() || m_out.size() - at < 4) throw std::out_of_range("patch past the end");
    for (int i = 0; i < 4; ++i) m_out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }

 private:
  std::vector<uint8_t>& m_out;
};

}  // namespace platform
