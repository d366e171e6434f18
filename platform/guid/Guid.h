// Guid: a 16-byte globally unique id (COM class, interface and library ids; applications,
// sessions, service providers), in the byte layout the system's files and messages carry: a
// 32-bit, two 16-bit little-endian words, then eight bytes. Also its braced text form and
// compile-time constants built from that text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Guid {
  std::array<std::uint8_t, 16> bytes{};

  // "{8B5785C0-F422-11D2-B779-00A0C9A0FD9C}" in either case; nullopt for anything else (no
  // braces, wrong groups, other digits).
  static constexpr std::optional<Guid> Parse(std::string_view text);
  // Four 32-bit words stored little-endian one after the other.
  static Guid FromWords(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3);
  // A new random id (from the system's entropy source, never the game's generator).
  static Guid Random();

  // The braced upper-case text Parse reads.
  std::string Format() const;
  bool IsNull() const;

  bool operator==(const Guid&) const = default;

 private:
  // Byte index of each pair of hex digits in the text: the first three groups are little-endian
  // words, so their digits fill the bytes backwards. A dash comes before pairs 4, 6, 8 and 10.
  static constexpr std::array<int, 16> kTextOrder{3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  static constexpr std::array<int, 4> kDashBeforePair{4, 6, 8, 10};
  static constexpr std::size_t kTextLength = 38;

  static constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
};

constexpr std::optional<Guid> Guid::Parse(std::string_view text) {
  if (text.size() != kTextLength || text.front() != '{' || text.back() != '}') return std::nullopt;
  Guid guid;
  std::size_t pos = 1;
  for (int pair = 0; pair < 16; ++pair) {
    for (int dash : kDashBeforePair) {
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

// A constant id from its text; a malformed text does not compile.
consteval Guid GuidOf(std::string_view text) {
  const std::optional<Guid> id = Guid::Parse(text);
  if (!id) throw "malformed id text";
  return *id;
}

}  // namespace platform
