// ModelContent: the default Corvane models of the generated base (a mark buoy, a hull, a sail),
// built from the engine's procedural primitives and written with the engine's own model file save.
#pragma once

#include <filesystem>
#include <string>

namespace basegen {

// Writes "Buoy.MDT", "Hull.MDT" and "Sail.MDT" (model file version 0xFF04) into
// base/data/corvane/, which must exist. False with the file and the model file's result code in
// `error` at the first failure.
bool WriteModels(const std::filesystem::path& base, std::string* error);

}  // namespace basegen
