// GlyphGrid: FreeType rendering of each character into its cell.
#include "tools/basegen/GlyphGrid.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

namespace basegen {
namespace {

// Glyphs fill three quarters of the cell height; the baseline sits at four fifths of it.
constexpr double kGlyphHeight = 0.75;
constexpr double kBaseline = 0.8;

struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// Copies the rendered glyph into the cell at (cellX, cellY), clipped to the cell.
void Blit(const FT_GlyphSlot glyph, int cellX, int cellY, int cell, GlyphGrid& grid) {
  const FT_Bitmap& bitmap = glyph->bitmap;
  const int left = cellX + (cell - static_cast<int>(bitmap.width)) / 2;
  const int top = cellY + static_cast<int>(cell * kBaseline) - glyph->bitmap_top;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int y = top + static_cast<int>(row);
    if (y < cellY || y >= cellY + cell) continue;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int x = left + static_cast<int>(column);
      if (x < cellX || x >= cellX + cell) continue;
      grid.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.side) + static_cast<std::size_t>(x)] =
          bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
    }
  }
}

}  // namespace

bool RenderGlyphGrid(const std::filesystem::path& font, int columns, int cell, int first, GlyphGrid& out,
                     std::string* error) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) {
    *error = "cannot start FreeType";
    return false;
  }
  const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(library.get(), font.c_str(), 0, &rawFace) != 0) {
    *error = "cannot open the font " + font.string() + " (Debian package fonts-dejavu-core)";
    return false;
  }
  const std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);
  FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(cell * kGlyphHeight));
  out.side = columns * cell;
  out.coverage.assign(static_cast<std::size_t>(out.side) * static_cast<std::size_t>(out.side), 0);
  for (int i = 0; i < columns * columns; ++i) {
    if (FT_Load_Char(face.get(), static_cast<FT_ULong>(first + i), FT_LOAD_RENDER) != 0) continue;
    Blit(face->glyph, (i % columns) * cell, (i / columns) * cell, cell, out);
  }
  return true;
}

}  // namespace basegen
