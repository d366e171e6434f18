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
// island a dome of that diameter sunk 40 m, the rock a tube of that size.
inline constexpr framework::CVect3 kIslandPosition{-900.0f, -40.0f, 1500.0f};
inline constexpr float kIslandSize = 600.0f;
inline constexpr framework::CVect3 kRockPosition{250.0f, 0.0f, 450.0f};
inline constexpr float kRockSize = 30.0f;

// Writes kSiteBase below `game` (whose "base/" must be complete): the base's folders and
// main.cat; in its data/texture/ "soleil.tga" (64 x 64, a radial glow whose alpha fades out),
// "ciel.bmp" (128 x 128, a vertical gradient from deep to pale blue), "ile.bmp" and "rocher.bmp"
// (128 x 128, value noise in greens and greys), "mer.bmp" (256 x 256, pale ripples that tile);
// in its data/corvane/ the models with their model objects: "soleil" (a flat sheet of 2 x 2
// vertices), "ciel" (a two-sided sphere of radius 15000 seen from inside), "ile" (a wide dome),
// "rocher" (a small rough tube) and "mer" (the sea's grid of 32 rings of 64 points), each drawn
// with the texture of its name, and the buoys "bouee_rouge", "bouee_jaune" and the committee boat
// "comite" in their own colours. False with the reason in `error` at the first failure.
bool WriteSiteContent(const std::filesystem::path& game, std::string* error);

}  // namespace basegen
