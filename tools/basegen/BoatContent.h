// BoatContent: the level bases of the generated tree ("Expert", "Arcade", "Intermediate") holding
// each boat class's hull, sail and crew-posture models, textures and object files (boat, sails,
// crew and members) written through the game's own writers.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace basegen {

// "Expert", "Arcade", "Intermediate".
std::span<const std::string_view> LevelBases();

// Writes every level base below `game`: its folders, the models with their model objects (per
// class "<c>_coque",
// "<c>_GV", "<c>_genois", "<c>_spi", the class-3 copies "ZIZ_Voile", "ZIZ_Genois_M", "ZIZ_Spi_M",
// and the crew postures "equipier_assis", "equipier_rappel", "equipier_debout",
// "equipier_marche"), the textures ("<c>_coque_00" to "_09", "<c>_voile", "equipier"), and the
// object files of each class c (the boat "<c>" drawn with its hull model and driven by its ship
// movement, its sails "<c>_GV", "<c>_genois", "<c>_spi" drawn with their models, its crew
// "<c>_equipage" carrying the posture and walking models, and members "<c>_equipier_1" ... with
// their posture slots 0-9, which copy the crew's models when placed) saved through the archive manager with that
// base open, so main.cat indexes them. The same bytes on every run. False with the reason.
bool WriteBoatContent(const std::filesystem::path& game, std::string* error);

}  // namespace basegen
