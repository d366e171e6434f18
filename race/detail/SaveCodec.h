// SaveCodec: the byte conventions of the championship saves and the hall of fame: the Windows
// text-mode translation they were written through, and length-prefixed texts read with bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

namespace race::detail {

// The bytes as a text-mode file stores them: every 0x0A becomes 0x0D 0x0A, nothing else changes.
std::vector<std::uint8_t> ToTextMode(std::span<const std::uint8_t> data);
// The bytes a text-mode read gives back: every pair 0x0D 0x0A becomes 0x0A; a lone 0x0D stays.
std::vector<std::uint8_t> FromTextMode(std::span<const std::uint8_t> stored);

// A text as the files hold it: its length (i32) and its bytes, without a NUL.
void WriteText(platform::ByteWriter& out, std::string_view text);
// Such a text of at most maxLength bytes; a negative or larger length, or one past the end of the
// data, throws platform::ByteReadError.
std::string ReadText(platform::ByteReader& in, std::size_t maxLength);
// A count (i32) of items taking at least itemBytes each that the data left can hold, at most
// maxCount; anything else throws platform::ByteReadError, before a single item is made.
std::size_t ReadCount(platform::ByteReader& in, std::size_t itemBytes, std::size_t maxCount);

}  // namespace race::detail
