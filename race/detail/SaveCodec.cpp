// SaveCodec: text-mode translation and bounded texts and counts of the save files.
#include "race/detail/SaveCodec.h"

namespace race::detail {
namespace {

// Converts whole buffers between plain bytes and their text-mode form, and bounds the texts and
// counts parsed from the plain form. Lengths and counts therefore refer to plain bytes, not to the
// longer stored ones.
constexpr std::uint8_t kReturn = 0x0D;
constexpr std::uint8_t kNewLine = 0x0A;

}  // namespace

std::vector<std::uint8_t> ToTextMode(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> stored;
  // The extra eighth is only a guess at the returns to insert; with more newlines the vector
  // grows.
  stored.reserve(data.size() + data.size() / 8);
  for (const std::uint8_t byte : data) {
    if (byte == kNewLine) stored.push_back(kReturn);
    stored.push_back(byte);
  }
  return stored;
}

std::vector<std::uint8_t> FromTextMode(std::span<const std::uint8_t> stored) {
  std::vector<std::uint8_t> data;
  data.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // Only the return is dropped; the next pass pushes the newline. 0D 0D 0A thus gives 0D 0A, and
    // a return in last place is kept without reading past the end.
    if (stored[i] == kReturn && i + 1 < stored.size() && stored[i + 1] == kNewLine) continue;
    data.push_back(stored[i]);
  }
  return data;
}

void WriteText(platform::ByteWriter& out, std::string_view text) {
  out.S32(static_cast<std::int32_t>(text.size()));
  out.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string ReadText(platform::ByteReader& in, std::size_t maxLength) {
  const std::int32_t length = in.S32();
  if (length < 0 || static_cast<std::size_t>(length) > maxLength) throw platform::ByteReadError("text too long");
  const std::span<const std::uint8_t> bytes = in.Take(static_cast<std::size_t>(length));
  return std::string(bytes.begin(), bytes.end());
}

std::size_t ReadCount(platform::ByteReader& in, std::size_t itemBytes, std::size_t maxCount) {
  const std::int32_t count = in.S32();
  // Dividing the bytes left, instead of multiplying the count, cannot overflow; itemBytes must not
  // be zero.
  if (count < 0 || static_cast<std::size_t>(count) > maxCount ||
      static_cast<std::size_t>(count) > in.Remaining() / itemBytes) {
    throw platform::ByteReadError("count beyond the data");
  }
  return static_cast<std::size_t>(count);
}

}  // namespace race::detail
