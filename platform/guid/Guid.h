// Guid: a 16-byte globally unique id (applications, sessions, service providers), in the byte
// layout the system's files and messages carry: a 32-bit, two 16-bit little-endian words, then
// eight bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Guid {
  std::array<std::uint8_t, 16> bytes{};

  // "{8B5785C0-F422-11D2-B779-00A0C9A0FD9C}" in either case; nullopt for anything else.
  static std::optional<Guid> Parse(std::string_view text);
  // Four 32-bit words stored little-endian one after the other.
  static Guid FromWords(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3);
  // A new random id (from the system's entropy source, never the game's generator).
  static Guid Random();

  // The braced upper-case text Parse reads.
  std::string Format() const;
  bool IsNull() const;

  bool operator==(const Guid&) const = default;
};

}  // namespace platform
