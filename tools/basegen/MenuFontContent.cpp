// MenuFontContent: the Windows-1252 grids, the shadow composition and the files.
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
// The shadow: its shift (pixels), its share of the glyph's coverage and its colour.
constexpr int kShadowShift = 2;
constexpr double kShadowStrength = 0.85;
constexpr double kShadowBlue = 40.0;
constexpr double kShadowGreen = 20.0;
constexpr double kShadowRed = 20.0;

// The character of each Windows-1252 code; 0 for control and unassigned codes.
std::vector<char32_t> Cp1252Characters() {
  std::vector<char32_t> characters;
  for (int code = 0; code < kCodes; ++code) {
    const char32_t character = frontend::CodePointOfCp1252(static_cast<unsigned char>(code));
    characters.push_back(character < kFirstPrintable || character == kDelete ? 0 : character);
  }
  return characters;
}

std::vector<std::uint8_t> AllCodes() {
  std::vector<std::uint8_t> codes;
  for (int code = 0; code < kCodes; ++code) codes.push_back(static_cast<std::uint8_t>(code));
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

// White glyphs over their shadow, composed as a glyph drawn over the shadow would be.
std::vector<std::uint8_t> ShadowedPixels(const GlyphGrid& grid) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(grid.coverage.size() * 4);
  for (int y = 0; y < grid.side; ++y) {
    for (int x = 0; x < grid.side; ++x) {
      const double glyph = grid.At(x, y) / 255.0;
      const double shadow = ShadowAt(grid, x, y) * (1.0 - glyph);
      const double alpha = glyph + shadow;
      const auto channel = [&](double shadowColour) {
        const double value = alpha > 0.0 ? (255.0 * glyph + shadowColour * shadow) / alpha : 0.0;
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
      };
      pixels.insert(pixels.end(), {channel(kShadowBlue), channel(kShadowGreen), channel(kShadowRed),
                                   static_cast<std::uint8_t>(std::lround(255.0 * alpha))});
    }
  }
  return pixels;
}

}  // namespace

bool WriteMenuFonts(const stdfs::path& base, std::string* error) {
  const stdfs::path folder = base / "data" / "texture";
  const stdfs::path fonts(kDejaVuFolder);
  const std::vector<char32_t> characters = Cp1252Characters();
  GlyphGrid serif;
  GlyphGrid bold;
  if (!RenderGlyphGrid(fonts / "DejaVuSerif.ttf", kColumns, kCell, characters, kAccentedGlyphs, serif, error) ||
      !RenderGlyphGrid(fonts / "DejaVuSans-Bold.ttf", kColumns, kCell, characters, kAccentedGlyphs, bold, error)) {
    return false;
  }
  const std::vector<std::uint8_t> grid = GridSideFile(kColumns, kColumns, AllCodes());
  return WriteImage(folder / "FujiyamaLight.tga", Tga32(serif.side, GlyphPixels(serif, true)), error) &&
         WriteImage(folder / "FujiyamaLight.ffh", grid, error) &&
         WriteImage(folder / "TYPO_QL_OMB.tga", Tga32(bold.side, ShadowedPixels(bold)), error) &&
         WriteImage(folder / "TYPO_QL_OMB.ffh", grid, error);
}

}  // namespace basegen
