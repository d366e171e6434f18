// RaceHudContent: the race HUD's pictures and texts in the generated base: the instrument console
// and race-message atlas, the distance-to-line icons, the country flags, the radar, and the help
// lines' file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/basegen/AtlasPainter.h"

namespace basegen {

// "BORDER_DEC" (512 x 512): the console's panels "console01" (280 x 100: a wind dial around the
// wind arrow's pivot at (53, 52), wells behind the two speed read-outs and the heading) and
// "console02" (106 x 70: the rudder scale around the rudder arrow's pivot at (52, 22)); the white
// arrows "fleche_twa" (8 x 40) and "fleche_rudder" (6 x 34), each hanging from its top centre; the
// labels "kns" and "Degres"; the eight countdown pie pieces "camembert01" .. "camembert08"
// (16 x 16, clockwise from the top); the penalty badges "penalite360", "penalite720" and
// "penalite_restart" (44 x 44, light on dark so the overlay's tint shows).
// "LONGUEURS_COQUES2" ("0Longueur", "1Longueur", warning red) and "LONGUEURS_COQUES" ("2Longueur"
// .. "5Longueur"): 64 x 32 icons of the boat lengths to the start line, a digit beside a hull.
// "FLAGS": a 32 x 20 flag of our own simplified drawing for each of the overlay's countries.
std::vector<Atlas> RaceHudAtlases();

// The help lines' file "Messages_Moteur.cfg" of the default base: their top at y 120, then for each
// line the font "TYPO_QL_blanc" at 16 x 16, spacing 10, blank 70, its colour and its text (the
// game's keys, in capitals: the font holds codes 32 to 95 alone). CRLF.
std::string EngineMessagesText();

// Writes RaceHudAtlases() into base/data/texture/, the radar (RadarContent.h) and
// base/Messages_Moteur.cfg. False with the reason in `error` at the first failure.
bool WriteRaceHudContent(const std::filesystem::path& base, std::string* error);

}  // namespace basegen
