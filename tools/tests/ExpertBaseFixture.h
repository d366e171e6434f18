// ExpertBaseFixture: the fixture base of the tests that sail the generated boats: the game folder
// holding the generator's boats as the working folder with its level base "Expert" open, the
// game's factory, the game clock at 0 stepping kFrameMs, a world frame, and the boats loaded from
// their object files onto frames of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "app/CQRNEngine.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CGMRepere.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CGroupMsg.h"
#include "framework/services/ApplicationLinks.h"
#include "framework/time/GameClock.h"
#include "simulation/boat/CBateau.h"
#include "tools/basegen/GeneratorFactory.h"
#include "tools/tests/GeneratedBoats.h"

class ExpertBaseFixture : public ::testing::Test {
 public:
  static constexpr int kFrameMs = 20;

 protected:
  void SetUp() override {
    m_start = std::filesystem::current_path();
    // These tests load their boats without a started engine; a test that started one before them
    // leaves the mesh pipeline marked started, which changes how the loaded meshes are built.
    m_pipelineStarted = CBoneMesh::IsPipelineStarted();
    CBoneMesh::SetPipelineStarted(false);
    const std::filesystem::path& game = generated_boats::Game(0);
    CreateMessageGroups();
    std::filesystem::current_path(game);
    // The game's factory (frames are the engine-side ones, which move), with textures that load
    // without a render device.
    m_engine = NodRef<CQRNEngine>::Adopt(new CQRNEngine());
    m_factory.emplace(*m_engine);
    framework::InstallObjectFactory(&*m_factory);
    m_archive = new CQRNArchiveMgr();
    m_archive->AddRef();
    m_archive->OpenDefaultBase();
    ASSERT_EQ(m_archive->OpenBaseFolder("Expert", false), 0u);
    framework::GameClock& clock = framework::TheGameClock();
    clock.FrameTime = kFrameMs;
    clock.RaceStartTime = clock.GameTime = 0;
  }
  void TearDown() override {
    world->RemoveAllChildFrames();
    hulls.clear();
    m_archive->Release();
    framework::InstallObjectFactory(nullptr);
    m_factory.reset();
    m_engine.Reset();
    generated_boats::ClearGameState();
    // The hulls' textures stay listed by name otherwise.
    CTexRAM::ClearRegistry();
    std::filesystem::current_path(m_start);
    CBoneMesh::SetPipelineStarted(m_pipelineStarted);
  }

  // Loads the (player's) boat object named `name` of the open base.
  static std::uint32_t LoadBoat(CBateau& boat, const std::string& name) {
    const std::string title = generated_boats::FirstSavedTitle("atom/ship", name);
    return title.empty() ? 1u : boat.Load(title);
  }
  // The (player's) boat object named `name` loaded onto a new frame of the world at that heading;
  // the frame holds it. Null, with a failure, when it cannot be loaded.
  CBateau* LaunchBoat(const std::string& name, float heading) {
    auto* boat = new CBateau();
    boat->AddRef();
    if (LoadBoat(*boat, name) != 0 || boat->GetGraphicCount() != 1) {
      ADD_FAILURE() << "cannot load the boat " << name;
      boat->Release();
      return nullptr;
    }
    // The boat keeps its hull graphic's creation reference for the 3-D engine: released after it.
    hulls.push_back(NodRef<CNod>::TakeOver(boat->GetGraphic(0)));
    auto* frame = new CGMRepere();
    frame->AddRef();
    frame->SetAngles(0.0f, heading, 0.0f, -1, false);
    frame->SetAttachedObject(boat);
    world->AddChildFrame(frame);
    frame->Release();
    return boat;
  }

  NodRef<CGMRepere> world = NodRef<CGMRepere>::Adopt(new CGMRepere());
  // The hull graphics' creation references of the loaded boats.
  std::vector<NodRef<CNod>> hulls;

 private:
  NodRef<CQRNEngine> m_engine;
  std::optional<basegen::GeneratorFactory> m_factory;
  CQRNArchiveMgr* m_archive = nullptr;
  std::filesystem::path m_start;
  bool m_pipelineStarted = false;
};
