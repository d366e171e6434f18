// ModelContent: the Corvane models of the generated bases, built from the engine's procedural
// primitives: the raw model files (".MDX", written with the engine's model file save) and, beside
// each, its model object's own file (".MDT", saved by the game's model object with the base open).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace basegen {

// Primitive types of the engine's builder.
inline constexpr int kFlatSheet = 1;
inline constexpr int kSphere = 2;
inline constexpr int kTube = 3;
inline constexpr int kProfileSheet = 6;

// Where a part stands when it is not on the root's tip: its place in the root's own coordinates
// (the root's: in the model's), a turn about x in radians (an object along -z stands up at +pi/2
// and hangs down at -pi/2), then a turn about y (a quarter turn takes what lay along +x to -z).
struct PartPlacement {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float turnAboutX = 0.0f;
  float turnAboutY = 0.0f;
};

// A row of a tube placed by hand: its position along the object (0 at the first row, 1 at the
// last) and its radius as a fraction of the part's.
struct RowPlace {
  float position;
  float radius;
};

// One object of a model: its primitive and colour (0 to 255), the widths along a profile sheet
// (none: the hull's taper), the places of a tube's rows (none: the builder's, even and of one
// radius; else one per row), its placement and its own texture (none: the model's; an empty title:
// no texture, drawn in its colour) and how many times its texture runs round a tube's rows. The
// first part is the root, in the primitive's own pose unless placed; the others stand on the
// root's tip unless placed, with ids 1, 2, ...
struct ModelPart {
  std::string name;
  int type;
  int rows;
  int points;
  float radiusFactor;
  float size;
  float red, green, blue;
  std::vector<float> profile = {};
  std::vector<RowPlace> rowPlaces = {};
  std::optional<PartPlacement> placement = {};
  std::optional<std::string> texture = {};
  float textureRounds = 1.0f;
};

// The detail of a model whose objects keep the builder's own.
inline constexpr float kBuilderDetail = -1.0f;

// How a model's root stands: as the builder made it (along z); turned a quarter turn about x with
// its rows' plane on the model's origin (a ring grid lying flat around it); or turned the same
// way about its own middle, which stays on the origin (a sphere standing on its pole, the first
// row at the bottom).
enum class Standing { kAsBuilt, kRingsFlat, kOnPole };

// A model: its name (the file title of both files), its objects, the texture (a title in the
// base's data/texture/, empty for none) its meshes are drawn with unless their part has its own, whether its meshes are seen
// from both sides, the detail (u, v) its objects are tessellated at when not the builder's, how
// its root stands, and how far its lit colours are pulled to its own colour (1: drawn in its own
// colour whatever the lights, as the sky and the sun are).
struct ModelPlan {
  std::string name;
  std::vector<ModelPart> parts;
  std::string texture;
  bool twoSided;
  float detailU = kBuilderDetail;
  float detailV = kBuilderDetail;
  Standing standing = Standing::kAsBuilt;
  float silhouette = 0.0f;
};

// The default base's models "Buoy", "Hull", "Sail", the wake's "traine" (a strip of rows of
// three vertices: left edge, centre, right edge) and the race indicators' "next_goal",
// "fleche_sens", "fleche_vent" and "startline" (its mesh of 4 vertices).
std::span<const ModelPlan> DefaultModels();

// Writes "<name>.MDX" (version 0xFF04) of every model into base/data/corvane/, which must exist.
// False with the file and the model file's result code in `error` at the first failure.
bool WriteModelFiles(const std::filesystem::path& base, std::span<const ModelPlan> models, std::string* error);
bool WriteModels(const std::filesystem::path& base, std::string* error);

// With the archive manager open on the base holding the model files: each model object loads its
// ".MDX", takes its texture and sidedness, and saves its ".MDT" beside it (its textures saving
// their own object files), everything indexed in the base's main.cat. False with the reason.
bool SaveModelObjects(std::span<const ModelPlan> models, std::string* error);

}  // namespace basegen
