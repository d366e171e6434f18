// ModelContent: the default Corvane models of the generated base (a mark buoy, a hull, a sail),
// built from the engine's procedural primitives and written with the engine's own model file save.
#pragma once

#include <filesystem>
#include <string>

namespace basegen {

// Writes the model files "Buoy.MDX", "Hull.MDX" and "Sail.MDX" (version 0xFF04) into
// base/data/corvane/, which must exist. ".MDX" is the raw model file; a ".MDT" of the same name
// would be a model object's own file, which always goes with its ".MDX". False with the file and
// the model file's result code in `error` at the first failure.
bool WriteModels(const std::filesystem::path& base, std::string* error);

}  // namespace basegen
