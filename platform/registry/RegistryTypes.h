// RegistryTypes: values and status codes shared by the registry store, its in-memory tree and its file format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform::registry {

enum class Status {
  Ok,
  NotFound,     // the key or value does not exist
  MoreData,     // the value is larger than the caller's limit
  HasSubkeys,   // DeleteKey on a key that still has subkeys
  InvalidName,  // an empty path component, a leading '\', a name over 255 bytes, a path over 512
                // names, or the root where a key is needed
  Corrupt,      // the root's file cannot be parsed; nothing is written over it
  IoError,      // the root's file cannot be read or written
};

enum class ValueType : uint8_t { String, Dword, Binary };

// One value: a text (any bytes, no terminator kept), a 32-bit number or a block of bytes.
struct Value {
  ValueType type = ValueType::String;
  std::string bytes;  // String: the text; Dword: 4 bytes little-endian; Binary: the bytes

  static Value String(std::string_view text) { return Value{ValueType::String, std::string(text)}; }
  static Value Dword(uint32_t number) {
    std::string le(4, '\0');
    for (int i = 0; i < 4; ++i) le[i] = static_cast<char>((number >> (8 * i)) & 0xff);
    return Value{ValueType::Dword, std::move(le)};
  }
  static Value Binary(std::span<const uint8_t> data) {
    return Value{ValueType::Binary, std::string(reinterpret_cast<const char*>(data.data()), data.size())};
  }

  // The number of a Dword value; 0 for other types.
  uint32_t AsDword() const {
    if (type != ValueType::Dword || bytes.size() != 4) return 0;
    uint32_t number = 0;
    for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<uint8_t>(bytes[i]);
    return number;
  }
  // The size the value's data takes in a caller's buffer: a text needs its terminating zero.
  size_t DataSize() const { return bytes.size() + (type == ValueType::String ? 1 : 0); }

  bool operator==(const Value&) const = default;
};

}  // namespace platform::registry
