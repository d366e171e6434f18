// GeneratedBoats: game folders holding the generator's boat content (a default base, then the level
// bases with the boats), written once per test program and shared by the tests that read them,
// the check of the behaviours every generated boat carries, the player composite read into a
// scene, the release of what their composites' objects keep for the 3-D engine, and the shared
// state cleared after a test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CScene.h"
#include "framework/io/CMainCatalog.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CGroupMsg.h"
#include "framework/time/GameClock.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CBhvShipMovement.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/collision/CBhvISAFRule.h"
#include "simulation/sea/CBhvAssiette.h"
#include "simulation/sea/CBhvTraine.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HeldGraphics.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/BoatClasses.h"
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

// What steers a generated boat: whether a computer pilot does, and whether it races (the ghost,
// moved by its replay, does not).
struct Steering {
  bool pilot = false;
  bool races = true;
};
inline constexpr Steering kGhost{false, false};

// The generated boat's behaviours, in their order: its ship movement, its floating (always, over
// the hull's length), a racing boat's collision as a boat (wrecked above 10 m/s) and rules feed,
// and its wake; a computer-steered boat's AI behaviour comes after them (the caller checks it).
inline void ExpectBoatBehaviours(CBateau& boat, Steering steering = {}) {
  const int count = 3 + (steering.races ? 2 : 0) + (steering.pilot ? 1 : 0);
  ASSERT_EQ(boat.GetBehaviourCount(), count) << "its ship movement, floating, collision, rules feed and wake";
  EXPECT_EQ(boat.GetFirstBehaviour()->GetClassId(), CBhvShipMovement::ClassRecord()->classId);
  auto* floating = static_cast<CBhvAssiette*>(boat.GetNextBehaviour());
  ASSERT_EQ(floating->GetClassId(), CBhvAssiette::ClassRecord()->classId);
  EXPECT_EQ(floating->always, 1);
  const basegen::BoatClass* c = basegen::FindBoatClass(boat.GetName());
  ASSERT_NE(c, nullptr) << boat.GetName();
  EXPECT_FLOAT_EQ(floating->GetLength(), c->length);
  if (steering.races) {
    auto* collision = static_cast<CBhvCollision*>(boat.GetNextBehaviour());
    ASSERT_EQ(collision->GetClassId(), CBhvCollision::ClassRecord()->classId);
    EXPECT_EQ(collision->GetKind(), CBhvCollision::kBoat);
    EXPECT_EQ(collision->GetWreckSpeed(), 10.0f);
    EXPECT_EQ(boat.GetNextBehaviour()->GetClassId(), CBhvISAFRule::ClassRecord()->classId);
  }
  EXPECT_EQ(boat.GetNextBehaviour()->GetClassId(), CBhvTraine::ClassRecord()->classId);
}

// The title of the object file of that name in the folder (object files are "<name>_0x<id>")
// with the lowest id: each composite of a class saves a boat of the class's name, the player's
// first. Empty when there is none.
inline std::string FirstSavedTitle(const std::filesystem::path& folder, const std::string& name) {
  std::string first;
  unsigned long firstId = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string title = entry.path().stem().string();
    std::string bare = title;
    CObjGDB::CutIdSuffix(bare);
    if (bare != name || title.size() <= bare.size() + 3) continue;
    const unsigned long id = std::stoul(title.substr(bare.size() + 3), nullptr, 16);
    if (first.empty() || id < firstId) {
      first = title;
      firstId = id;
    }
  }
  return first;
}

using test_support::TakeOverGraphics;

// Every behaviour owner's behaviours start but the boat's, of which only those of the listed
// classes start (a boat's collision and rules feed need a race).
inline void StartBehavioursAround(CBateau& boat, std::initializer_list<const CNodClassRecord*> boatBehaviours) {
  for (int i = 0; i < CObjBhv::BehaviourOwners().GetCount(); ++i) {
    auto* owner = static_cast<CObjBhv*>(CObjBhv::BehaviourOwners().GetAtIndex(i));
    if (owner != &boat) owner->ActivateAllBehaviours();
  }
  for (const CNodClassRecord* kind : boatBehaviours) {
    CBhv* behaviour = boat.FindBehaviour(kind->classId);
    ASSERT_NE(behaviour, nullptr) << kind->name;
    boat.ActivateBehaviour(behaviour);
  }
}

// The player composite "<c>Player" of the open level base, read by the game's scene reader into
// a scene of its own; its boat is the object of the top frame "<c>". What its objects keep for
// the 3-D engine is released after them, by Release or at the end.
class PlayerComposite {
 public:
  PlayerComposite() = default;
  PlayerComposite(const PlayerComposite&) = delete;
  PlayerComposite& operator=(const PlayerComposite&) = delete;
  ~PlayerComposite() { Release(); }

  // The boat, or null when the composite cannot be read or holds none.
  CBateau* Load(const std::string& boatClass) {
    m_scene = NodRef<CScene>::Adopt(new CScene());
    m_scene->CreateFromName("Scene");
    if (m_scene->Load(boatClass + "Player") != 0 || m_scene->GetContainer() == nullptr) return nullptr;
    CRepere* top = m_scene->GetContainer();
    TakeOverGraphics(*top, m_graphics);
    for (CRepere* child = top->GetFirstChildFrame(); child != nullptr; child = top->GetNextChildFrame()) {
      CObjQRN* object = child->GetAttachedObject();
      if (child->GetName() == boatClass && object != nullptr &&
          object->IsKindOf(CBateau::ClassRecord()->classId) != 0) {
        return static_cast<CBateau*>(object);
      }
    }
    return nullptr;
  }
  // The scene's frames and objects go, then the graphics they kept.
  void Release() {
    if (m_scene) m_scene->Clear();
    m_scene.Reset();
    m_graphics.clear();
  }

 private:
  NodRef<CScene> m_scene;
  std::vector<NodRef<CNod>> m_graphics;
};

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
