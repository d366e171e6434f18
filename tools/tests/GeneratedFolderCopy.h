// GeneratedFolderCopy: a fresh copy of the generated game folder for each test that runs on one.
// The generator writes the folder once per test program; copying it takes a fraction of a second
// where writing it again takes tens of seconds under the sanitizers.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/TempFolder.h"
#include "tools/basegen/GameFolder.h"

namespace generated_folder {

// Makes `game` (which must not exist yet) a copy of the generated game folder; false with the
// reason in `error` when the generator or the copy failed.
inline bool CopyGameFolder(const std::filesystem::path& game, std::string* error) {
  static const test_support::TempFolder root;
  static const std::string written = [] {
    std::string why;
    if (basegen::WriteGameFolder(root / "game", &why)) return std::string();
    return "the generator failed: " + why;
  }();
  if (!written.empty()) {
    *error = written;
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(game.parent_path(), ec);
  if (!ec) std::filesystem::copy(root / "game", game, std::filesystem::copy_options::recursive, ec);
  if (!ec) return true;
  *error = "cannot copy the generated folder to " + game.string() + ": " + ec.message();
  return false;
}

}  // namespace generated_folder
