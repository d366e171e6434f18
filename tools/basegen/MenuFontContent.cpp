// MenuFontContent: the Windows-1252 grids, the shadow and outline compositions and the files.
#include "tools/basegen/MenuFontContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "frontend/Cp1252.h"
#include "tools/basegen/GlyphGrid.h"
#include "tools/basegen/HudTextureContent.h"
#include "tools/basegen/ImageFiles.h"

namespace basegen {
namespace {

namespace stdfs = std::filesystem;

constexpr int kColumns = 16;
constexpr int kCell = 32;
constexpr int kCodes = kColumns * kColumns;
constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;
constexpr unsigned char kSpace = 0x20;
// The shadow: its shift (pixels), its share of the glyph's coverage and its colour.
constexpr int kShadowShift = 2;
constexpr double kShadowStrength = 0.85;
constexpr double kShadowBlue = 40.0;
constexpr double kShadowGreen = 20.0;
constexpr double kShadowRed = 20.0;
// The titles' cells: as wide as the white font's, twice as high, as the titles' glyph boxes are
// (0.04 of the screen's width by 0.1 of its height); their glyphs condensed, standing in the
// cell's upper part, and ringed in dark blue two pixels wide so that they read on any background.
constexpr GlyphCell kTitleCell{32, 64};
constexpr GlyphLayout kTitleGlyphs{0.56, 0.55, 0.75};
constexpr int kOutline = 2;
constexpr double kOutlineBlue = 60.0;
constexpr double kOutlineGreen = 25.0;
constexpr double kOutlineRed = 15.0;
// The white font's capitals with room above them for accents and below for cedillas.
constexpr GlyphLayout kCapitalGlyphs{0.75, 0.78};

// The character of each Windows-1252 code; 0 for control and unassigned codes.
std::vector<char32_t> Cp1252Characters() {
  std::vector<char32_t> characters;
  for (int code = 0; code < kCodes; ++code) {
    const char32_t character = frontend::CodePointOfCp1252(static_cast<unsigned char>(code));
    characters.push_back(character < kFirstPrintable || character == kDelete ? 0 : character);
  }
  return characters;
}

// Each code's capital in its own cell: the white font draws small letters as capitals.
std::vector<char32_t> Cp1252Capitals() {
  std::vector<char32_t> characters;
  for (int code = 0; code < kCodes; ++code) {
    const auto byte = static_cast<unsigned char>(code);
    characters.push_back(GridFontHolds(byte) ? frontend::CodePointOfCp1252(frontend::UpperCp1252(byte)) : 0);
  }
  return characters;
}

std::vector<std::uint8_t> AllCodes() {
  std::vector<std::uint8_t> codes;
  for (int code = 0; code < kCodes; ++code) codes.push_back(static_cast<std::uint8_t>(code));
  return codes;
}

// Every code's cell, except that the empty cells of the codes without a character are the space's
// (the space's own cell, later in the grid, is the one that counts): those bytes have no glyph.
std::vector<std::uint8_t> PrintableCodes() {
  std::vector<std::uint8_t> codes;
  for (int code = 0; code < kCodes; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    codes.push_back(GridFontHolds(byte) ? byte : kSpace);
  }
  return codes;
}

// The shadow's coverage at (x, y): the glyph's, shifted within its cell (never into the outer
// pixel ring, which the glyph windows leave out).
double ShadowAt(const GlyphGrid& grid, int x, int y) {
  const int sx = x - kShadowShift;
  const int sy = y - kShadowShift;
  const int inCellX = x % kCell;
  const int inCellY = y % kCell;
  if (inCellX < 1 + kShadowShift || inCellY < 1 + kShadowShift || inCellX >= kCell - 1 || inCellY >= kCell - 1) {
    return 0.0;
  }
  return grid.At(sx, sy) / 255.0 * kShadowStrength;
}

// The outline's coverage at (x, y): the most of the glyph's within kOutline pixels, inside the
// cell less its outer ring.
double OutlineAt(const GlyphGrid& grid, int x, int y) {
  const int cellX = x - x % kTitleCell.width;
  const int cellY = y - y % kTitleCell.height;
  if (x <= cellX || y <= cellY || x >= cellX + kTitleCell.width - 1 || y >= cellY + kTitleCell.height - 1) return 0.0;
  double most = 0.0;
  for (int dy = -kOutline; dy <= kOutline; ++dy) {
    for (int dx = -kOutline; dx <= kOutline; ++dx) {
      const int sx = std::clamp(x + dx, cellX + 1, cellX + kTitleCell.width - 2);
      const int sy = std::clamp(y + dy, cellY + 1, cellY + kTitleCell.height - 2);
      if (dx * dx + dy * dy <= kOutline * kOutline) most = std::max(most, grid.At(sx, sy) / 255.0);
    }
  }
  return most;
}

// White glyphs over a dark rim (the shadow's or the outline's coverage), composed as a glyph drawn
// over the rim would be.
template <typename Rim>
std::vector<std::uint8_t> OverRim(const GlyphGrid& grid, Rim rimAt, double red, double green, double blue) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(grid.coverage.size() * 4);
  for (int y = 0; y < grid.height; ++y) {
    for (int x = 0; x < grid.width; ++x) {
      const double glyph = grid.At(x, y) / 255.0;
      const double rim = rimAt(grid, x, y) * (1.0 - glyph);
      const double alpha = glyph + rim;
      const auto channel = [&](double rimColour) {
        const double value = alpha > 0.0 ? (255.0 * glyph + rimColour * rim) / alpha : 0.0;
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
      };
      pixels.insert(pixels.end(),
                    {channel(blue), channel(green), channel(red), static_cast<std::uint8_t>(std::lround(255.0 * alpha))});
    }
  }
  return pixels;
}

}  // namespace

bool GridFontHolds(unsigned char code) {
  const char32_t character = frontend::CodePointOfCp1252(code);
  return character >= kFirstPrintable && character != kDelete;
}

bool WriteMenuFonts(const stdfs::path& base, std::string* error) {
  const stdfs::path folder = base / "data" / "texture";
  const stdfs::path fonts(kDejaVuFolder);
  const stdfs::path bold = fonts / "DejaVuSans-Bold.ttf";
  GlyphGrid titles;
  GlyphGrid messages;
  GlyphGrid capitals;
  if (!RenderGlyphGrid(bold, kColumns, kTitleCell, Cp1252Characters(), kTitleGlyphs, titles, error) ||
      !RenderGlyphGrid(bold, kColumns, kCell, Cp1252Characters(), kAccentedGlyphs, messages, error) ||
      !RenderGlyphGrid(bold, kColumns, kCell, Cp1252Capitals(), kCapitalGlyphs, capitals, error)) {
    return false;
  }
  const std::vector<std::uint8_t> allCodes = GridSideFile(kColumns, kColumns, AllCodes());
  const std::vector<std::uint8_t> printable = GridSideFile(kColumns, kColumns, PrintableCodes());
  return WriteImage(folder / "FujiyamaLight.tga",
                    Tga32(titles.width, titles.height,
                          OverRim(titles, OutlineAt, kOutlineRed, kOutlineGreen, kOutlineBlue)),
                    error) &&
         WriteImage(folder / "FujiyamaLight.ffh", printable, error) &&
         WriteImage(folder / "TYPO_QL_OMB.tga",
                    Tga32(messages.width, messages.height,
                          OverRim(messages, ShadowAt, kShadowRed, kShadowGreen, kShadowBlue)),
                    error) &&
         WriteImage(folder / "TYPO_QL_OMB.ffh", allCodes, error) &&
         WriteImage(folder / "TYPO_QL_Blanc.tga", Tga32(capitals.width, capitals.height, GlyphPixels(capitals, true)),
                    error) &&
         WriteImage(folder / "TYPO_QL_Blanc.ffh", printable, error);
}

}  // namespace basegen
