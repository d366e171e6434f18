// BusMessages: reading and writing BusValues in bus messages by a type signature. Private to the
// bus layer of platform/com.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/BusValue.h"

namespace sdbus {
class Message;
}

namespace platform::com::detail {

// The single complete types of a signature, in order ("say" gives "s", "ay"); throws
// std::invalid_argument when the signature holds a type the layer does not carry.
std::vector<std::string> TypesOf(std::string_view signature);
// Appends the values; throws std::invalid_argument when one does not match its type.
void WriteValues(sdbus::Message& message, const std::vector<std::string>& types, const BusValues& values);
// Reads one value per type; throws sdbus::Error when the message holds other types.
BusValues ReadValues(sdbus::Message& message, const std::vector<std::string>& types);

}  // namespace platform::com::detail
