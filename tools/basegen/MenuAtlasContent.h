// MenuAtlasContent: the menus' atlas in the generated base: every panel, bar, button picture and
// the mouse pointer the menu look names, in one texture with its side file of rectangles.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace basegen {

// The atlas's sub-textures, in the order of its side file.
std::vector<std::string_view> MenuAtlasNames();

// Writes "maps_menus256.tga" (32-bit TGA, 256 x 256) and its side file "maps_menus256.cuv" (one
// line "name left top right bottom" a sub-texture, inclusive pixel rectangles, CRLF) into
// base/data/texture/: "ALPHA" a translucent band behind menu entries, "TTTT" a gold bullet, "exit"
// the frame of a question, "fondexit" the veil over the page behind it, "help" the help line's
// panel, "Pictohelp2" a question mark in a disc, "Loading_fond" and "Loading_prog" the loading
// bar's track and fill, "slider" and "curseur" a slider's groove and knob, "pointeur_souris" the
// mouse pointer (24 x 24, drawn at that size). Sub-textures lie four pixels apart and two from the
// texture's edges, and each one's edge pixels are repeated one pixel outward, so that filtering at
// its edges sees its own colours. The same bytes on every run. False with the reason in `error` at a failure.
bool WriteMenuAtlas(const std::filesystem::path& base, std::string* error);

// Writes the two pictures the menus use whole into base/data/texture/ (32-bit TGA, 256 x 256):
// "ql_logo", the game's name under a sail on a clear ground, and "fond_menus_p1", the full-screen
// pages' background, a sky over a sea at dusk. False with the reason in `error` at a failure.
bool WriteMenuPictures(const std::filesystem::path& base, std::string* error);

}  // namespace basegen
