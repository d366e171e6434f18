// GlyphGrid: a grid of character glyphs rasterised from a TrueType font with FreeType, as the
// game's bitmap fonts lay them out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace basegen {

// A square coverage image (0 = empty, 255 = inside a glyph), rows top first, of `columns` x
// `columns` cells of `cell` pixels. Cell i (left to right, then top to bottom) holds the
// character code first + i, centred across and standing on a common baseline.
struct GlyphGrid {
  int side = 0;
  std::vector<std::uint8_t> coverage;
  std::uint8_t At(int x, int y) const {
    return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)];
  }
};

// Renders the codes first .. first + columns² - 1 of the font file. False with the reason in
// `error` when FreeType or the font cannot be opened.
bool RenderGlyphGrid(const std::filesystem::path& font, int columns, int cell, int first, GlyphGrid& out,
                     std::string* error);

}  // namespace basegen
