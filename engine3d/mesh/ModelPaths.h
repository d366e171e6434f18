// ModelPaths: the paths of model files as the model object keeps them: relative to the base
// folder, '/' between folders, never leaving the base.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace model_paths {

// The path relative to the base folder (the installed data-file lookup's, else the working
// folder): '\' becomes '/'; an absolute path must lie inside the base. Null for an empty path, an
// absolute one outside the base, a drive, a NUL, or a ".." anywhere.
std::optional<std::string> ToBaseRelative(std::string_view path);
// The path with its extension (whatever follows the last '.' of the file name, if any) replaced.
std::string WithExtension(std::string_view path, std::string_view extension);
// True for a relative path without "..", drive or NUL: one that stays inside the base.
bool StaysInBase(std::string_view path);

}  // namespace model_paths
