// Guid: the 128-bit identifiers of the COM layer (class, interface and type-library ids), their
// braced text form and compile-time constants built from that text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::com {

// A class, interface or library id. The text form is the registry's:
// "{2D1FE310-7A28-11D1-AA9C-444553540000}", hexadecimal digits of any case when read, upper case
// when written.
struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  std::array<uint8_t, 8> data4{};

  // The id of a braced text; nullopt for anything else (no braces, wrong groups, other digits).
  static constexpr std::optional<Guid> Parse(std::string_view text);
  std::string Format() const;

  bool operator==(const Guid&) const = default;
};

namespace detail {

constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of `digits` hexadecimal digits at `text[at]`; nullopt when one is not a digit.
constexpr std::optional<uint32_t> HexField(std::string_view text, size_t at, size_t digits) {
  uint32_t value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int digit = HexValue(text[at + i]);
    if (digit < 0) return std::nullopt;
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return value;
}

// Where each byte of the id starts in the braced text: data1 at 1, data2 at 10, data3 at 15,
// data4 at 20, 22 and 25 onwards (two digits each); dashes at 9, 14, 19 and 24.
inline constexpr size_t kTextLength = 38;
inline constexpr std::array<size_t, 4> kDashes{9, 14, 19, 24};
inline constexpr std::array<size_t, 8> kData4At{20, 22, 25, 27, 29, 31, 33, 35};

}  // namespace detail

constexpr std::optional<Guid> Guid::Parse(std::string_view text) {
  if (text.size() != detail::kTextLength || text.front() != '{' || text.back() != '}') return std::nullopt;
  for (const size_t dash : detail::kDashes)
    if (text[dash] != '-') return std::nullopt;
  const auto data1 = detail::HexField(text, 1, 8);
  const auto data2 = detail::HexField(text, 10, 4);
  const auto data3 = detail::HexField(text, 15, 4);
  if (!data1 || !data2 || !data3) return std::nullopt;
  Guid id{*data1, static_cast<uint16_t>(*data2), static_cast<uint16_t>(*data3), {}};
  for (size_t i = 0; i < id.data4.size(); ++i) {
    const auto byte = detail::HexField(text, detail::kData4At[i], 2);
    if (!byte) return std::nullopt;
    id.data4[i] = static_cast<uint8_t>(*byte);
  }
  return id;
}

// A constant id from its text; a malformed text does not compile.
consteval Guid GuidOf(std::string_view text) {
  const std::optional<Guid> id = Guid::Parse(text);
  if (!id) throw "malformed id text";
  return *id;
}

}  // namespace platform::com
