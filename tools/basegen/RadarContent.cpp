// RadarContent: the map drawn from the site's scenery and weather, the small radar pictures, and the
// calibration file.
#include "tools/basegen/RadarContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/basegen/CompositeContent.h"
#include "tools/basegen/ImageFiles.h"
#include "tools/basegen/SiteContent.h"
#include "tools/basegen/WeatherContent.h"

namespace basegen {
namespace {

constexpr int kMapSide = 192;
// Metres between the map's grid lines.
constexpr double kGridStep = 500.0;
// The island's dome is sunk below the water: its waterline radius, then its beach's width.
constexpr double kBeach = 30.0;
constexpr double kShallows = 120.0;
// The rock shows at least this many pixels wide, with a warning ring around it.
constexpr double kRockPixels = 2.0;
// The overlays' arrows: one a square cell of this many pixels.
constexpr double kArrowCell = 32.0;

constexpr Rgba kSea{0.08, 0.24, 0.45, 0.7};
constexpr Rgba kShallowSea{0.2, 0.47, 0.62, 0.75};
constexpr Rgba kSand{0.86, 0.78, 0.55, 1.0};
constexpr Rgba kGrass{0.3, 0.5, 0.24, 1.0};
constexpr Rgba kHill{0.22, 0.4, 0.18, 1.0};
constexpr Rgba kRock{0.55, 0.55, 0.52, 1.0};
constexpr Rgba kCurrentBlue{0.45, 0.9, 1.0, 0.0};
constexpr Rgba kMarkRed{0.9, 0.15, 0.1, 1.0};
constexpr Rgba kMarkYellow{0.96, 0.8, 0.12, 1.0};
constexpr Rgba kPlayerYellow{1.0, 0.93, 0.0, 1.0};
// The player's boat's bow: the share of the beam at its point, and of the length it tapers over.
constexpr double kBowPoint = 0.3;
constexpr double kBowLength = 0.35;

// The world (x, z) shown at the picture's point (x, y) of a w x h map.
struct World {
  double x;
  double z;
};
World MapToWorld(double x, double y, int w, int h) {
  return {kRadarWest + x / w * kRadarSpan, kRadarNorth - y / h * kRadarSpan};
}

double Distance(const World& a, const framework::CVect3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The island's radius where its dome meets the water.
double IslandWaterline() {
  const double radius = kIslandSize / 2.0;
  return std::sqrt(radius * radius - static_cast<double>(kIslandPosition.y) * kIslandPosition.y);
}

Rgba Coast(double x, double y, int w, int h) {
  const World at = MapToWorld(x, y, w, h);
  const double metresPerPixel = kRadarSpan / w;
  if (x < 1.0 || y < 1.0 || x > w - 1.0 || y > h - 1.0) return With(kSky, 1.0);
  const double island = Distance(at, kIslandPosition) - IslandWaterline();
  if (island < -kBeach) return Over(With(kHill, std::clamp(-(island + kBeach) / 150.0, 0.0, 1.0)), kGrass);
  if (island < 0.0) return kSand;
  const double rock = Distance(at, kRockPosition) / metresPerPixel;
  const double rockRadius = std::max(kRockPixels, kRockSize / 2.0 / metresPerPixel);
  if (rock < rockRadius) return kRock;
  if (rock < rockRadius + 2.5 && rock > rockRadius + 1.2) return With(kWhite, 0.8);
  const Rgba water = island < kShallows ? kShallowSea : kSea;
  const double gridX = std::abs(std::remainder(at.x, kGridStep)) / metresPerPixel;
  const double gridZ = std::abs(std::remainder(at.z, kGridStep)) / metresPerPixel;
  return std::min(gridX, gridZ) < 0.5 ? Over(With(kWhite, 0.2), water) : water;
}

// Arrows along the map direction (dx, dy) (a unit vector, y down), one in the middle of each cell
// tiling the picture.
Rgba Arrows(double x, double y, double dx, double dy, const Rgba& colour) {
  const double px = std::fmod(x, kArrowCell) - kArrowCell / 2.0;
  const double py = std::fmod(y, kArrowCell) - kArrowCell / 2.0;
  const double along = px * dx + py * dy;
  const double across = std::abs(px * -dy + py * dx);
  const bool shaft = along > -9.0 && along < 3.0 && across < 0.9;
  const bool head = along >= 3.0 && along < 10.0 && across < (10.0 - along) * 0.55;
  return shaft || head ? colour : Rgba{};
}

// The wind's flow (sin D, cos D) in world x and z, on the map (z up).
Rgba Winds(double x, double y, int, int) {
  return Arrows(x, y, std::sin(kSiteWindDirection), -std::cos(kSiteWindDirection), With(kWhite, 0.75));
}

// A boat drifts along (-sin D, cos D) of the current's direction D.
Rgba Streams(double x, double y, int, int) {
  return Arrows(x, y, -std::sin(kSiteCurrentDirection), -std::cos(kSiteCurrentDirection), With(kCurrentBlue, 0.8));
}

Rgba Background(double x, double y, int w, int h) {
  return Panel(x, y, w, h, 6.0, With(kNavy, 0.8), With(kSky, 1.0), 1.0);
}

Rgba Line(double, double, int, int) { return With(kWhite, 1.0); }

Rgba Mark(double x, double y, int w, int h, const Rgba& colour) {
  const double d = std::hypot(x - w / 2.0, y - h / 2.0);
  if (d > w / 2.0 - 0.5) return {};
  return d > w / 2.0 - 2.0 ? With(kWhite, 1.0) : colour;
}

// A hull seen from above, bow up: full beam from 45 % of its length aft, a dark outline.
Rgba Boat(double x, double y, int w, int h, const Rgba& colour) {
  const double v = (y - 1.0) / (h - 2.0);
  if (v < 0.0 || v > 1.0) return {};
  const double halfBeam = (w / 2.0 - 1.0) * std::sqrt(std::min(1.0, v / 0.45));
  const double across = std::abs(x - w / 2.0);
  if (across > halfBeam) return {};
  const bool edge = across > halfBeam - 1.2 || v > 1.0 - 1.2 / (h - 2.0);
  return edge ? With(kInk, 1.0) : colour;
}

// The player's boat, drawn a few pixels large: a hull seen from above, bow up, filling its picture
// but for its bow's taper, in a bright yellow of its own and without an outline, which at that
// size would only darken it; a shape and a colour no mark, line or other boat has.
Rgba PlayerBoat(double x, double y, int w, int h) {
  const double v = y / h;
  const double halfBeam = w / 2.0 * std::min(1.0, kBowPoint + (1.0 - kBowPoint) * v / kBowLength);
  return std::abs(x - w / 2.0) <= halfBeam ? kPlayerYellow : Rgba{};
}

std::string CalibrationFile() {
  const auto point = [](float x, float z) {
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(z)) + "\r\n";
  };
  const float east = kRadarWest + kRadarSpan;
  const float south = kRadarNorth - kRadarSpan;
  return point(kRadarWest, kRadarNorth) + point(east, kRadarNorth) + point(kRadarWest, south) + point(east, south);
}

}  // namespace

const Atlas& RadarAtlas() {
  static const Atlas kAtlas{
      std::string("Radar_") + kSiteComposite,
      512,
      {
          {"cote", 0, 0, kMapSide, kMapSide, Coast},
          {"winds", 0, 0, kMapSide, kMapSide, Winds},
          {"streams", 0, 0, kMapSide, kMapSide, Streams},
          {"Fond", 0, 0, kMapSide, kMapSide, Background},
          {"Lignedepart", 0, 0, 8, 8, Line},
          {"boueeR", 0, 0, 16, 16, [](double x, double y, int w, int h) { return Mark(x, y, w, h, kMarkRed); }},
          {"boueeJ", 0, 0, 16, 16, [](double x, double y, int w, int h) { return Mark(x, y, w, h, kMarkYellow); }},
          {"bato", 0, 0, 12, 24, PlayerBoat},
          {"batojoueur", 0, 0, 12, 24,
           [](double x, double y, int w, int h) { return Boat(x, y, w, h, With(kWhite, 1.0)); }},
      },
      true};
  return kAtlas;
}

bool WriteRadarContent(const std::filesystem::path& base, std::string* error) {
  const std::string calibration = CalibrationFile();
  return WriteAtlas(base, RadarAtlas(), error) &&
         WriteImage(base / "data" / "texture" / (RadarAtlas().title + ".txt"),
                    std::vector<std::uint8_t>(calibration.begin(), calibration.end()), error);
}

}  // namespace basegen
