// BoatContent: the level bases of the generated tree ("Expert", "Arcade", "Intermediate") holding
// each boat class's hull, sail and crew-posture models, textures and composites written through
// the game's own writers.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace basegen {

// The texture names of the boats: the hull liveries "<c>" + kHullTextureSuffix + "00" to "09",
// the sailcloth "<c>" + kSailTextureSuffix and the crew's kCrewTexture.
inline constexpr char kHullTextureSuffix[] = "_coque_";
inline constexpr char kSailTextureSuffix[] = "_voile";
inline constexpr char kCrewTexture[] = "equipier";
// The bow foam's model and its texture.
inline constexpr char kFoamModel[] = "ecume";
// The crew's walking model, one of CrewModelNames.
inline constexpr char kWalkingModel[] = "equipier_marche";
// The mast, and the mainsail's and spinnaker's frames with it, stand this share of the boat's
// length forward of its middle; the genoa's frame, on which it turns, near the bow.
inline constexpr float kMastPlace = 0.1f;
inline constexpr float kForestayPlace = 0.45f;
// The hull is a round tube along the boat, its axis on the boat's origin: its radius at a place
// along it (0 at the bow, 1 at the stern) is HullRadius(place) x kHullHalfBeam x the boat's length,
// 1.1 at its widest, and its stern is closed by a transom.
inline constexpr float kHullHalfBeam = 0.15f;
float HullRadius(float place);

// "Expert", "Arcade", "Intermediate".
std::span<const std::string_view> LevelBases();
// The crew's models: "equipier_assis", "equipier_rappel", "equipier_debout", kWalkingModel.
std::span<const std::string_view> CrewModelNames();

// Writes every level base below `game`: its folders, the models with their model objects (per
// class "<c>_coque" (hull, keel and mast), "<c>_GV", "<c>_genois", "<c>_spi", the class-3 copies
// "ZIZ_Voile", "ZIZ_Genois_M", "ZIZ_Spi_M", the crew models and the foam's), the textures, and the boat
// composites of each class (BoatComposites) with their objects, saved through the archive manager
// with that base open, so main.cat indexes them. `game` holds the default base. The same bytes
// on every run. False with the reason.
bool WriteBoatContent(const std::filesystem::path& game, std::string* error);

}  // namespace basegen
