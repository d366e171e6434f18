// FontGridFile: the reader of a bitmap font's side file (extension "ffh"): how many cells the font
// texture holds across and down, and the character code of each cell.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace frontend::detail {

// Cells are numbered along the rows from the top-left one; only the first 256 are used.
struct FontGrid {
  std::uint32_t columns = 0;
  std::uint32_t rows = 0;
  // The character shown by cell i, for i below min(columns x rows, 256).
  std::array<std::uint8_t, 256> codes{};

  // The cells that count: min(columns x rows, 256).
  std::uint32_t CellCount() const;
};

// The grid of a font without a usable file: 8 x 8 cells of the codes 32 to 95.
FontGrid DefaultFontGrid();

// The grid of the file's bytes: u32 columns, u32 rows (little-endian), then one code byte per
// cell counted. Nullopt when the data is short or a count is 0 (a grid without cells cannot size
// them); bytes after the codes are ignored.
std::optional<FontGrid> ParseFontGrid(std::span<const std::uint8_t> data);

}  // namespace frontend::detail
