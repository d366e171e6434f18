// CSizableFont: proportional text from a bitmap font texture whose characters lie on a grid of
// cells, at any size on the 800 x 600 virtual screen: measured, wrapped, aligned in a box, and
// drawn at once or added to a 2-D view. Global state: the font cache (texture to glyph table,
// made on first use, kept for the run; it holds no table alive).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/CNod.h"
#include "framework/nod/NodRef.h"
#include "frontend/detail/FontGridFile.h"

class CGestionVue;
class CRenderVirtual;

// Which character sits in which cell comes from the texture's side file (extension "ffh"), else
// the default grid (8 x 8 cells of the codes 32-95). A font treats every cell as a glyph as wide as
// the cell (grid mode), or measures each glyph's ink in the texture's alpha (measured mode). A
// glyph's window lies one pixel inside its cell. The glyph table of a texture is built once and
// shared by every font on that texture while one of them keeps it: the cache keeps only a weak
// reference, keyed by the texture, which each font holding a table keeps alive. A cell narrower or
// lower than 3 pixels cannot hold a glyph window: such a grid gives way to the default grid, and a
// texture too small even for that leaves the font uninitialised (it draws and measures nothing).
// Colours are set by the owner. Main thread only.
class CSizableFont : public CNod {
 public:
  // One glyph of the table: its window's top-left texture coordinate, where the ink starts in the
  // cell and how far the pen advances, both in parts of (cell width - 1) pixels. Width 0: no
  // glyph (skipped when drawing and measuring).
  struct Glyph {
    float u = 0.0f;
    float v = 0.0f;
    float offset = 0.0f;
    float width = 0.0f;
  };
  // The glyphs of one texture, by the character's byte value.
  class C256Char {
   public:
    std::array<Glyph, 256> glyphs{};
  };

  // Alignments in a box: across 0 left, 1 centre, 2 right; down 0 top, 1 centre, 2 bottom.
  static constexpr int kAlignStart = 0;
  static constexpr int kAlignCentre = 1;
  static constexpr int kAlignEnd = 2;

  CSizableFont();
  // A copy shares the texture and the glyph table and takes the metrics and colour.
  CSizableFont(const CSizableFont& other);
  CSizableFont& operator=(const CSizableFont& other);
  ~CSizableFont() override;

  // Grid mode (spacing -0.2) on the texture, or on a 256 x 256 layout without one. Nothing when
  // the font already has a texture.
  void InitGrid(CTexRAM* texture);
  // Measured mode (spacing 0.1); blankWidth is the width of a cell without ink (the space) as a
  // part of the cell. Nothing when the font already has a texture or none is given.
  void InitMeasured(CTexRAM* texture, float blankWidth);
  // Glyph box width and height in virtual pixels, and the spacing.
  void SetSize(float width, float height, float spacing);
  // The same in view units (fractions of the screen).
  void SetMetrics(float charWidth, float charHeight, float spacing);
  void SetColour(float red, float green, float blue, float alpha);

  // The grid of the texture's side file: true when it was read, false (the default grid in
  // `grid`) without a texture, a usable file or a "." in the texture's file name.
  static bool ReadGridFile(const CTexRAM* texture, frontend::detail::FontGrid& grid);

  // The text's width in view units: each glyph's width plus the spacing, less one spacing, times
  // the glyph box width; 0 without a table.
  float MeasureLine(std::string_view text) const;
  // Breaks one paragraph into lines (line feeds) no wider than maxWidth where its spaces allow; a
  // word wider than the box stays whole. Leading and trailing spaces are kept. The number of lines.
  int WrapLine(std::string& text, float maxWidth) const;
  // One line drawn at once at virtual pixel (x, y), glyphs from the first byte to the NUL; with
  // upperCase in capitals (a copy: the caller's text never changes).
  void DrawLine(CRenderVirtual& device, float x, float y, std::string_view text, bool upperCase) const;
  // The text wrapped and aligned in the box, in capitals, one line per glyph height; lengths in
  // virtual pixels.
  void DrawTextBox(CRenderVirtual& device, float x, float y, float w, float h, std::string_view text, int hAlign,
                   float marginX, int vAlign, float marginY) const;
  // One line as quads of the view from (x, y) in view units, up to the first line feed; its case
  // kept.
  void AddLineToView(CGestionVue& view, float x, float y, std::string_view text) const;
  // The text wrapped and aligned in the box as quads of the view, lines 1.1 glyph heights apart
  // (the alignment counts one height a line); lengths in view units.
  void AddTextBoxToView(CGestionVue& view, float x, float y, float w, float h, std::string_view text, int hAlign,
                        float marginX, int vAlign, float marginY) const;

  CTexRAM* GetTexture() const { return m_texture.Get(); }
  const C256Char* GetGlyphs() const { return m_glyphs.get(); }
  float GetCellU() const { return m_cellU; }
  float GetCellV() const { return m_cellV; }
  float GetSpacing() const { return m_spacing; }
  float GetCharWidth() const { return m_charWidth; }
  float GetCharHeight() const { return m_charHeight; }
  const std::array<float, 4>& GetColour() const { return m_colour; }

 private:
  // A line of a laid-out box and its top-left corner in view units.
  struct PlacedLine {
    std::string text;
    float left = 0.0f;
    float top = 0.0f;
  };
  enum class Mode { kGrid, kMeasured };

  void Init(CTexRAM* texture, Mode mode, float blankWidth);
  std::vector<PlacedLine> LayOutBox(float x, float y, float w, float h, std::string_view text, int hAlign,
                                    float marginX, int vAlign, float marginY, float pitch) const;

  NodRef<CTexRAM> m_texture;
  std::shared_ptr<const C256Char> m_glyphs;
  float m_cellU = 0.0f;
  float m_cellV = 0.0f;
  float m_spacing = 0.0f;
  float m_charWidth = 0.0f;
  float m_charHeight = 0.0f;
  std::array<float, 4> m_colour{};
};
