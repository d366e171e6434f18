// ModelPaths: base-relative model paths.
#include "engine3d/mesh/ModelPaths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "framework/services/ApplicationLinks.h"

namespace model_paths {
namespace {

namespace stdfs = std::filesystem;

// Turns model paths into '/'-separated text relative to the base folder and refuses those that
// would leave it. A path without a leading slash goes straight to StaysInBase; one with a leading
// slash is first rebased against BaseFolder and then passes the same check. The comparison works
// on the text of the paths alone, so the model file need not exist.
std::string Slashes(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

stdfs::path BaseFolder() {
  if (framework::DataFileLink* files = framework::GetDataFiles()) {
    const std::string base = files->GetBaseFolder();
    if (!base.empty()) return stdfs::path(base);
  }
  std::error_code ec;
  return stdfs::current_path(ec);
}

}  // namespace

bool StaysInBase(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos) {
    return false;
  }
  const std::string slashed = Slashes(path);
  if (slashed.front() == '/') return false;
  // Whole components are compared, so "a..b" passes, while "a/../b" is refused even though it
  // would end inside the base.
  for (const stdfs::path& part : stdfs::path(slashed)) {
    if (part == "..") return false;
  }
  return true;
}

std::optional<std::string> ToBaseRelative(std::string_view path) {
  const std::string slashed = Slashes(path);
  if (slashed.empty() || slashed.front() != '/') {
    if (!StaysInBase(slashed)) return std::nullopt;
    return slashed;
  }
  // With base "/data", "/data/x/../car" normalises to "/data/car" and gives "car", while
  // "/other/car" gives "../other/car", which StaysInBase refuses. Paths with no common root give
  // an empty result, refused as well, and the base itself gives ".".
  const stdfs::path relative =
      stdfs::path(slashed).lexically_normal().lexically_relative(BaseFolder().lexically_normal());
  const std::string text = relative.generic_string();
  if (!StaysInBase(text) || text == ".") return std::nullopt;
  return text;
}

std::string WithExtension(std::string_view path, std::string_view extension) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last separator belongs to a folder: "set.v2/car" keeps its full text and the
  // extension is appended as passed, with no dot added.
  const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  return std::string(path.substr(0, hasExtension ? dot : path.size())) + std::string(extension);
}

}  // namespace model_paths
