// MenuAtlasContent: the menus' pictures as shapes and their places in the atlas.
#include "tools/basegen/MenuAtlasContent.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/basegen/AtlasPainter.h"

namespace basegen {
namespace {

// The translucent band behind menu entries: navy fading to the right. It has no lines along its
// edges: the menus lay some bands across other items' texts (the Escape reminder inside the back
// button, the credits' panel under the buttons), where an edge line would strike through them.
Rgba Band(double x, double, int w, int) { return With(kNavy, 0.6 * (1.0 - 0.6 * x / w)); }

// The small arrow beside a choice, pointing right, in the right half of its picture only: the menus
// lay the picture over the end of the choice's box, where the value's last letter stands.
Rgba Arrow(double x, double y, int w, int h) {
  const double u = x / w;
  const double across = std::abs(y / h - 0.5);
  return u > 0.5 && u < 0.9 && across < (0.9 - u) * 0.9 ? With(kGold, 1.0) : Rgba{};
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

// The logo: a white mainsail and a gold jib over a dark hull line, the name below them, all in the
// picture's upper part: the pages that show it lay their entries over the rest.
Rgba Logo(double x, double y, int w, int h) {
  const double u = x / w;
  const double v = y / h;
  const bool main = u > 0.38 && u < 0.53 && v > 0.02 && v < 0.24 && (u - 0.38) < 0.15 * (v - 0.02) / 0.22;
  const bool jib = u > 0.55 && u < 0.67 && v > 0.07 && v < 0.24 && (u - 0.55) < 0.12 * (v - 0.07) / 0.17 * 0.8;
  const bool hull = v > 0.245 && v < 0.275 && u > 0.33 + (v - 0.245) && u < 0.7 - (v - 0.245);
  if (main) return With(kWhite, 0.95);
  if (jib) return With(kGold, 0.95);
  if (hull) return With(kInk, 0.9);
  return {};
}

// The background: a sky darkening upward over a sea with soft swell bands below the horizon.
Rgba Backdrop(double x, double y, int w, int h) {
  const double v = y / h;
  constexpr double kHorizon = 0.55;
  if (v < kHorizon) {
    const double t = v / kHorizon;
    return {0.05 + 0.35 * t, 0.09 + 0.4 * t, 0.22 + 0.5 * t, 1.0};
  }
  const double depth = (v - kHorizon) / (1.0 - kHorizon);
  const double swell = 0.04 * std::sin(x / w * 12.0 + depth * 40.0) * (1.0 - depth);
  return {0.03 + swell, 0.16 - 0.08 * depth + swell, 0.3 - 0.12 * depth + swell, 1.0};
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
                                {"TTTT", 134, 2, 16, 16, Arrow},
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

bool WriteMenuPictures(const std::filesystem::path& base, std::string* error) {
  constexpr int kSide = 256;
  const SubTexture logo{"ql_logo", 0, 0, kSide, kSide, Logo, {{U"QUARNEL", 20, 70, 34, With(kWhite, 1.0), 31}}};
  const SubTexture backdrop{"fond_menus_p1", 0, 0, kSide, kSide, Backdrop};
  return WritePicture(base, logo, kSide, error) && WritePicture(base, backdrop, kSide, error);
}

}  // namespace basegen
