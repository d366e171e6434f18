// MenuFontContent: the proportional fonts of the menus and the race messages in the generated
// base: every Windows-1252 character on a grid, measured by the game from its alpha.
#pragma once

#include <filesystem>
#include <string>

namespace basegen {

// Writes into base/data/texture/, each a 32-bit TGA of 512 x 512 pixels, 16 x 16 cells of 32
// pixels holding the Windows-1252 codes 0-255 in order (cells of control and unassigned codes left
// empty), with its side file (".ffh") naming that grid:
// - "FujiyamaLight": DejaVu Serif, white, the glyph coverage as alpha (the page titles);
// - "TYPO_QL_OMB": DejaVu Sans Bold, white over a dark shadow two pixels down and right (the race
//   messages, readable over the sea and the sky).
// The same bytes on every run. False with the reason in `error` at the first failure.
bool WriteMenuFonts(const std::filesystem::path& base, std::string* error);

}  // namespace basegen
