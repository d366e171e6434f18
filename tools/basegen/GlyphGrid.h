// GlyphGrid: a grid of character glyphs rasterised from a TrueType font with FreeType, as the
// game's bitmap fonts lay them out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace basegen {

// A coverage image (0 = empty, 255 = inside a glyph), rows top first, of `columns` x `columns`
// cells.
struct GlyphGrid {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
  std::uint8_t At(int x, int y) const {
    return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// A cell's size in pixels.
struct GlyphCell {
  int width;
  int height;
};

// How glyphs stand in their cells: their pixel size and their baseline, as parts of the cell height,
// and how wide they are drawn against their natural width (below 1: condensed).
struct GlyphLayout {
  double size;
  double baseline;
  double widthScale = 1.0;
};
// Capitals and digits alone.
inline constexpr GlyphLayout kPlainGlyphs{0.75, 0.8};
// Room above the capitals for their accents and below the baseline for descenders.
inline constexpr GlyphLayout kAccentedGlyphs{0.6, 0.74};

// The characters first .. first + count - 1, one a cell.
std::vector<char32_t> CharacterRun(char32_t first, int count);

// Renders characters[i] (a Unicode character; 0 leaves the cell empty) into cell i, left to right
// then top to bottom, centred across and standing on the layout's baseline; a glyph never reaches
// the cell's outer pixel ring, which the game's fonts leave out of a glyph's window. False with the
// reason in `error` when FreeType or the font cannot be opened.
bool RenderGlyphGrid(const std::filesystem::path& font, int columns, GlyphCell cell,
                     std::span<const char32_t> characters, const GlyphLayout& layout, GlyphGrid& out,
                     std::string* error);
// The same with square cells of `cell` pixels.
bool RenderGlyphGrid(const std::filesystem::path& font, int columns, int cell, std::span<const char32_t> characters,
                     const GlyphLayout& layout, GlyphGrid& out, std::string* error);

// The grid as pixels (blue, green, red, alpha; rows top first) of white glyphs: the coverage as
// alpha, or, without coverageAsAlpha, as grey level on opaque black.
std::vector<std::uint8_t> GlyphPixels(const GlyphGrid& grid, bool coverageAsAlpha);

// The font's side file (extension "ffh"): u32 columns and rows, little-endian, then the character
// code (Windows-1252 byte) of each cell.
std::vector<std::uint8_t> GridSideFile(std::uint32_t columns, std::uint32_t rows, std::span<const std::uint8_t> codes);

}  // namespace basegen
