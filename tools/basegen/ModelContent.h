// ModelContent: the Corvane models of the generated bases, built from the engine's procedural
// primitives: the raw model files (".MDX", written with the engine's model file save) and, beside
// each, its model object's own file (".MDT", saved by the game's model object with the base open).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace basegen {

// Primitive types of the engine's builder.
inline constexpr int kFlatSheet = 1;
inline constexpr int kSphere = 2;
inline constexpr int kTube = 3;
inline constexpr int kProfileSheet = 6;

// One object of a model: its primitive and colour (0 to 255), and the widths along a profile
// sheet (none: the hull's taper). The first part is the root; the others stand on the root's tip
// with ids 1, 2, ...
struct ModelPart {
  std::string name;
  int type;
  int rows;
  int points;
  float radiusFactor;
  float size;
  float red, green, blue;
  std::vector<float> profile = {};
};

// The detail of a model whose objects keep the builder's own.
inline constexpr float kBuilderDetail = -1.0f;

// A model: its name (the file title of both files), its objects, the texture (a title in the
// base's data/texture/, empty for none) every mesh is drawn with, whether its meshes are seen
// from both sides, the detail (u, v) its objects are tessellated at when not the builder's, and
// whether its root stands turned a quarter turn about x on the model's origin, so that its rows
// lie flat around it (a ring grid).
struct ModelPlan {
  std::string name;
  std::vector<ModelPart> parts;
  std::string texture;
  bool twoSided;
  float detailU = kBuilderDetail;
  float detailV = kBuilderDetail;
  bool rowsFlat = false;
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
