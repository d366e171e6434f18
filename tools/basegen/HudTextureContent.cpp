// HUD texture content: the small font's glyph grid, glows and the wake, written as BMP and 32-bit
// TGA images.
#include "tools/basegen/HudTextureContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/basegen/GlyphGrid.h"
#include "tools/basegen/ImageFiles.h"

namespace basegen {
namespace {

namespace stdfs = std::filesystem;

constexpr int kGridColumns = 8;
constexpr int kFirstCode = 32;
constexpr int kSmallCell = 16;
constexpr int kFlareSide = 128;
constexpr int kWakeSide = 64;

// One glow per quadrant: a soft disc, a ring, a small bright core and a wide halo, opacity
// falling off with the distance d from the quadrant's centre (0 at the centre, 1 at its edge).
double Glow(int quadrant, double d) {
  switch (quadrant) {
    case 0: return std::max(0.0, 1.0 - d);
    case 1: return std::exp(-std::pow((d - 0.6) / 0.12, 2.0));
    case 2: return std::exp(-d * d / 0.02);
    default: return 0.6 * std::exp(-d * d / 0.3);
  }
}

// White glows whose alpha carries the falloff: the flare is drawn blended by source alpha, tinted by
// each quad's colour, so an opaque texture (as a BMP reads) would hide nothing and show nothing.
Bgra FlarePixels() {
  constexpr int kHalf = kFlareSide / 2;
  Bgra pixels;
  for (int y = 0; y < kFlareSide; ++y) {
    for (int x = 0; x < kFlareSide; ++x) {
      const int quadrant = (y >= kHalf ? 2 : 0) + (x >= kHalf ? 1 : 0);
      const double dx = (x % kHalf + 0.5 - kHalf / 2.0) / (kHalf / 2.0);
      const double dy = (y % kHalf + 0.5 - kHalf / 2.0) / (kHalf / 2.0);
      const double d = std::min(1.0, std::sqrt(dx * dx + dy * dy));
      const auto alpha = static_cast<std::uint8_t>(std::lround(255.0 * std::clamp(Glow(quadrant, d), 0.0, 1.0)));
      pixels.insert(pixels.end(), {255, 255, 255, alpha});
    }
  }
  return pixels;
}

Bgra WakePixels() {
  Bgra pixels;
  for (int y = 0; y < kWakeSide; ++y) {
    for (int x = 0; x < kWakeSide; ++x) {
      const double across = std::abs(x + 0.5 - kWakeSide / 2.0) / (kWakeSide / 2.0);
      const double ripple = 0.85 + 0.15 * std::sin(y * 0.7 + x * 0.3);
      const auto alpha = static_cast<std::uint8_t>(std::lround(255.0 * (1.0 - across) * ripple));
      pixels.insert(pixels.end(), {255, 255, 255, alpha});
    }
  }
  return pixels;
}

}  // namespace

bool WriteHudTextures(const stdfs::path& base, std::string* error) {
  const stdfs::path folder = base / "data" / "texture";
  const stdfs::path fonts(kDejaVuFolder);
  GlyphGrid small;
  const std::vector<char32_t> codes = CharacterRun(kFirstCode, kGridColumns * kGridColumns);
  if (!RenderGlyphGrid(fonts / "DejaVuSansMono.ttf", kGridColumns, kSmallCell, codes, kPlainGlyphs, small, error)) {
    return false;
  }
  return WriteImage(folder / "fnt8.bmp", Bmp24(small.width, GlyphPixels(small, false)), error) &&
         WriteImage(folder / "LensFlare.tga", Tga32(kFlareSide, FlarePixels()), error) &&
         WriteImage(folder / "traine.tga", Tga32(kWakeSide, WakePixels()), error);
}

}  // namespace basegen
