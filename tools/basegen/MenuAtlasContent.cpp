// MenuAtlasContent: the menus' pictures as shapes and their places in the atlas.
#include "tools/basegen/MenuAtlasContent.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/basegen/AtlasPainter.h"

namespace basegen {
namespace {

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
    nearest = std::min(nearest, SegmentDistance(x, y, a[0], a[1], b[0], b[1]));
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

// The menus' atlas, laid out by hand; the help pictogram's question mark is lettered over its disc.
const Atlas& MenuAtlas() {
  static const Atlas kAtlas{"maps_menus256",
                            256,
                            {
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
                                {"Pictohelp2", 134, 38, 32, 32, Disc, {{U"?", 0, 0, 32, With(kWhite, 1.0)}}},
                            }};
  return kAtlas;
}

}  // namespace

std::vector<std::string_view> MenuAtlasNames() { return SubTextureNames(MenuAtlas()); }

bool WriteMenuAtlas(const std::filesystem::path& base, std::string* error) {
  return WriteAtlas(base, MenuAtlas(), error);
}

}  // namespace basegen
