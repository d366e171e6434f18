// GlyphGrid: FreeType rendering of each character into its cell.
#include "tools/basegen/GlyphGrid.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

#include "platform/bytes/ByteWriter.h"

namespace basegen {
namespace {

// Draws characters through FreeType into one coverage image cut into equal cells, then turns that
// image into pixels or packs the codes that go with it. Rendering opens the library and the font,
// clears the grid, and loads the glyphs one at a time, handing each to the blit, which centres and
// clips it. The two deleters release the FreeType handles on whichever path the rendering returns.
struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// Copies the rendered glyph into the cell at (cellX, cellY), clipped to the cell less its outer
// pixel ring.
void Blit(const FT_GlyphSlot glyph, int cellX, int cellY, GlyphCell cell, double baseline, GlyphGrid& grid) {
  const FT_Bitmap& bitmap = glyph->bitmap;
  // A bitmap 9 pixels wide in a 16-pixel cell starts at column (16 - 9) / 2 = 3. With baseline 0.8
  // the line stands at row 12 (12.8 cut), so a glyph rising 11 pixels above it starts at row 1.
  const int left = cellX + (cell.width - static_cast<int>(bitmap.width)) / 2;
  const int top = cellY + static_cast<int>(cell.height * baseline) - glyph->bitmap_top;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int y = top + static_cast<int>(row);
    if (y <= cellY || y >= cellY + cell.height - 1) continue;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int x = left + static_cast<int>(column);
      if (x <= cellX || x >= cellX + cell.width - 1) continue;
      // Source rows are pitch bytes apart, which can be more than the bitmap's width.
      grid.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.width) + static_cast<std::size_t>(x)] =
          bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
    }
  }
}

}  // namespace

std::vector<char32_t> CharacterRun(char32_t first, int count) {
  std::vector<char32_t> characters;
  for (int i = 0; i < count; ++i) characters.push_back(first + static_cast<char32_t>(i));
  return characters;
}

bool RenderGlyphGrid(const std::filesystem::path& font, int columns, int cell, std::span<const char32_t> characters,
                     const GlyphLayout& layout, GlyphGrid& out, std::string* error) {
  return RenderGlyphGrid(font, columns, GlyphCell{cell, cell}, characters, layout, out, error);
}

bool RenderGlyphGrid(const std::filesystem::path& font, int columns, GlyphCell cell,
                     std::span<const char32_t> characters, const GlyphLayout& layout, GlyphGrid& out,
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
  // Declared after the library so that it is destroyed first: FreeType frees a library's remaining
  // faces with it, and the face must not be released a second time.
  const std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);
  const double height = cell.height * layout.size;
  FT_Set_Pixel_Sizes(face.get(), static_cast<FT_UInt>(height * layout.widthScale), static_cast<FT_UInt>(height));
  out.width = columns * cell.width;
  out.height = columns * cell.height;
  out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  const int cells = std::min(columns * columns, static_cast<int>(characters.size()));
  for (int i = 0; i < cells; ++i) {
    const char32_t character = characters[static_cast<std::size_t>(i)];
    // A glyph that fails to load leaves its cell at the zeros assigned above and does not fail the
    // call.
    if (character == 0 || FT_Load_Char(face.get(), static_cast<FT_ULong>(character), FT_LOAD_RENDER) != 0) continue;
    // The next load overwrites the face's glyph slot, so it is copied at once. With 8 columns,
    // index 10 is column 2 of row 1; 16-pixel cells put that at (32, 16).
    Blit(face->glyph, (i % columns) * cell.width, (i / columns) * cell.height, cell, layout.baseline, out);
  }
  return true;
}

std::vector<std::uint8_t> GlyphPixels(const GlyphGrid& grid, bool coverageAsAlpha) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(grid.coverage.size() * 4);
  for (std::uint8_t c : grid.coverage) {
    // Coverage 128 becomes 255, 255, 255, 128 as alpha, or 128, 128, 128, 255 as grey.
    const std::uint8_t grey = coverageAsAlpha ? 255 : c;
    pixels.insert(pixels.end(), {grey, grey, grey, coverageAsAlpha ? c : std::uint8_t{255}});
  }
  return pixels;
}

std::vector<std::uint8_t> GridSideFile(std::uint32_t columns, std::uint32_t rows, std::span<const std::uint8_t> codes) {
  std::vector<std::uint8_t> file;
  platform::ByteWriter writer(file);
  writer.U32(columns);
  writer.U32(rows);
  writer.Bytes(codes);
  return file;
}

}  // namespace basegen
