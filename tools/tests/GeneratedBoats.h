// GeneratedBoats: game folders holding the generator's boat content (a default base, then the level
// bases with the boats), written once per test program and shared by the tests that read them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "framework/io/CMainCatalog.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/BoatContent.h"
#include "tools/basegen/GameFolder.h"

namespace generated_boats {

// The game folder of run 0 or 1 (two runs, to compare their bytes); the working folder is the same
// afterwards. The folders go when the program ends.
inline const std::filesystem::path& Game(std::size_t run) {
  static test_support::TempFolder root;
  static std::array<std::optional<std::filesystem::path>, 2> games;
  if (!games[run]) {
    const std::filesystem::path game = root.Path() / ("run" + std::to_string(run));
    std::string error;
    EXPECT_TRUE(basegen::MakeBaseFolders(game / "base", &error)) << error;
    EXPECT_TRUE(basegen::WriteEmptyCatalog(game / "base", &error)) << error;
    EXPECT_TRUE(basegen::WriteBoatContent(game, &error)) << error;
    games[run] = game;
  }
  return *games[run];
}

}  // namespace generated_boats
