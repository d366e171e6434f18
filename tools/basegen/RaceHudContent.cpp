// RaceHudContent: the console's dials and arrows, the message overlay's icons and badges, and the
// help lines' file.
#include "tools/basegen/RaceHudContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/fs/Fs.h"
#include "tools/basegen/FlagContent.h"
#include "tools/basegen/RadarContent.h"

namespace basegen {
namespace {

namespace stdfs = std::filesystem;

constexpr double kPi = std::numbers::pi;

constexpr Rgba kPanelFill{0.08, 0.16, 0.32, 0.78};
constexpr Rgba kWell{0.02, 0.04, 0.09, 0.7};
constexpr Rgba kWarning{0.92, 0.25, 0.12, 1.0};

// Angle of (dx, dy) clockwise from straight up, in [0, 2 pi).
double Bearing(double dx, double dy) {
  const double angle = std::atan2(dx, -dy);
  return angle < 0.0 ? angle + 2.0 * kPi : angle;
}

// A tick of a dial centred at (cx, cy): from radius inner to outer at `bearing`, `width` wide.
bool OnTick(double x, double y, double cx, double cy, double bearing, double inner, double outer, double width) {
  const double dx = std::sin(bearing);
  const double dy = -std::cos(bearing);
  return SegmentDistance(x, y, cx + inner * dx, cy + inner * dy, cx + outer * dx, cy + outer * dy) < width / 2.0;
}

// The left panel: a wind dial with a boat at its centre, and wells behind the read-outs at
// (120, 36), (120, 68) and (203, 56).
Rgba WindPanel(double x, double y, int w, int h) {
  const Rgba panel = Panel(x, y, w, h, 12.0, kPanelFill, With(kSky, 1.0), 1.5);
  if (panel.alpha <= 0.0) return panel;
  constexpr double kCx = 53.0;
  constexpr double kCy = 52.0;
  constexpr double kRadius = 42.0;
  const double r = std::hypot(x - kCx, y - kCy);
  if (std::abs(r - kRadius) < 0.8) return With(kSky, 1.0);
  for (int tick = 0; tick < 12; ++tick) {
    if (OnTick(x, y, kCx, kCy, tick * kPi / 6.0, kRadius - (tick % 3 == 0 ? 8.0 : 5.0), kRadius, 1.5)) {
      return tick == 0 ? With(kGold, 1.0) : With(kSky, 1.0);
    }
  }
  // The boat, bow up, 30 long and 12 wide.
  const double along = (y - (kCy - 15.0)) / 30.0;
  if (along >= 0.0 && along <= 1.0 && std::abs(x - kCx) < 6.0 * std::sqrt(std::min(1.0, along / 0.4))) {
    return Over(With(kWhite, 0.35), panel);
  }
  const auto well = [&](double left, double top, double width, double height) {
    return RoundedBox(x - left, y - top, width, height, 4.0) < 0.0;
  };
  if (well(112.0, 32.0, 80.0, 22.0) || well(112.0, 64.0, 80.0, 22.0) || well(198.0, 52.0, 70.0, 22.0)) return kWell;
  return panel;
}

// The right panel: a rudder scale of 40 degrees either side below the pivot at (52, 22).
Rgba RudderPanel(double x, double y, int w, int h) {
  const Rgba panel = Panel(x, y, w, h, 10.0, kPanelFill, With(kSky, 1.0), 1.5);
  if (panel.alpha <= 0.0) return panel;
  constexpr double kCx = 52.0;
  constexpr double kCy = 22.0;
  constexpr double kRadius = 40.0;
  for (int tick = -4; tick <= 4; ++tick) {
    const double bearing = kPi + tick * 10.0 * kPi / 180.0;
    if (OnTick(x, y, kCx, kCy, bearing, kRadius - (tick % 2 == 0 ? 7.0 : 4.0), kRadius, 1.5)) {
      return tick == 0 ? With(kGold, 1.0) : With(kSky, 1.0);
    }
  }
  const double r = std::hypot(x - kCx, y - kCy);
  const double off = std::abs(Bearing(x - kCx, y - kCy) - kPi);
  if (std::abs(r - kRadius) < 0.8 && off < 40.5 * kPi / 180.0) return With(kSky, 1.0);
  if (r < 3.0) return With(kSky, 1.0);
  return panel;
}

// An arrow hanging from its top centre, its head at the bottom.
Rgba HangingArrow(double x, double y, int w, int h) {
  const double across = std::abs(x - w / 2.0);
  const double headTop = h - 1.5 * w;
  if (y < headTop) return across < 1.2 ? With(kWhite, 1.0) : Rgba{};
  return across < (h - y) / (h - headTop) * w / 2.0 ? With(kWhite, 1.0) : Rgba{};
}

// A rudder blade hanging from its top centre, narrowing to its tip.
Rgba Blade(double x, double y, int w, int h) {
  const double halfWidth = w / 2.0 * (1.0 - 0.5 * y / h);
  return std::abs(x - w / 2.0) < halfWidth ? Rgba{1.0, 0.85, 0.55, 1.0} : Rgba{};
}

// Piece `piece` (0 the top right, clockwise) of a pie of radius 16 whose centre is the corner of
// the picture nearest to the pie's middle.
Rgba PiePiece(double x, double y, int w, int h, int piece) {
  const int quarter = piece / 2;
  const double cx = quarter == 0 || quarter == 1 ? 0.0 : w;
  const double cy = quarter == 0 || quarter == 3 ? h : 0.0;
  const double bearing = Bearing(x - cx, y - cy);
  const bool inside =
      std::hypot(x - cx, y - cy) < 15.5 && bearing >= piece * kPi / 4.0 && bearing < (piece + 1) * kPi / 4.0;
  return inside ? With(kWhite, 0.85) : Rgba{};
}

// A round badge: a dark disc with a light ring; `opening` leaves an arrow's gap at the top.
Rgba Badge(double x, double y, int w, int h, bool opening) {
  const double r = std::hypot(x - w / 2.0, y - h / 2.0);
  const double outer = w / 2.0 - 1.0;
  if (r > outer) return {};
  if (r > outer - 3.0) {
    const double bearing = Bearing(x - w / 2.0, y - h / 2.0);
    if (!opening || bearing > 0.5) return With(kWhite, 1.0);
    // The arrow's head, pointing clockwise at the gap.
    return std::abs(y - 2.5) < (0.5 - bearing) * 10.0 ? With(kWhite, 1.0) : With(kInk, 0.75);
  }
  return With(kInk, 0.75);
}

// Back below the line: a line across the badge and an arrow pointing down to it.
Rgba Restart(double x, double y, int w, int h) {
  const Rgba badge = Badge(x, y, w, h, false);
  if (badge.alpha <= 0.0) return badge;
  if (y > 30.0 && y < 33.0 && x > 9.0 && x < w - 9.0) return With(kWhite, 1.0);
  const double across = std::abs(x - w / 2.0);
  if ((y > 9.0 && y < 20.0 && across < 1.5) || (y >= 20.0 && y < 27.0 && across < (27.0 - y) * 0.8)) {
    return With(kWhite, 1.0);
  }
  return badge;
}

// A hull seen from the side, bow to the right, drawn in the icon's right half.
Rgba LengthIcon(double x, double y, int w, int h, const Rgba& edge) {
  const Rgba panel = Panel(x, y, w, h, 6.0, kPanelFill, edge, 2.0);
  if (panel.alpha <= 0.0) return panel;
  const double t = (x - 30.0) / 28.0;
  if (t >= 0.0 && t <= 1.0 && std::abs(y - h / 2.0) < 6.0 * std::min(1.0, (1.0 - t) * 2.5)) return With(kWhite, 1.0);
  return panel;
}

Atlas ConsoleAtlas() {
  Atlas atlas{"BORDER_DEC",
              512,
              {
                  {"console01", 0, 0, 280, 100, WindPanel},
                  {"console02", 0, 0, 106, 70, RudderPanel},
                  {"fleche_twa", 0, 0, 8, 40, HangingArrow},
                  {"fleche_rudder", 0, 0, 6, 34, Blade},
                  {"kns",
                   0,
                   0,
                   36,
                   14,
                   [](double, double, int, int) { return Rgba{}; },
                   {{U"kns", -2, 0, 14, With(kSky, 1.0), 9}}},
                  {"Degres",
                   0,
                   0,
                   12,
                   12,
                   [](double, double, int, int) { return Rgba{}; },
                   {{U"\u00B0", 0, 0, 12, With(kSky, 1.0)}}},
              },
              true};
  for (int piece = 0; piece < 8; ++piece) {
    atlas.subTextures.push_back({"camembert0" + std::to_string(piece + 1), 0, 0, 16, 16,
                                 [piece](double x, double y, int w, int h) { return PiePiece(x, y, w, h, piece); }});
  }
  const auto turns = [](double x, double y, int w, int h) { return Badge(x, y, w, h, true); };
  atlas.subTextures.push_back({"penalite360", 0, 0, 44, 44, turns, {{U"360", 7, 15, 14, With(kWhite, 1.0), 8}}});
  atlas.subTextures.push_back({"penalite720", 0, 0, 44, 44, turns, {{U"720", 7, 15, 14, With(kWhite, 1.0), 8}}});
  atlas.subTextures.push_back({"penalite_restart", 0, 0, 44, 44, Restart});
  return atlas;
}

// Icons `first` .. `last` of the boat lengths to the line, framed in `edge`.
Atlas LengthAtlas(const char* title, int side, int first, int last, const Rgba& edge) {
  Atlas atlas{title, side, {}, true};
  for (int lengths = first; lengths <= last; ++lengths) {
    atlas.subTextures.push_back(
        {std::to_string(lengths) + "Longueur",
         0,
         0,
         64,
         32,
         [edge](double x, double y, int w, int h) { return LengthIcon(x, y, w, h, edge); },
         {{std::u32string(1, U'0' + static_cast<char32_t>(lengths)), 3, 3, 26, With(kWhite, 1.0)}}});
  }
  return atlas;
}

}  // namespace

std::vector<Atlas> RaceHudAtlases() {
  return {ConsoleAtlas(), LengthAtlas("LONGUEURS_COQUES2", 128, 0, 1, kWarning),
          LengthAtlas("LONGUEURS_COQUES", 256, 2, 5, With(kSky, 1.0)), FlagAtlas()};
}

std::string EngineMessagesText() {
  return "120\r\n"
         "TYPO_QL_blanc 16 16 10 70 255 255 255 255\r\n"
         "F1 : MENU   P : PAUSE   R : RADAR   F4 : CONSOLE   S : PHOTO\r\n"
         "TYPO_QL_blanc 16 16 10 70 255 200 0 255\r\n"
         "FLECHES : BARRE   ESPACE : VIREMENT   CTRL : SPI   + / - : ECOUTES\r\n";
}

bool WriteRaceHudContent(const stdfs::path& base, std::string* error) {
  for (const Atlas& atlas : RaceHudAtlases()) {
    if (!WriteAtlas(base, atlas, error)) return false;
  }
  if (!WriteRadarContent(base, error)) return false;
  const stdfs::path file = base / "Messages_Moteur.cfg";
  if (!platform::fs::WriteFileAtomic(file, EngineMessagesText())) {
    *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace basegen
