// BusMessages: the marshalling of the six kinds the bus layer carries.
#include "platform/com/detail/BusMessages.h"

#include <sdbus-c++/sdbus-c++.h>

#include <array>
#include <stdexcept>

namespace platform::com::detail {

namespace {

// Moves values between bus messages and BusValues under a type signature. TypesOf splits the
// signature into type strings, and WriteValues and ReadValues walk that list, choosing the C++
// type from each string. The list should come from TypesOf: both type chains treat whatever is not
// "i", "u", "b", "s" or "ay" as a dictionary.
constexpr std::array<std::string_view, 6> kTypes{"i", "u", "b", "s", "ay", "a{ss}"};

template <typename T>
const T& Expect(const BusValue& value) {
  // The held alternative must match exactly; an int32_t given for "u" throws even if its value
  // would fit.
  const T* held = std::get_if<T>(&value);
  if (held == nullptr) throw std::invalid_argument("a bus value does not match its signature");
  return *held;
}

void WriteValue(sdbus::Message& message, std::string_view type, const BusValue& value) {
  if (type == "i") {
    message << Expect<std::int32_t>(value);
  } else if (type == "u") {
    message << Expect<std::uint32_t>(value);
  } else if (type == "b") {
    message << Expect<bool>(value);
  } else if (type == "s") {
    message << Expect<std::string>(value);
  } else if (type == "ay") {
    message << Expect<BusBytes>(value);
  } else {
    message << Expect<BusDictionary>(value);
  }
}

template <typename T>
BusValue Read(sdbus::Message& message) {
  T value{};
  message >> value;
  return value;
}

BusValue ReadValue(sdbus::Message& message, std::string_view type) {
  if (type == "i") return Read<std::int32_t>(message);
  if (type == "u") return Read<std::uint32_t>(message);
  if (type == "b") return Read<bool>(message);
  if (type == "s") return Read<std::string>(message);
  if (type == "ay") return Read<BusBytes>(message);
  return Read<BusDictionary>(message);
}

}  // namespace

std::vector<std::string> TypesOf(std::string_view signature) {
  std::vector<std::string> types;
  // Each pass cuts one known type off the front or throws, so the loop ends: "sa{ss}i" gives "s",
  // "a{ss}", "i", and an empty signature gives an empty list.
  while (!signature.empty()) {
    bool known = false;
    // Longest first, so "ay" is not taken for an array of something else.
    for (auto it = kTypes.rbegin(); it != kTypes.rend() && !known; ++it) {
      if (signature.starts_with(*it)) {
        types.emplace_back(*it);
        signature.remove_prefix(it->size());
        known = true;
      }
    }
    if (!known) throw std::invalid_argument("a signature the bus layer does not carry: " + std::string(signature));
  }
  return types;
}

void WriteValues(sdbus::Message& message, const std::vector<std::string>& types, const BusValues& values) {
  // Only the count is checked up front; a type mismatch throws midway, with the earlier values
  // already appended.
  if (values.size() != types.size()) throw std::invalid_argument("wrong number of bus values");
  for (std::size_t i = 0; i < types.size(); ++i) WriteValue(message, types[i], values[i]);
}

BusValues ReadValues(sdbus::Message& message, const std::vector<std::string>& types) {
  BusValues values;
  for (const std::string& type : types) {
    values.push_back(ReadValue(message, type));
    // Extraction can fail by turning the message false without throwing; unchecked, the
    // value-initialized T would pass for a received argument.
    if (!message) throw sdbus::Error("org.freedesktop.DBus.Error.InvalidArgs", "arguments of the wrong types");
  }
  return values;
}

}  // namespace platform::com::detail
