// GridText: the glyph grid, the screen cut of each glyph, and the three ways of placing a text.
#include "frontend/GridText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "engine3d/overlay2d/CVertex2D.h"
#include "engine3d/overlay2d/ClipQuad2D.h"
#include "engine3d/render/CRenderVirtual.h"
#include "engine3d/textures/CTexRAM.h"
#include "frontend/CSizableFont.h"
#include "frontend/Cp1252.h"
#include "frontend/detail/VirtualScreen.h"

namespace frontend {
namespace {

using detail::kPerVirtualX;
using detail::kVirtualHeight;

constexpr int kGridColumns = 8;
constexpr float kGridCell = 1.0f / kGridColumns;
constexpr unsigned char kFirstGridCode = 32;
constexpr std::uint32_t kWidthModulus = 65536;

bool PrepareDevice(CRenderVirtual& device, CTexRAM* font) {
  return device.SetShadeMode(CRenderVirtual::kShadeTextured) && device.BindTexture(font);
}

// The glyph's texture window on the 8-column grid of the codes from 32.
void SetGlyphWindow(CVertex2D* quad, unsigned char c) {
  const auto k = static_cast<unsigned char>(c - kFirstGridCode);
  quad[0].u = static_cast<float>(k % kGridColumns) * kGridCell;
  quad[0].v = static_cast<float>(k / kGridColumns) * kGridCell;
  quad[1].u = quad[0].u + kGridCell;
  quad[1].v = quad[0].v + kGridCell;
}

// Where each code's glyph lies on a font texture: the cell its side file gives it (the first cell of
// that code), on the grid that file gives. A texture without a side file is the 8-column grid of the
// codes from 32, where a code beyond 95 falls outside the texture.
class GridCells {
 public:
  explicit GridCells(const CTexRAM* font) {
    detail::FontGrid grid;
    const bool ownGrid = CSizableFont::ReadGridFile(font, grid);
    m_columns = static_cast<float>(grid.columns);
    m_rows = static_cast<float>(grid.rows);
    for (int code = 0; code < kCodes; ++code) {
      m_cells[static_cast<std::size_t>(code)] = ownGrid ? kNoCell : static_cast<unsigned char>(code - kFirstGridCode);
    }
    if (!ownGrid) return;
    for (std::uint32_t cell = grid.CellCount(); cell-- > 0;) m_cells[grid.codes[cell]] = static_cast<int>(cell);
  }

  // The glyph's texture window; false when the font has no glyph for the code.
  bool SetWindow(CVertex2D* quad, unsigned char c) const {
    const int cell = m_cells[c];
    if (cell == kNoCell) return false;
    quad[0].u = static_cast<float>(cell % static_cast<int>(m_columns)) / m_columns;
    quad[0].v = static_cast<float>(cell / static_cast<int>(m_columns)) / m_rows;
    quad[1].u = quad[0].u + 1.0f / m_columns;
    quad[1].v = quad[0].v + 1.0f / m_rows;
    return true;
  }

 private:
  static constexpr int kCodes = 256;
  static constexpr int kNoCell = -1;
  float m_columns = 0.0f;
  float m_rows = 0.0f;
  std::array<int, kCodes> m_cells{};
};

// The cells of a font texture, read once per texture and file (main thread only): a texture made
// again where a freed one was, from the same file, has the same grid.
const GridCells& CellsOf(const CTexRAM* font) {
  static std::map<std::pair<const CTexRAM*, std::string>, GridCells> cells;
  std::pair key{font, font != nullptr ? font->GetFilePath() : std::string()};
  auto found = cells.find(key);
  if (found == cells.end()) found = cells.emplace(std::move(key), GridCells(font)).first;
  return found->second;
}

// Cuts one axis of a glyph (low..high, texture start..end) to a screen of `size` pixels; false
// when the glyph is to be skipped.
bool CutGlyphAxis(float& low, float& high, float& start, float& end, float size) {
  if (high < 0.0f || low >= size - 1.0f) return false;
  const float span = high - low;
  if (low < 0.0f) {
    start += -low / span * (end - start);
    low = 0.0f;
  }
  if (high >= size - 1.0f) {
    if (!(high > low)) return false;
    end = start + (size - 1.0f - low) / (high - low) * (end - start);
    high = size - 2.0f;
  }
  return true;
}

bool CutGlyph(const CRenderVirtual& device, CVertex2D* quad) {
  return CutGlyphAxis(quad[0].x, quad[1].x, quad[0].u, quad[1].u, static_cast<float>(device.GetWidth())) &&
         CutGlyphAxis(quad[0].y, quad[1].y, quad[0].v, quad[1].v, static_cast<float>(device.GetHeight()));
}

void DrawScreenText(CRenderVirtual& device, CTexRAM* font, const detail::GridRun& run, std::string_view text, float red,
                    float green, float blue, float alpha, bool upperCase) {
  if (upperCase) {
    detail::DrawGridRun(device, font, run, UpperCopy(text), red, green, blue, alpha);
  } else {
    detail::DrawGridRun(device, font, run, text, red, green, blue, alpha);
  }
}

}  // namespace

namespace detail {

GridRun VirtualRun(const CRenderVirtual& device, float originX, float originY, float x, float y, float glyphW,
                   float glyphH, float spacing, bool clipped) {
  const auto width = static_cast<float>(device.GetWidth());
  const auto height = static_cast<float>(device.GetHeight());
  const float glyphWidth = glyphW * kPerVirtualX * width;
  return {originX + x * kPerVirtualX * width,
          originY + y / kVirtualHeight * height,
          glyphWidth,
          glyphH / kVirtualHeight * height,
          glyphWidth * spacing,
          clipped};
}

std::uint8_t ColourByte(float value) {
  if (!(value > 0.0f)) return 0;
  return static_cast<std::uint8_t>(std::min(std::trunc(value), 255.0f));
}

void DrawGridRun(CRenderVirtual& device, CTexRAM* font, const GridRun& run, std::string_view text, float red,
                 float green, float blue, float alpha) {
  if (!PrepareDevice(device, font)) return;
  // A glyph without extent cannot be cut in proportion.
  if (run.clipped && !(run.width > 0.0f && run.height > 0.0f)) return;
  const GridCells& cells = CellsOf(font);
  float pen = run.left;
  for (const char c : text) {
    if (c == '\0') break;
    CVertex2D quad[2];
    quad[0].x = pen;
    quad[0].y = run.top;
    quad[1].x = pen + run.width;
    quad[1].y = run.top + run.height;
    pen += run.advance;
    if (!cells.SetWindow(quad, static_cast<unsigned char>(c))) continue;
    if (run.clipped && !CutGlyph(device, quad)) continue;
    device.DrawQuad2D(quad, ColourByte(red), ColourByte(green), ColourByte(blue), ColourByte(alpha));
  }
}

}  // namespace detail

void DrawGridText(CRenderVirtual& device, CTexRAM* font, float x, float y, std::string_view text, float glyphW,
                  float glyphH, float spacing, float red, float green, float blue, float alpha, bool upperCase) {
  DrawScreenText(device, font, detail::VirtualRun(device, 0.0f, 0.0f, x, y, glyphW, glyphH, spacing, false), text, red,
                 green, blue, alpha, upperCase);
}

void DrawGridTextClipped(CRenderVirtual& device, CTexRAM* font, float x, float y, std::string_view text, float glyphW,
                         float glyphH, float spacing, float red, float green, float blue, float alpha, bool upperCase) {
  DrawScreenText(device, font, detail::VirtualRun(device, 0.0f, 0.0f, x, y, glyphW, glyphH, spacing, true), text, red,
                 green, blue, alpha, upperCase);
}

void DrawFontText(CRenderVirtual& device, CTexRAM* font, float x, float y, std::string_view text, float red,
                  float green, float blue) {
  if (text.empty() || font == nullptr || !PrepareDevice(device, font)) return;
  const auto cell = static_cast<float>((font->GetWidth() % kWidthModulus) / kGridColumns);
  float pen = x;
  for (const char c : text) {
    if (c == '\0') break;
    CVertex2D quad[2];
    quad[0].x = pen;
    quad[0].y = y;
    quad[1].x = pen + cell;
    quad[1].y = y + cell;
    SetGlyphWindow(quad, static_cast<unsigned char>(c));
    pen += cell;
    if (ClipQuad2D(device, quad)) {
      device.DrawQuad2D(quad, detail::ColourByte(red), detail::ColourByte(green), detail::ColourByte(blue), 255);
    }
  }
}

}  // namespace frontend
