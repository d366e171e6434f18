// MenuAtlasContent: the pictures as shapes sampled over each pixel, the question mark from DejaVu,
// and the two files.
#include "tools/basegen/MenuAtlasContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

#include "tools/basegen/GlyphGrid.h"
#include "tools/basegen/HudTextureContent.h"
#include "tools/basegen/ImageFiles.h"

namespace basegen {
namespace {

namespace stdfs = std::filesystem;

constexpr int kSide = 256;
// Each pixel's share of a shape is sampled on a grid of this many points a side.
constexpr int kSamples = 4;

// A colour with its opacity, each 0 to 1.
struct Rgba {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  double alpha = 0.0;
};

// What a sub-texture shows at (x, y), pixels from its top-left corner, on a w x h picture.
using Painter = std::function<Rgba(double x, double y, int w, int h)>;

struct SubTexture {
  std::string_view name;
  int left;
  int top;
  int width;
  int height;
  Painter paint;
};

constexpr Rgba kNavy{0.08, 0.16, 0.32, 0.0};
constexpr Rgba kSky{0.47, 0.67, 0.9, 0.0};
constexpr Rgba kGold{0.94, 0.78, 0.24, 0.0};
constexpr Rgba kWhite{1.0, 1.0, 1.0, 0.0};
constexpr Rgba kInk{0.05, 0.07, 0.12, 0.0};

Rgba With(Rgba colour, double alpha) {
  colour.alpha = alpha;
  return colour;
}

// `top` over `bottom`.
Rgba Over(const Rgba& top, const Rgba& bottom) {
  const double alpha = top.alpha + bottom.alpha * (1.0 - top.alpha);
  if (alpha <= 0.0) return {};
  const auto mix = [&](double a, double b) { return (a * top.alpha + b * bottom.alpha * (1.0 - top.alpha)) / alpha; };
  return {mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue), alpha};
}

// Signed distance from (x, y) to a w x h rectangle with corners rounded by radius (negative inside).
double RoundedBox(double x, double y, double w, double h, double radius) {
  const double qx = std::abs(x - w / 2.0) - (w / 2.0 - radius);
  const double qy = std::abs(y - h / 2.0) - (h / 2.0 - radius);
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

// A rounded panel: its fill, and a border `border` pixels wide.
Rgba Panel(double x, double y, int w, int h, double radius, const Rgba& fill, const Rgba& edge, double border) {
  const double d = RoundedBox(x, y, w, h, radius);
  if (d > 0.0) return {};
  return d > -border ? edge : fill;
}

// The translucent band behind menu entries: navy fading to the right, light lines along its edges.
Rgba Band(double x, double y, int w, int h) {
  if (y < 1.0 || y > h - 1.0) return With(kSky, 0.8);
  return With(kNavy, 0.6 * (1.0 - 0.6 * x / w));
}

Rgba Diamond(double x, double y, int w, int h) {
  const double d = std::abs(x / w - 0.5) + std::abs(y / h - 0.5);
  return d < 0.42 ? With(kGold, 1.0) : Rgba{};
}

Rgba Veil(double, double, int, int) { return With(kInk, 0.6); }

Rgba QuestionFrame(double x, double y, int w, int h) {
  return Panel(x, y, w, h, 10.0, With(kNavy, 0.85), With(kGold, 1.0), 2.0);
}

Rgba HelpPanel(double x, double y, int w, int h) {
  return Panel(x, y, w, h, 8.0, With(kNavy, 0.7), With(kSky, 0.9), 1.0);
}

Rgba Track(double x, double y, int w, int h) { return Panel(x, y, w, h, 2.0, With(kInk, 0.8), With(kSky, 0.9), 1.0); }

Rgba Fill(double x, double y, int w, int h) {
  const double t = x / w;
  const double lift = y < h / 2.0 ? 0.15 : 0.0;
  return {std::min(1.0, 0.16 + 0.55 * t + lift), std::min(1.0, 0.47 + 0.43 * t + lift), 1.0, 1.0};
}

Rgba Groove(double, double y, int, int h) {
  const double middle = std::abs(y / h - 0.5);
  return middle < 0.2 ? Rgba{0.35, 0.43, 0.55, 1.0} : With(kInk, 0.35);
}

Rgba Knob(double x, double y, int w, int h) {
  return Panel(x, y, w, h, w / 2.0, Rgba{0.9, 0.9, 0.94, 1.0}, With(kInk, 1.0), 1.0);
}

// The pointer: an arrow with a dark outline, its tip at the top-left pixel.
Rgba Pointer(double x, double y, int, int) {
  static constexpr std::array<std::array<double, 2>, 7> kArrow{
      {{1.0, 1.0}, {1.0, 19.0}, {6.0, 14.5}, {10.0, 22.5}, {13.5, 21.0}, {9.5, 13.0}, {16.0, 13.0}}};
  bool inside = false;
  double nearest = 1e9;
  for (std::size_t i = 0, j = kArrow.size() - 1; i < kArrow.size(); j = i++) {
    const auto& a = kArrow[i];
    const auto& b = kArrow[j];
    if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) inside = !inside;
    const double ex = b[0] - a[0];
    const double ey = b[1] - a[1];
    const double t = std::clamp(((x - a[0]) * ex + (y - a[1]) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    nearest = std::min(nearest, std::hypot(x - a[0] - t * ex, y - a[1] - t * ey));
  }
  if (nearest < 1.2) return With(kInk, 1.0);
  return inside ? With(kWhite, 1.0) : Rgba{};
}

// A disc for the help pictogram; its question mark is laid over it afterwards.
Rgba Disc(double x, double y, int w, int h) {
  const double d = std::hypot(x - w / 2.0, y - h / 2.0) - (w / 2.0 - 1.0);
  if (d > 0.0) return {};
  return d > -1.5 ? With(kWhite, 1.0) : Rgba{0.16, 0.35, 0.67, 1.0};
}

const std::array<SubTexture, 11>& SubTextures() {
  static const std::array<SubTexture, 11> kSubTextures{{
      {"ALPHA", 2, 2, 128, 32, Band},
      {"help", 2, 38, 128, 44, HelpPanel},
      {"exit", 2, 86, 96, 96, QuestionFrame},
      {"Loading_fond", 2, 186, 128, 8, Track},
      {"Loading_prog", 2, 198, 128, 8, Fill},
      {"slider", 2, 210, 64, 8, Groove},
      {"TTTT", 134, 2, 16, 16, Diamond},
      {"fondexit", 154, 2, 16, 16, Veil},
      {"curseur", 174, 2, 8, 16, Knob},
      {"pointeur_souris", 186, 2, 24, 24, Pointer},
      {"Pictohelp2", 134, 38, 32, 32, Disc},
  }};
  return kSubTextures;
}

// The sub-texture painted into the picture, each pixel the mean of its samples.
void Paint(const SubTexture& sub, std::vector<Rgba>& picture) {
  for (int py = 0; py < sub.height; ++py) {
    for (int px = 0; px < sub.width; ++px) {
      Rgba sum;
      for (int s = 0; s < kSamples * kSamples; ++s) {
        const double x = px + (s % kSamples + 0.5) / kSamples;
        const double y = py + (s / kSamples + 0.5) / kSamples;
        const Rgba c = sub.paint(x, y, sub.width, sub.height);
        sum = {sum.red + c.red * c.alpha, sum.green + c.green * c.alpha, sum.blue + c.blue * c.alpha,
               sum.alpha + c.alpha};
      }
      Rgba& pixel = picture[static_cast<std::size_t>((sub.top + py) * kSide + sub.left + px)];
      if (sum.alpha > 0.0) {
        pixel = {sum.red / sum.alpha, sum.green / sum.alpha, sum.blue / sum.alpha, sum.alpha / (kSamples * kSamples)};
      }
    }
  }
}

// A white question mark over the help pictogram.
bool AddQuestionMark(const SubTexture& picto, std::vector<Rgba>& picture, std::string* error) {
  GlyphGrid mark;
  const std::array<char32_t, 1> character{U'?'};
  if (!RenderGlyphGrid(stdfs::path(kDejaVuFolder) / "DejaVuSans-Bold.ttf", 1, picto.width, character, kPlainGlyphs,
                       mark, error)) {
    return false;
  }
  for (int y = 0; y < picto.height; ++y) {
    for (int x = 0; x < picto.width; ++x) {
      Rgba& pixel = picture[static_cast<std::size_t>((picto.top + y) * kSide + picto.left + x)];
      pixel = Over(With(kWhite, mark.At(x, y) / 255.0), pixel);
    }
  }
  return true;
}

// The sub-texture's edge pixels repeated one pixel outward, so that a filtered sample at its edge
// sees its own colours, never the transparent gap around it.
void ExtrudeEdges(const SubTexture& sub, std::vector<Rgba>& picture) {
  const auto at = [&picture](int x, int y) -> Rgba& { return picture[static_cast<std::size_t>(y * kSide + x)]; };
  const int right = sub.left + sub.width - 1;
  const int bottom = sub.top + sub.height - 1;
  for (int y = sub.top; y <= bottom; ++y) {
    at(sub.left - 1, y) = at(sub.left, y);
    at(right + 1, y) = at(right, y);
  }
  for (int x = sub.left - 1; x <= right + 1; ++x) {
    at(x, sub.top - 1) = at(x, sub.top);
    at(x, bottom + 1) = at(x, bottom);
  }
}

Bgra ToBgra(const std::vector<Rgba>& picture) {
  Bgra pixels;
  pixels.reserve(picture.size() * 4);
  const auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  for (const Rgba& p : picture) pixels.insert(pixels.end(), {byte(p.blue), byte(p.green), byte(p.red), byte(p.alpha)});
  return pixels;
}

std::string SideFile() {
  std::string text;
  for (const SubTexture& sub : SubTextures()) {
    text += std::string(sub.name) + " " + std::to_string(sub.left) + " " + std::to_string(sub.top) + " " +
            std::to_string(sub.left + sub.width - 1) + " " + std::to_string(sub.top + sub.height - 1) + "\r\n";
  }
  return text;
}

}  // namespace

std::vector<std::string_view> MenuAtlasNames() {
  std::vector<std::string_view> names;
  for (const SubTexture& sub : SubTextures()) names.push_back(sub.name);
  return names;
}

bool WriteMenuAtlas(const stdfs::path& base, std::string* error) {
  std::vector<Rgba> picture(static_cast<std::size_t>(kSide) * kSide);
  for (const SubTexture& sub : SubTextures()) Paint(sub, picture);
  if (!AddQuestionMark(SubTextures().back(), picture, error)) return false;
  for (const SubTexture& sub : SubTextures()) ExtrudeEdges(sub, picture);
  const stdfs::path folder = base / "data" / "texture";
  const std::string side = SideFile();
  return WriteImage(folder / "maps_menus256.tga", Tga32(kSide, ToBgra(picture)), error) &&
         WriteImage(folder / "maps_menus256.cuv", std::vector<std::uint8_t>(side.begin(), side.end()), error);
}

}  // namespace basegen
