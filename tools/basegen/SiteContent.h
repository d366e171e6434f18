// SiteContent: the default race site's own base "BaseAuckland2": its tree and name index, the
// models of the site (sun, sky, island, rock) with their textures, saved with that base open so
// that they land in its data folders and its main.cat.
#pragma once

#include <filesystem>
#include <string>

#include "framework/math/CVect3.h"

namespace basegen {

// The site base's folder, beside "base/".
inline constexpr char kSiteBase[] = "BaseAuckland2";
// Where the island and the rock stand (world metres, +z upwind) and their models' sizes: the
// island a sphere of that diameter whose centre lies so deep that a low wooded hill shows, the
// rock a rough ball of that size half out of the water.
inline constexpr framework::CVect3 kIslandPosition{-900.0f, -200.0f, 1500.0f};
inline constexpr float kIslandSize = 600.0f;
inline constexpr framework::CVect3 kRockPosition{250.0f, 0.0f, 450.0f};
inline constexpr float kRockSize = 52.0f;
// How far under the water the sky's dome begins: the sea hides that skirt, and no gap opens between
// the sea's far edge and the sky.
inline constexpr float kSkyDepth = 20.0f;

// Writes kSiteBase below `game` (whose "base/" must be complete): the base's folders and
// main.cat; in its data/texture/ "soleil.tga" (64 x 64, a radial glow whose alpha fades out),
// "ciel.bmp" (256 x 256, from a pale haze at the horizon to a deep blue overhead), "ile.bmp"
// (128 x 128, sand under the water, a beach at the waterline, woods above) and "rocher.bmp"
// (128 x 128, weathered grey), "mer.bmp" (256 x 256, a blue-green with broad faint swells that
// tile); in its data/corvane/ the models with their model objects: "soleil" (a flat sheet of 2 x 2
// vertices) and "ciel" (a two-sided dome of radius 17000 seen from inside, standing on its rim),
// both drawn in their own colours whatever the lights, "ile" and "rocher" (spheres standing on
// their poles) and "mer" (the sea's grid of 32 rings of 64 points), each drawn with the texture
// of its name, and the buoys "bouee_rouge", "bouee_jaune" and the committee boat "comite" in their
// own colours. False with the reason in `error` at the first failure.
bool WriteSiteContent(const std::filesystem::path& game, std::string* error);

}  // namespace basegen
