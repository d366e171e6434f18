// GeneratedBoats: game folders holding the generator's boat content (a default base, then the level
// bases with the boats), written once per test program and shared by the tests that read them,
// the check of the behaviours every generated boat carries, the release of what their
// composites' objects keep for the 3-D engine, and the shared state cleared after a test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine3d/scene/CRepere.h"
#include "framework/io/CMainCatalog.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CGroupMsg.h"
#include "framework/time/GameClock.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CBhvShipMovement.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/collision/CBhvISAFRule.h"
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

// The generated boat's behaviours, in their order: its ship movement, its collision as a boat
// (wrecked above 10 m/s) and its rules feed; a computer-steered boat's AI behaviour comes after
// them (the caller checks it).
inline void ExpectBoatBehaviours(CBateau& boat, bool pilot = false) {
  ASSERT_EQ(boat.GetBehaviourCount(), pilot ? 4 : 3) << "its ship movement, collision and rules feed";
  EXPECT_EQ(boat.GetFirstBehaviour()->GetClassId(), CBhvShipMovement::ClassRecord()->classId);
  auto* collision = static_cast<CBhvCollision*>(boat.GetNextBehaviour());
  ASSERT_EQ(collision->GetClassId(), CBhvCollision::ClassRecord()->classId);
  EXPECT_EQ(collision->GetKind(), CBhvCollision::kBoat);
  EXPECT_EQ(collision->GetWreckSpeed(), 10.0f);
  EXPECT_EQ(boat.GetNextBehaviour()->GetClassId(), CBhvISAFRule::ClassRecord()->classId);
}

// Takes over into held the creation reference of every graphics object of the objects attached in
// the frame's tree (a game object keeps it for the 3-D engine), so that the test releases them
// after the objects are gone.
inline void TakeOverGraphics(CRepere& frame, std::vector<NodRef<CNod>>& held) {
  if (CObjQRN* object = frame.GetAttachedObject()) {
    for (int i = 0; i < object->GetGraphicCount(); ++i) held.push_back(NodRef<CNod>::TakeOver(object->GetGraphic(i)));
  }
  // The frame walks its children with one cursor: listed first, then visited.
  std::vector<CRepere*> children;
  for (CRepere* child = frame.GetFirstChildFrame(); child != nullptr; child = frame.GetNextChildFrame()) {
    children.push_back(child);
  }
  for (CRepere* child : children) TakeOverGraphics(*child, held);
}

// Leaves the game's shared state as the tests found it: no message groups, no boats, game objects
// or persistent objects registered, and the clock's frame and game time at 0.
inline void ClearGameState() {
  ClearMessageGroups();
  CBateau::ClearBoats();
  CObjQRN::ClearRegistry();
  CObjGDB::ClearRegistry();
  framework::TheGameClock().FrameTime = 0;
  framework::TheGameClock().GameTime = 0;
}

}  // namespace generated_boats
