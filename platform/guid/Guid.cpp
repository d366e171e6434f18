// Guid: text form, word form and random ids.
#include "platform/guid/Guid.h"

#include <cstdio>
#include <random>

namespace platform {

// Builds ids from 32-bit words or random data, prints them and tests for zero. Words are split by
// shifts, lowest byte first, whatever the host's byte order: 0x11223344 is stored as 44 33 22 11.
// Format reads the bytes back through kTextOrder.
Guid Guid::FromWords(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) {
  Guid guid;
  const std::array<std::uint32_t, 4> words{w0, w1, w2, w3};
  for (std::size_t i = 0; i < 16; ++i) {
    guid.bytes[i] = static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
  }
  return guid;
}

Guid Guid::Random() {
  std::random_device device;
  Guid guid;
  for (std::size_t i = 0; i < 16; i += 4) {
    const std::uint32_t word = device();
    for (std::size_t b = 0; b < 4; ++b) guid.bytes[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
  return guid;
}

std::string Guid::Format() const {
  std::string text = "{";
  for (int pair = 0; pair < 16; ++pair) {
    for (int dash : kDashBeforePair) {
      if (pair == dash) text.push_back('-');
    }
    char digits[3];
    // Bytes 44 33 22 11 at the front print as 11223344, since pair 0 takes byte 3.
    std::snprintf(digits, sizeof digits, "%02X", bytes[kTextOrder[pair]]);
    text += digits;
  }
  return text + "}";
}

bool Guid::IsNull() const {
  for (std::uint8_t b : bytes) {
    if (b != 0) return false;
  }
  return true;
}

}  // namespace platform
