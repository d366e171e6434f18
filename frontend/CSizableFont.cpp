// CSizableFont: life, the two initialisations, the glyph tables and the font cache.
#include "frontend/CSizableFont.h"

#include <map>
#include <optional>

#include "frontend/detail/DataFile.h"
#include "frontend/detail/VirtualScreen.h"

namespace {

using frontend::detail::FontGrid;

constexpr std::uint32_t kLayoutWithoutTexture = 256;
// A glyph's window lies one pixel inside its cell on each side: a cell needs 3 pixels for one.
constexpr std::uint32_t kMinCell = 3;
constexpr float kGridSpacing = -0.2f;
constexpr float kMeasuredSpacing = 0.1f;
constexpr char kGridExtension[] = "ffh";

// The cell size of a grid on a texture of width x height; nullopt when a cell is too small.
struct CellSize {
  std::uint32_t width;
  std::uint32_t height;
};

std::optional<CellSize> CellsOf(const FontGrid& grid, std::uint32_t width, std::uint32_t height) {
  if (grid.columns == 0 || grid.rows == 0) return std::nullopt;
  const CellSize cell{width / grid.columns, height / grid.rows};
  if (cell.width < kMinCell || cell.height < kMinCell) return std::nullopt;
  return cell;
}

// Texture to the glyph table a font built on it, without keeping the table alive. A font keeps
// its texture as long as its table, so a live entry's texture is the one it was built on.
std::map<const CTexRAM*, std::weak_ptr<const CSizableFont::C256Char>>& FontCache() {
  static std::map<const CTexRAM*, std::weak_ptr<const CSizableFont::C256Char>> cache;
  return cache;
}

std::shared_ptr<const CSizableFont::C256Char> CachedGlyphs(const CTexRAM* texture) {
  const auto found = FontCache().find(texture);
  return found != FontCache().end() ? found->second.lock() : nullptr;
}

void CacheGlyphs(const CTexRAM* texture, const std::shared_ptr<const CSizableFont::C256Char>& glyphs) {
  std::erase_if(FontCache(), [](const auto& entry) { return entry.second.expired(); });
  FontCache()[texture] = glyphs;
}

bool HasInk(const CTexRAM& texture, std::uint32_t x, std::uint32_t top, std::uint32_t height) {
  for (std::uint32_t y = top; y < top + height; ++y) {
    std::uint8_t alpha = 0, red = 0, green = 0, blue = 0;
    if (texture.GetPixel(x, y, &alpha, &red, &green, &blue) && alpha > 0) return true;
  }
  return false;
}

// The cell's glyph in measured mode: the ink's columns, or a blank glyph blankWidth of the cell
// wide in its middle.
void MeasureGlyph(const CTexRAM& texture, std::uint32_t x0, std::uint32_t y0, CellSize cell, float blankWidth,
                  CSizableFont::Glyph& glyph) {
  const auto span = static_cast<float>(cell.width - 1);
  for (std::uint32_t left = x0; left < x0 + cell.width; ++left) {
    if (!HasInk(texture, left, y0, cell.height)) continue;
    std::uint32_t right = x0 + cell.width - 1;
    while (!HasInk(texture, right, y0, cell.height)) --right;
    glyph.offset = static_cast<float>(left - x0) / span;
    glyph.width = static_cast<float>(right - left + 1) / span;
    return;
  }
  const auto blank = static_cast<std::uint32_t>((1.0f - blankWidth) * 0.5f * span);
  glyph.offset = static_cast<float>(blank) / span;
  glyph.width = (static_cast<float>(cell.width) - 2.0f * static_cast<float>(blank)) / span;
}

// A lower-case letter without a glyph of its own draws as its capital.
void CompleteSmallLetters(CSizableFont::C256Char& table) {
  for (char small = 'a'; small <= 'z'; ++small) {
    CSizableFont::Glyph& glyph = table.glyphs[static_cast<unsigned char>(small)];
    if (glyph.width == 0.0f) glyph = table.glyphs[static_cast<unsigned char>(small - 'a' + 'A')];
  }
}

// A new glyph table: every cell's glyph, a full-width one in grid mode, its ink in measured mode.
std::shared_ptr<const CSizableFont::C256Char> BuildGlyphs(const CTexRAM* texture, const FontGrid& grid, CellSize cell,
                                                          bool measured, float blankWidth) {
  const auto width = static_cast<float>(texture != nullptr ? texture->GetWidth() : kLayoutWithoutTexture);
  const auto height = static_cast<float>(texture != nullptr ? texture->GetHeight() : kLayoutWithoutTexture);
  auto table = std::make_shared<CSizableFont::C256Char>();
  for (std::uint32_t i = 0; i < grid.CellCount(); ++i) {
    const std::uint32_t x0 = (i % grid.columns) * cell.width;
    const std::uint32_t y0 = (i / grid.columns) * cell.height;
    CSizableFont::Glyph& glyph = table->glyphs[grid.codes[i]];
    glyph.u = static_cast<float>(x0 + 1) / width;
    glyph.v = static_cast<float>(y0 + 1) / height;
    if (measured) {
      MeasureGlyph(*texture, x0, y0, cell, blankWidth, glyph);
    } else {
      glyph.offset = 0.0f;
      glyph.width = 1.0f;
    }
  }
  CompleteSmallLetters(*table);
  return table;
}

}  // namespace

CSizableFont::CSizableFont() = default;

CSizableFont::CSizableFont(const CSizableFont& other) : CNod() { *this = other; }

CSizableFont& CSizableFont::operator=(const CSizableFont& other) {
  if (this == &other) return *this;
  m_texture = NodRef<CTexRAM>::Retain(other.m_texture.Get());
  m_glyphs = other.m_glyphs;
  m_cellU = other.m_cellU;
  m_cellV = other.m_cellV;
  m_spacing = other.m_spacing;
  m_charWidth = other.m_charWidth;
  m_charHeight = other.m_charHeight;
  m_colour = other.m_colour;
  return *this;
}

CSizableFont::~CSizableFont() = default;

void CSizableFont::InitGrid(CTexRAM* texture) {
  if (!m_texture) Init(texture, Mode::kGrid, 0.0f);
}

void CSizableFont::InitMeasured(CTexRAM* texture, float blankWidth) {
  if (!m_texture && texture != nullptr) Init(texture, Mode::kMeasured, blankWidth);
}

void CSizableFont::SetSize(float width, float height, float spacing) {
  SetMetrics(width * frontend::detail::kPerVirtualX, height / frontend::detail::kVirtualHeight, spacing);
}

void CSizableFont::SetMetrics(float charWidth, float charHeight, float spacing) {
  m_charWidth = charWidth;
  m_charHeight = charHeight;
  m_spacing = spacing;
}

void CSizableFont::SetColour(float red, float green, float blue, float alpha) { m_colour = {red, green, blue, alpha}; }

bool CSizableFont::ReadGridFile(const CTexRAM* texture, FontGrid& grid) {
  grid = frontend::detail::DefaultFontGrid();
  if (texture == nullptr) return false;
  const std::optional<std::string> path = frontend::detail::SideFilePath(texture->GetFilePath(), kGridExtension);
  if (!path) return false;
  const std::optional<frontend::detail::DataFile> file = frontend::detail::ReadDataFile(*path, nullptr);
  const std::optional<FontGrid> parsed = file ? frontend::detail::ParseFontGrid(file->bytes) : std::nullopt;
  if (!parsed) return false;
  grid = *parsed;
  return true;
}

void CSizableFont::Init(CTexRAM* texture, Mode mode, float blankWidth) {
  FontGrid grid;
  ReadGridFile(texture, grid);
  const std::uint32_t width = texture != nullptr ? texture->GetWidth() : kLayoutWithoutTexture;
  const std::uint32_t height = texture != nullptr ? texture->GetHeight() : kLayoutWithoutTexture;
  std::optional<CellSize> cell = CellsOf(grid, width, height);
  if (!cell) {
    grid = frontend::detail::DefaultFontGrid();
    cell = CellsOf(grid, width, height);
    if (!cell) return;
  }
  m_texture = NodRef<CTexRAM>::Retain(texture);
  m_cellU = static_cast<float>(cell->width - 2) / static_cast<float>(width);
  m_cellV = static_cast<float>(cell->height - 2) / static_cast<float>(height);
  m_spacing = mode == Mode::kGrid ? kGridSpacing : kMeasuredSpacing;
  m_glyphs = CachedGlyphs(texture);
  if (m_glyphs) return;
  m_glyphs = BuildGlyphs(texture, grid, *cell, mode == Mode::kMeasured, blankWidth);
  CacheGlyphs(texture, m_glyphs);
}
