// BusValue: the argument and result values that cross the session bus between our programs, with
// the D-Bus type signature of each kind.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace platform::com {

// The kinds the local servers' interfaces use, by signature: "i" int32, "u" uint32, "b" bool,
// "s" text (UTF-8), "ay" bytes, "a{ss}" a text-to-text dictionary.
using BusBytes = std::vector<std::uint8_t>;
using BusDictionary = std::map<std::string, std::string>;
using BusValue = std::variant<std::int32_t, std::uint32_t, bool, std::string, BusBytes, BusDictionary>;
using BusValues = std::vector<BusValue>;

}  // namespace platform::com
