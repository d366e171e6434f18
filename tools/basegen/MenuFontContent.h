// MenuFontContent: the proportional fonts of the menus, the page titles and the race messages in
// the generated base: every Windows-1252 character on a grid, measured by the game from its alpha.
#pragma once

#include <filesystem>
#include <string>

namespace basegen {

// Whether the grid fonts hold a glyph for the Windows-1252 byte: every code but the control codes,
// DEL and the five codes Windows-1252 leaves unassigned.
bool GridFontHolds(unsigned char code);

// Writes into base/data/texture/ three 32-bit TGAs of 16 x 16 cells holding the Windows-1252 codes
// 0-255 in order (cells of control and unassigned codes left empty), each with its side file
// (".ffh") naming that grid:
// - "FujiyamaLight", 512 x 1024 (cells of 32 x 64 pixels, as tall against their width as the page
//   titles' glyph boxes): DejaVu Sans Bold condensed to three quarters of its width, white in a
//   dark blue outline, standing in the upper part of its cell (the page titles); its side file
//   gives the empty cells to the space, so that those bytes have no glyph;
// - "TYPO_QL_OMB", 512 x 512: DejaVu Sans Bold, white over a dark shadow two pixels down and right
//   (the race messages, readable over the sea and the sky);
// - "TYPO_QL_Blanc", 512 x 512: the capital of each code in DejaVu Sans Bold, white with the glyph
//   coverage as alpha, small letters drawn as capitals, with room for accents and cedillas (the
//   menu entries and the HUD's texts); its side file as FujiyamaLight's.
// The same bytes on every run. False with the reason in `error` at the first failure.
bool WriteMenuFonts(const std::filesystem::path& base, std::string* error);

}  // namespace basegen
