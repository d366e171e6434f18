// HudTextureContent: HUD texture content of the generated base: the small font, lens flare and wake
// texture the engine loads at start (its large font is the menus' white font, MenuFontContent.h).
#pragma once

#include <filesystem>
#include <string>

namespace basegen {

// Where Debian's fonts-dejavu-core puts its fonts.
inline constexpr char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu";

// Writes into base/data/texture/:
// - "fnt8.bmp": 24-bit BMP, 128 x 128, an 8 x 8 grid of 16-pixel cells holding the codes 32-95
//   in DejaVu Sans Mono, white on black;
// - "LensFlare.tga": 32-bit TGA, 128 x 128, four white glows, one per quadrant, their falloff as
//   alpha (the engine asks for "LensFlare.bmp" and, finding no BMP, reads the TGA of that name);
// - "traine.tga": 32-bit TGA, 64 x 64, white foam whose alpha fades away from the middle column.
// The same bytes on every run. False with the reason in `error` at the first failure.
bool WriteHudTextures(const std::filesystem::path& base, std::string* error);

}  // namespace basegen
