// ModelContent: Corvane models of the generated tree built from the engine's procedural
// primitives and written with the engine's own model file save: the default base's models (a
// mark buoy, a hull, a sail) and the writer the boat content uses for its classes' models.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace basegen {

// Primitive types of the builder's descriptions.
inline constexpr int kFlatSheet = 1;
inline constexpr int kSphere = 2;
inline constexpr int kTube = 3;
inline constexpr int kProfileSheet = 6;

// One object of a model: its primitive, size and colour (0 to 255), and the profile of a profile
// sheet (empty: the builder's straight taper). The first part is the root; the others hang below
// it with ids 1, 2, ...
struct ModelPart {
  std::string name;
  int type = kSphere;
  int rows = 6;
  int points = 0;
  float radiusFactor = 1.0f;
  float size = 1.0f;
  float red = 255.0f, green = 255.0f, blue = 255.0f;
  std::vector<float> profile;
};

// A model file (its name with the ".MDX" extension) and its objects.
struct ModelSpec {
  std::string file;
  std::vector<ModelPart> parts;
};

// Writes each model (version 0xFF04) into folder, which must exist. ".MDX" is the raw model file;
// a ".MDT" of the same name would be a model object's own file, which always goes with its ".MDX".
// False with the file and the model file's result code in `error` at the first failure.
bool WriteModelFiles(const std::filesystem::path& folder, const std::vector<ModelSpec>& models, std::string* error);

// Writes "Buoy.MDX", "Hull.MDX" and "Sail.MDX" into base/data/corvane/.
bool WriteModels(const std::filesystem::path& base, std::string* error);

}  // namespace basegen
