// RadarContent: the default race site's radar in the generated base: the atlas of its map, wind and
// current overlays, lines, marks and boats, and the calibration placing the map on the site.
#pragma once

#include <filesystem>
#include <string>

#include "tools/basegen/AtlasPainter.h"

namespace basegen {

// The world square the map shows (metres; +z upwind, up on the map): x from kRadarWest to
// kRadarWest + kRadarSpan, z from kRadarNorth - kRadarSpan to kRadarNorth: the whole island, the
// rock and both courses with room around them.
inline constexpr float kRadarWest = -1400.0f;
inline constexpr float kRadarNorth = 1900.0f;
inline constexpr float kRadarSpan = 2800.0f;

// "Radar_Auckland2" (512 x 512): "cote" the site's map (the island with its beach and shallows,
// the rock with a warning ring, translucent sea with a 500 m grid), "winds" and "streams" arrows
// along the wind's and the current's flow over clear ground, each 192 x 192; "Fond" a panel;
// "Lignedepart" white (the radar tints it); "boueeR" and "boueeJ" red and yellow marks; "bato"
// the player's boat in gold, "batojoueur" the others in white, bows up.
const Atlas& RadarAtlas();

// Writes RadarAtlas() and "Radar_Auckland2.txt" into base/data/texture/: four lines "x z" (CRLF),
// the world points at the map's top-left, top-right, bottom-left and bottom-right corners, so the
// axes are exactly orthogonal. False with the reason in `error` at a failure.
bool WriteRadarContent(const std::filesystem::path& base, std::string* error);

}  // namespace basegen
