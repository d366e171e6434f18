// FontGridFile: the default grid and the parser.
#include "frontend/detail/FontGridFile.h"

#include <algorithm>

#include "platform/bytes/ByteReader.h"

namespace frontend::detail {
namespace {

// Supplies a bitmap font's cell layout, parsed from file bytes or built as a default. CellCount
// bounds the codes the parser takes, so the copy fits the 256-entry array; codes beyond it stay 0.
constexpr std::uint32_t kDefaultSide = 8;
constexpr std::uint8_t kDefaultFirstCode = 32;
constexpr std::uint64_t kMaxCells = 256;

}  // namespace

std::uint32_t FontGrid::CellCount() const {
  // The product is 64-bit: 65536 x 65536 would wrap to 0 in 32 bits, but here it is capped to 256.
  return static_cast<std::uint32_t>(std::min(std::uint64_t{columns} * rows, kMaxCells));
}

FontGrid DefaultFontGrid() {
  FontGrid grid;
  grid.columns = kDefaultSide;
  grid.rows = kDefaultSide;
  for (std::uint32_t i = 0; i < kDefaultSide * kDefaultSide; ++i) {
    grid.codes[i] = static_cast<std::uint8_t>(kDefaultFirstCode + i);
  }
  return grid;
}

std::optional<FontGrid> ParseFontGrid(std::span<const std::uint8_t> data) {
  try {
    platform::ByteReader reader(data);
    FontGrid grid;
    grid.columns = reader.U32();
    grid.rows = reader.U32();
    if (grid.columns == 0 || grid.rows == 0) return std::nullopt;
    // Short data throws ByteReadError, so a partly filled grid is never returned.
    const std::span<const std::uint8_t> codes = reader.Take(grid.CellCount());
    std::copy(codes.begin(), codes.end(), grid.codes.begin());
    return grid;
  } catch (const platform::ByteReadError&) {
    return std::nullopt;
  }
}

}  // namespace frontend::detail
