// AtlasPainter: sampling the painters, the lettering from glyph grids, the row layout and the two
// files.
#include "tools/basegen/AtlasPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/basegen/GlyphGrid.h"
#include "tools/basegen/HudTextureContent.h"
#include "tools/basegen/ImageFiles.h"

namespace basegen {
namespace {

namespace stdfs = std::filesystem;

// Each pixel's share of a shape is sampled on a grid of this many points a side.
constexpr int kSamples = 4;
// Wide enough for the one-pixel border ExtrudeEdges adds: a sub-texture at 2 has its border at 1,
// still inside the texture, and two neighbours 4 apart keep two untouched pixels between their
// borders.
constexpr int kMargin = 2;
constexpr int kGap = 4;

// A square canvas stored row by row, every pixel transparent at the start. At does no bounds
// check, so callers must keep x and y within 0 to side - 1.
class Picture {
 public:
  explicit Picture(int side)
      : m_side(side), m_pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side)) {}
  Rgba& At(int x, int y) { return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_side) + x]; }
  const std::vector<Rgba>& Pixels() const { return m_pixels; }

 private:
  int m_side;
  std::vector<Rgba> m_pixels;
};

// Colours are summed weighted by their alpha, so transparent samples add nothing and a shape's
// edge does not darken towards black.
void Paint(const SubTexture& sub, Picture& picture) {
  for (int py = 0; py < sub.height; ++py) {
    for (int px = 0; px < sub.width; ++px) {
      Rgba sum;
      // The index s walks the sample grid, column from the remainder and row from the quotient: s
      // = 6 is column 2, row 1, sampled at (0.625, 0.375) within the pixel, the centre of its grid
      // square.
      for (int s = 0; s < kSamples * kSamples; ++s) {
        const double x = px + (s % kSamples + 0.5) / kSamples;
        const double y = py + (s / kSamples + 0.5) / kSamples;
        const Rgba c = sub.paint(x, y, sub.width, sub.height);
        sum = {sum.red + c.red * c.alpha, sum.green + c.green * c.alpha, sum.blue + c.blue * c.alpha,
               sum.alpha + c.alpha};
      }
      // A pixel no sample covers stays as it was, which also avoids dividing by zero.
      if (sum.alpha > 0.0) {
        // The colour is divided by the summed alpha, the alpha by the number of samples: with 4 of
        // 16 samples opaque gold, the pixel is full gold at alpha 0.25.
        picture.At(sub.left + px, sub.top + py) = {sum.red / sum.alpha, sum.green / sum.alpha, sum.blue / sum.alpha,
                                                   sum.alpha / (kSamples * kSamples)};
      }
    }
  }
}

// The lettering's glyphs over the sub-texture, clipped to it.
bool Letter(const SubTexture& sub, const Lettering& lettering, Picture& picture, std::string* error) {
  GlyphGrid glyphs;
  const auto columns = static_cast<int>(lettering.text.size());
  if (!RenderGlyphGrid(stdfs::path(kDejaVuFolder) / lettering.font, columns, lettering.cell, lettering.text,
                       kPlainGlyphs, glyphs, error)) {
    return false;
  }
  // Pitch only spaces the cells on the picture; in the glyph grid they stay one whole cell apart.
  // With a pitch below the cell size neighbouring cells overlap and later characters blend over
  // earlier ones.
  const int pitch = lettering.pitch > 0 ? lettering.pitch : lettering.cell;
  for (int i = 0; i < columns; ++i) {
    for (int y = 0; y < lettering.cell; ++y) {
      for (int x = 0; x < lettering.cell; ++x) {
        const int sx = lettering.x + i * pitch + x;
        const int sy = lettering.y + y;
        // Without this clipping, letters would run into neighbouring sub-textures of the same
        // picture.
        if (sx < 0 || sy < 0 || sx >= sub.width || sy >= sub.height) continue;
        Rgba& pixel = picture.At(sub.left + sx, sub.top + sy);
        const double coverage = glyphs.At(i * lettering.cell + x, y) / 255.0;
        pixel = Over(With(lettering.colour, lettering.colour.alpha * coverage), pixel);
      }
    }
  }
  return true;
}

// Needs one free pixel on all four sides of the sub-texture, since it writes just outside the
// rectangle.
void ExtrudeEdges(const SubTexture& sub, Picture& picture) {
  const int right = sub.left + sub.width - 1;
  const int bottom = sub.top + sub.height - 1;
  for (int y = sub.top; y <= bottom; ++y) {
    picture.At(sub.left - 1, y) = picture.At(sub.left, y);
    picture.At(right + 1, y) = picture.At(right, y);
  }
  // Runs one pixel past each side, over the columns just filled, so the four corners are set too;
  // this loop must therefore come second.
  for (int x = sub.left - 1; x <= right + 1; ++x) {
    picture.At(x, sub.top - 1) = picture.At(x, sub.top);
    picture.At(x, bottom + 1) = picture.At(x, bottom);
  }
}

Bgra ToBgra(const std::vector<Rgba>& pixels) {
  Bgra bytes;
  bytes.reserve(pixels.size() * 4);
  // Clamped first so that out-of-range colours cannot wrap around in a byte; 0.5 becomes 128.
  const auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  for (const Rgba& p : pixels) bytes.insert(bytes.end(), {byte(p.blue), byte(p.green), byte(p.red), byte(p.alpha)});
  return bytes;
}

// Right and bottom are the last pixels inside, hence the - 1: left 2 and width 64 give right 65.
// The extruded border is not counted.
std::string SideFile(const Atlas& atlas) {
  std::string text;
  for (const SubTexture& sub : atlas.subTextures) {
    text += sub.name + " " + std::to_string(sub.left) + " " + std::to_string(sub.top) + " " +
            std::to_string(sub.left + sub.width - 1) + " " + std::to_string(sub.top + sub.height - 1) + "\r\n";
  }
  return text;
}

bool PaintAndLetter(const SubTexture& sub, Picture& picture, std::string* error) {
  Paint(sub, picture);
  for (const Lettering& lettering : sub.lettering) {
    if (!Letter(sub, lettering, picture, error)) return false;
  }
  return true;
}

}  // namespace

Rgba With(Rgba colour, double alpha) {
  colour.alpha = alpha;
  return colour;
}

Rgba Over(const Rgba& top, const Rgba& bottom) {
  const double alpha = top.alpha + bottom.alpha * (1.0 - top.alpha);
  if (alpha <= 0.0) return {};
  const auto mix = [&](double a, double b) { return (a * top.alpha + b * bottom.alpha * (1.0 - top.alpha)) / alpha; };
  return {mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue), alpha};
}

// Measures from an inner rectangle shrunk by the radius. On a 10 x 10 box with radius 2, the
// centre gives -5 and the corner (0, 0) about 0.83, so the corner is outside.
double RoundedBox(double x, double y, double w, double h, double radius) {
  const double qx = std::abs(x - w / 2.0) - (w / 2.0 - radius);
  const double qy = std::abs(y - h / 2.0) - (h / 2.0 - radius);
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

Rgba Panel(double x, double y, int w, int h, double radius, const Rgba& fill, const Rgba& edge, double border) {
  const double d = RoundedBox(x, y, w, h, radius);
  if (d > 0.0) return {};
  return d > -border ? edge : fill;
}

double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double ex = bx - ax;
  const double ey = by - ay;
  const double length = ex * ex + ey * ey;
  // The value named length is the squared length, which makes t a share of the segment, clamped to
  // its ends. A segment of no length takes t = 0 and so measures to its single point.
  const double t = length > 0.0 ? std::clamp(((x - ax) * ex + (y - ay) * ey) / length, 0.0, 1.0) : 0.0;
  return std::hypot(x - ax - t * ex, y - ay - t * ey);
}

bool PackInRows(Atlas& atlas, std::string* error) {
  int x = kMargin;
  int y = kMargin;
  int rowHeight = 0;
  const int limit = atlas.side - kMargin;
  for (SubTexture& sub : atlas.subTextures) {
    // Only a row that already holds something is broken. With side 256, two sub-textures 150 wide,
    // the first 30 high, land at (2, 2) and (2, 36).
    if (x > kMargin && x + sub.width > limit) {
      x = kMargin;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    // Catches one too wide even for a fresh row, or a row running past the bottom; those placed
    // before it keep their new positions.
    if (x + sub.width > limit || y + sub.height > limit) {
      *error = "the sub-texture " + sub.name + " does not fit in the atlas " + atlas.title;
      return false;
    }
    sub.left = x;
    sub.top = y;
    x += sub.width + kGap;
    rowHeight = std::max(rowHeight, sub.height);
  }
  return true;
}

std::vector<std::string_view> SubTextureNames(const Atlas& atlas) {
  std::vector<std::string_view> names;
  for (const SubTexture& sub : atlas.subTextures) names.push_back(sub.name);
  return names;
}

// The atlas is taken by value, so packing does not alter the caller's copy.
bool WriteAtlas(const stdfs::path& base, Atlas atlas, std::string* error) {
  if (atlas.inRows && !PackInRows(atlas, error)) return false;
  Picture picture(atlas.side);
  for (const SubTexture& sub : atlas.subTextures) {
    if (!PaintAndLetter(sub, picture, error)) return false;
  }
  // Done only once everything is painted and lettered, so that the borders repeat the final
  // pixels, letters included.
  for (const SubTexture& sub : atlas.subTextures) ExtrudeEdges(sub, picture);
  const stdfs::path folder = base / "data" / "texture";
  const std::string side = SideFile(atlas);
  // The side file is written only after the image has succeeded.
  return WriteImage(folder / (atlas.title + ".tga"), Tga32(atlas.side, ToBgra(picture.Pixels())), error) &&
         WriteImage(folder / (atlas.title + ".cuv"), std::vector<std::uint8_t>(side.begin(), side.end()), error);
}

// Place and size in the given sub-texture are overwritten to fill the whole texture. Edges are not
// extruded, as there is no room outside them.
bool WritePicture(const stdfs::path& base, SubTexture picture, int side, std::string* error) {
  picture.left = picture.top = 0;
  picture.width = picture.height = side;
  Picture pixels(side);
  return PaintAndLetter(picture, pixels, error) &&
         WriteImage(base / "data" / "texture" / (picture.name + ".tga"), Tga32(side, ToBgra(pixels.Pixels())), error);
}

}  // namespace basegen
