// GridText: text drawn at once through the render device from a grid font, one quad per byte: each
// code's glyph in the cell the font texture's side file (".ffh") gives it, on that file's grid; a
// texture without one is an 8-column texture of the character codes 32 to 95 (row k div 8, column
// k mod 8 for code 32 + k).
#pragma once

#include <cstdint>
#include <string_view>

class CRenderVirtual;
class CTexRAM;

namespace frontend {

// Text at virtual pixel (x, y) of the 800 x 600 screen: glyphs glyphW x glyphH virtual pixels,
// the pen advancing glyphW x spacing, colours 0 to 255. With upperCase a capitals copy is drawn;
// the caller's text never changes. A code the side file gives no cell draws nothing (its place
// stays); without a side file, codes outside 32 to 95 fall outside the grid (callers pass
// capitals). Nothing when the device refuses smooth textured shading or the texture.
void DrawGridText(CRenderVirtual& device, CTexRAM* font, float x, float y, std::string_view text, float glyphW,
                  float glyphH, float spacing, float red, float green, float blue, float alpha, bool upperCase);
// The same, each glyph cut to the screen: one wholly left of or above the screen, or starting at or
// beyond its last pixel column (row), is skipped; one crossing the left (top) edge starts at 0 with
// its texture start moved in proportion; one reaching the last column W - 1 (row H - 1) ends at
// W - 2 (H - 2) with its texture end cut where W - 1 (H - 1) cuts it.
void DrawGridTextClipped(CRenderVirtual& device, CTexRAM* font, float x, float y, std::string_view text, float glyphW,
                         float glyphH, float spacing, float red, float green, float blue, float alpha, bool upperCase);
// Text in device pixels at the font's own size, always on the 8-column grid of the codes from 32:
// square cells of (texture width mod 65536) div 8 pixels, one cell apart, each cut to the screen
// (ClipQuad2D) and drawn when some of it shows; opaque. Nothing without text or texture, or when
// the device refuses either state.
void DrawFontText(CRenderVirtual& device, CTexRAM* font, float x, float y, std::string_view text, float red,
                  float green, float blue);

namespace detail {

// One line of grid glyphs in device pixels: the first glyph's top-left corner, the glyph box and
// the pen's advance.
struct GridRun {
  float left = 0.0f;
  float top = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float advance = 0.0f;
  bool clipped = false;
};

// The run of a text at virtual pixel (x, y) of a view whose origin is (originX, originY) in device
// pixels, glyphs glyphW x glyphH virtual pixels apart by glyphW x spacing.
GridRun VirtualRun(const CRenderVirtual& device, float originX, float originY, float x, float y, float glyphW,
                   float glyphH, float spacing, bool clipped);

// A colour component as the device takes it: truncated, kept within 0 to 255.
std::uint8_t ColourByte(float value);

// Draws the run (shade mode and texture set first; nothing when the device refuses either).
void DrawGridRun(CRenderVirtual& device, CTexRAM* font, const GridRun& run, std::string_view text, float red,
                 float green, float blue, float alpha);

}  // namespace detail
}  // namespace frontend
