// AtlasFile: tokens, numbers and the group search.
#include "frontend/detail/AtlasFile.h"

#include <algorithm>
#include <array>
#include <limits>

namespace frontend::detail {
namespace {

// Finds a named rectangle in one pass over the atlas text. Tokens collect in a five-slot group,
// and only a full group is compared; its numbers are converted on a match alone. The tokens are
// views into the caller's bytes.
constexpr std::size_t kFieldsPerGroup = 5;

// A carriage return is not a separator: a CRLF line may end in the token "63\r", which
// DecimalValue still reads as 63.
bool IsSeparator(std::uint8_t c) { return c == ' ' || c == ',' || c == '\t' || c == '\n'; }

bool IsSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The value strtol in base 10 gives a token, kept within 32 bits.
std::int32_t DecimalValue(std::string_view token) {
  std::size_t i = 0;
  while (i < token.size() && IsSpace(static_cast<std::uint8_t>(token[i]))) ++i;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    // Past the limit, digits are consumed but not added, so the 64-bit value cannot overflow:
    // "3000000000" ends as 2147483647, while a negative number can reach -2147483648.
    if (value < kLimit) value = value * 10 + (token[i] - '0');
  }
  if (negative) return static_cast<std::int32_t>(-std::min(value, kLimit));
  return static_cast<std::int32_t>(std::min(value, kLimit - 1));
}

}  // namespace

std::optional<AtlasRect> FindAtlasRect(std::span<const std::uint8_t> data, std::string_view name) {
  std::size_t end = 0;
  while (end < data.size() && data[end] != 0) ++end;
  const std::string_view text(reinterpret_cast<const char*>(data.data()), end);
  std::array<std::string_view, kFieldsPerGroup> group;
  std::size_t field = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsSeparator(static_cast<std::uint8_t>(text[at]))) ++at;
    const std::size_t start = at;
    while (at < text.size() && !IsSeparator(static_cast<std::uint8_t>(text[at]))) ++at;
    if (at == start) break;
    group[field++] = text.substr(start, at - start);
    // Groups are counted in tokens, not lines, so one missing field shifts every later group. An
    // incomplete last group is never compared.
    if (field < kFieldsPerGroup) continue;
    field = 0;
    if (group[0].size() <= kMaxSubTextureName && group[0] == name) {
      return AtlasRect{DecimalValue(group[1]), DecimalValue(group[2]), DecimalValue(group[3]), DecimalValue(group[4])};
    }
  }
  return std::nullopt;
}

}  // namespace frontend::detail
