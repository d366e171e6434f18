// Guid: text form, word form and random ids.
#include "platform/guid/Guid.h"

#include <cstdio>
#include <random>

namespace platform {

namespace {

// Byte index of each pair of hex digits in the text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}":
// the first three groups are little-endian words, so their digits fill the bytes backwards.
constexpr std::array<int, 16> kTextOrder{3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr std::array<int, 4> kDashAfterPair{4, 6, 8, 10};
constexpr std::size_t kTextLength = 38;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Guid> Guid::Parse(std::string_view text) {
  if (text.size() != kTextLength || text.front() != '{' || text.back() != '}') return std::nullopt;
  Guid guid;
  std::size_t pos = 1;
  for (int pair = 0; pair < 16; ++pair) {
    for (int dash : kDashAfterPair) {
      if (pair == dash && text[pos++] != '-') return std::nullopt;
    }
    const int high = HexDigit(text[pos]);
    const int low = HexDigit(text[pos + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    guid.bytes[kTextOrder[pair]] = static_cast<std::uint8_t>(high * 16 + low);
    pos += 2;
  }
  return guid;
}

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
    for (int dash : kDashAfterPair) {
      if (pair == dash) text.push_back('-');
    }
    char digits[3];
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
