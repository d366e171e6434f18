// FlagContent: each flag as bands, crosses and discs over the flag's unit square.
#include "tools/basegen/FlagContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "frontend/CContextInfo.h"

namespace basegen {
namespace {

// Paints the flags as one atlas of small sub-textures. FlagAtlas gives each country a callback
// that turns a pixel position into (u, v) and asks that country's design for the colour. The
// designs keep no state and are put together from Bands, Cross, Disc and Union or from their own
// tests. Where shapes overlap, the first test that matches wins, so the topmost shape is tested
// first.
constexpr int kFlagWidth = 32;
// The 1.6 in the shape tests is 32 / 20; a change of either size must be carried into them, or
// discs turn oval and cross arms uneven.
constexpr int kFlagHeight = 20;

constexpr Rgba kRed{0.8, 0.1, 0.15, 1.0};
constexpr Rgba kBlue{0.0, 0.2, 0.55, 1.0};
constexpr Rgba kPaleBlue{0.0, 0.42, 0.75, 1.0};
constexpr Rgba kWhiteField{1.0, 1.0, 1.0, 1.0};
constexpr Rgba kBlack{0.05, 0.05, 0.05, 1.0};
constexpr Rgba kYellow{1.0, 0.8, 0.0, 1.0};
constexpr Rgba kGreen{0.0, 0.55, 0.27, 1.0};

// A flag's colour at (u, v) of its unit square, u along the fly, v down.
using Design = Rgba (*)(double u, double v);

// Equal bands: across the flag (horizontal) or along it (vertical).
Rgba Bands(double t, std::span<const Rgba> colours) {
  // Truncation picks the band: with three colours, t = 0.5 gives 1.5 and so index 1. The min keeps
  // t = 1.0 on the last band instead of one past it.
  const auto index = std::min(colours.size() - 1, static_cast<std::size_t>(t * static_cast<double>(colours.size())));
  return colours[index];
}

// A cross of half-width `arm` (in heights) centred at (cu, 0.5); the flag is 1.6 times as wide as high.
bool Cross(double u, double v, double cu, double arm) {
  // Scaling u puts both arms in heights: arm 0.1 reaches 2 pixels either side of the centre line,
  // across as well as down. Both arms run to the flag's edges.
  return std::abs(u - cu) * 1.6 < arm || std::abs(v - 0.5) < arm;
}

bool Disc(double u, double v, double cu, double cv, double radius) {
  return std::hypot((u - cu) * 1.6, v - cv) < radius;
}

// The union of crosses, in a canton of its own unit square.
Rgba Union(double u, double v) {
  const double x = (u - 0.5) * 1.6;
  const double y = v - 0.5;
  // Distance to the nearer diagonal. The factors 0.53 and 0.85 form nearly a unit vector, and at
  // the corner (0.8, 0.5) they give 0.424 and 0.425, so the lines meet the corners.
  const double diagonal = std::min(std::abs(x * 0.53 - y * 0.85), std::abs(x * 0.53 + y * 0.85));
  if (Cross(u, v, 0.5, 0.1)) return kRed;
  if (Cross(u, v, 0.5, 0.17)) return kWhiteField;
  if (diagonal < 0.05) return kRed;
  if (diagonal < 0.1) return kWhiteField;
  return kBlue;
}

Rgba SouthAfrica(double u, double v) {
  // The triangle's reach at this height: 0.4 at the middle, 0.2 at v = 0.25 and nothing at the top
  // and bottom edges.
  const double hoist = 0.4 * (1.0 - 2.0 * std::abs(v - 0.5));
  if (u < hoist) return kBlack;
  if (u < hoist + 0.07) return kYellow;
  const double band = std::abs(v - 0.5);
  if (band < 0.1) return kGreen;
  if (band < 0.17) return kWhiteField;
  return v < 0.5 ? kRed : kBlue;
}

Rgba Germany(double, double v) {
  static constexpr std::array kColours{kBlack, kRed, kYellow};
  return Bands(v, kColours);
}

Rgba Australia(double u, double v) {
  // Doubling stretches the quarter to a full unit square; the quarter has the flag's own
  // proportions, so the 1.6 in Union still holds.
  if (u < 0.5 && v < 0.5) return Union(u * 2.0, v * 2.0);
  constexpr std::array<std::pair<double, double>, 5> kStars{
      {{0.25, 0.75}, {0.75, 0.18}, {0.64, 0.48}, {0.87, 0.42}, {0.75, 0.82}}};
  // The first entry is the large star below the canton, so its place in the list matters.
  for (std::size_t i = 0; i < kStars.size(); ++i) {
    if (Disc(u, v, kStars[i].first, kStars[i].second, i == 0 ? 0.12 : 0.07)) return kWhiteField;
  }
  return kBlue;
}

Rgba Belgium(double u, double) {
  static constexpr std::array kColours{kBlack, kYellow, kRed};
  return Bands(u, kColours);
}

// A red maple leaf, simplified to a diamond on the white middle.
Rgba Canada(double u, double v) {
  if (u < 0.25 || u > 0.75) return kRed;
  // The two terms add up to 1 on the diamond's edge, 0.14 of the width and 0.32 of the height from
  // its centre.
  return std::abs(u - 0.5) / 0.14 + std::abs(v - 0.52) / 0.32 < 1.0 ? kRed : kWhiteField;
}

Rgba Spain(double, double v) {
  // Yellow stands twice so that equal bands give it the middle half, v from 0.25 to 0.75.
  static constexpr std::array kColours{kRed, kYellow, kYellow, kRed};
  return Bands(v, kColours);
}

Rgba France(double u, double) {
  static constexpr std::array kColours{kBlue, kWhiteField, kRed};
  return Bands(u, kColours);
}

Rgba Italy(double u, double) {
  static constexpr std::array kColours{kGreen, kWhiteField, kRed};
  return Bands(u, kColours);
}

Rgba Japan(double u, double v) { return Disc(u, v, 0.5, 0.5, 0.3) ? kRed : kWhiteField; }

Rgba Norway(double u, double v) {
  if (Cross(u, v, 0.36, 0.08)) return kBlue;
  return Cross(u, v, 0.36, 0.16) ? kWhiteField : kRed;
}

Rgba NewZealand(double u, double v) {
  if (u < 0.5 && v < 0.5) return Union(u * 2.0, v * 2.0);
  constexpr std::array<std::pair<double, double>, 4> kStars{{{0.75, 0.2}, {0.64, 0.5}, {0.86, 0.44}, {0.75, 0.8}}};
  for (const auto& [su, sv] : kStars) {
    // The red disc is tested before the larger white one, which leaves a white rim 0.03 wide.
    if (Disc(u, v, su, sv, 0.05)) return kRed;
    if (Disc(u, v, su, sv, 0.08)) return kWhiteField;
  }
  return kBlue;
}

Rgba Netherlands(double, double v) {
  static constexpr std::array kColours{kRed, kWhiteField, kBlue};
  return Bands(v, kColours);
}

Rgba Sweden(double u, double v) { return Cross(u, v, 0.36, 0.1) ? kYellow : kPaleBlue; }

Rgba Switzerland(double u, double v) {
  const double x = std::abs(u - 0.5) * 1.6;
  const double y = std::abs(v - 0.5);
  // Each arm ends at 0.32 from the centre, so this cross stops short of the edges, which Cross
  // cannot do.
  return (x < 0.1 && y < 0.32) || (x < 0.32 && y < 0.1) ? kWhiteField : kRed;
}

Rgba UnitedKingdom(double u, double v) { return Union(u, v); }

Rgba UnitedStates(double u, double v) {
  if (u < 0.4 && v < 7.0 / 13.0) {
    // Stars sit on a grid: 0.4 * 15 gives six columns, and each row is one and a half stripes
    // high. Subtracting half a cell measures from the cell's centre.
    const double su = std::fmod(u * 15.0, 1.0) - 0.5;
    const double sv = std::fmod(v * 13.0, 1.5) - 0.75;
    return std::hypot(su, sv) < 0.3 ? kWhiteField : kBlue;
  }
  // Thirteen stripes, the even ones red, so the first and last are both red; v = 0.6 gives stripe
  // 7, a white one.
  return static_cast<int>(v * 13.0) % 2 == 0 ? kRed : kWhiteField;
}

// The designs in the order of the overlay's countries.
constexpr std::array<Design, 16> kDesigns{SouthAfrica, Germany,       Australia,   Belgium,     Canada, Spain,
                                          France,      UnitedKingdom, Italy,       Japan,       Norway, NewZealand,
                                          Netherlands, Sweden,        Switzerland, UnitedStates};
// Only the counts are compared; two designs in swapped places would still compile and show under
// each other's country.
static_assert(kDesigns.size() == CContextInfo::kCountries.size());

}  // namespace

Atlas FlagAtlas() {
  Atlas atlas{"FLAGS", 256, {}, true};
  for (std::size_t i = 0; i < kDesigns.size(); ++i) {
    const Design design = kDesigns[i];
    atlas.subTextures.push_back(
        {CContextInfo::kCountries[i], 0, 0, kFlagWidth, kFlagHeight, [design](double x, double y, int w, int h) {
           // A rim one pixel wide in ink covers the design on all four sides.
           if (x < 1.0 || y < 1.0 || x > w - 1.0 || y > h - 1.0) return With(kInk, 1.0);
           return design(x / w, y / h);
         }});
  }
  return atlas;
}

}  // namespace basegen
