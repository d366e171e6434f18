// The generated boat composites read back by the game's own scene reader with their level base
// open: every class's player, plain, computer-steered and ghost boat holds the boat with its ship
// movement, collision and rules feed, crew, animated sails and hull box in the order the game walks
// them, only the player's carries the cameras, and the computer-steered one's AI behaviour carries
// its level's pilot tuning.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "app/CQRNEngine.h"
#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/scene/CCamera.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CScene.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/NodRef.h"
#include "simulation/behaviours/CBhvIA.h"
#include "simulation/behaviours/CBhvVoile.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CVoile.h"
#include "simulation/crew/CEquipe.h"
#include "simulation/crew/CEquipier.h"
#include "tools/basegen/BoatClasses.h"
#include "tools/basegen/BoatComposites.h"
#include "tools/basegen/BoatContent.h"
#include "tools/tests/GeneratedBoats.h"

namespace {

namespace stdfs = std::filesystem;

std::vector<std::string> ChildNames(CRepere& frame) {
  std::vector<std::string> names;
  for (CRepere* child = frame.GetFirstChildFrame(); child != nullptr; child = frame.GetNextChildFrame()) {
    names.push_back(child->GetName());
  }
  return names;
}

CRepere* Child(CRepere& frame, const std::string& name) {
  for (CRepere* child = frame.GetFirstChildFrame(); child != nullptr; child = frame.GetNextChildFrame()) {
    if (child->GetName() == name) return child;
  }
  return nullptr;
}

// The object attached to the frame when it is of the class, else null.
template <class Object>
Object* AttachedAs(CRepere* frame) {
  CObjQRN* object = frame != nullptr ? frame->GetAttachedObject() : nullptr;
  return object != nullptr && object->IsKindOf(Object::ClassRecord()->classId) != 0 ? static_cast<Object*>(object)
                                                                                     : nullptr;
}

class BoatCompositesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_start = stdfs::current_path();
    stdfs::current_path(generated_boats::Game(0));
    engine = NodRef<CQRNEngine>::Adopt(new CQRNEngine());
    archive = NodRef<CQRNArchiveMgr>::Adopt(new CQRNArchiveMgr());
    archive->OpenDefaultBase();
  }
  void TearDown() override {
    archive.Reset();
    engine.Reset();
    CBateau::ClearBoats();
    stdfs::current_path(m_start);
  }

  // Checks the boat frame "<c>" of a read composite and what hangs below it; a computer-steered
  // boat's AI behaviour carries the level's tuning.
  static void ExpectBoat(CRepere& top, const basegen::BoatClass& c, const basegen::PilotTuning* pilot) {
    CRepere* frame = Child(top, std::string(c.name));
    ASSERT_NE(frame, nullptr);
    CBateau* boat = AttachedAs<CBateau>(frame);
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->GetName(), c.name);
    EXPECT_EQ(boat->GetPolarCount(), 2);
    EXPECT_EQ(boat->GetGraphicCount(), 1) << "its hull";
    generated_boats::ExpectBoatBehaviours(*boat, pilot != nullptr);
    if (pilot != nullptr) {
      auto* ai = static_cast<CBhvIA*>(boat->FindBehaviour(CBhvIA::ClassRecord()->classId));
      ASSERT_NE(ai, nullptr);
      EXPECT_EQ(ai->GetParam1(), pilot->angleMargin);
      EXPECT_EQ(ai->GetParam4(), pilot->startTiming);
      EXPECT_EQ(ai->GetParam2(), pilot->spinnakerMargin);
      EXPECT_EQ(ai->GetParam3(), 0);
    }
    EXPECT_EQ(ChildNames(*frame), (std::vector<std::string>{basegen::kCrewFrame, basegen::kMainsailFrame,
                                                             basegen::kGenoaFrame, basegen::kSpinnakerFrame,
                                                             basegen::kHullBoxFrame}));

    CRepere* crewFrame = Child(*frame, basegen::kCrewFrame);
    CEquipe* crew = AttachedAs<CEquipe>(crewFrame);
    ASSERT_NE(crew, nullptr);
    EXPECT_EQ(crew->GetModelName(), basegen::kWalkingModel);
    const std::vector<std::string> members = ChildNames(*crewFrame);
    ASSERT_EQ(members.size(), static_cast<std::size_t>(c.crewCount));
    for (const std::string& member : members) {
      EXPECT_NE(AttachedAs<CEquipier>(Child(*crewFrame, member)), nullptr) << member;
    }

    const std::pair<const char*, int> sails[] = {{basegen::kMainsailFrame, CVoile::kMainsail},
                                                 {basegen::kGenoaFrame, CVoile::kGenoa},
                                                 {basegen::kSpinnakerFrame, CVoile::kSpinnaker}};
    for (const auto& [name, type] : sails) {
      CVoile* sail = AttachedAs<CVoile>(Child(*frame, name));
      ASSERT_NE(sail, nullptr) << name;
      EXPECT_EQ(sail->GetType(), type) << name;
      EXPECT_EQ(sail->GetGraphicCount(), 1) << name;
      EXPECT_NE(sail->FindBehaviour(CBhvVoile::ClassRecord()->classId), nullptr) << name << ": its cloth animation";
    }
    EXPECT_NE(AttachedAs<CPrimitiveBox>(Child(*Child(*frame, basegen::kMainsailFrame), basegen::kMainsailBoxFrame)),
              nullptr)
        << "the mainsail box below the mainsail, before the hull box";
    EXPECT_NE(AttachedAs<CPrimitiveBox>(Child(*frame, basegen::kHullBoxFrame)), nullptr);
  }

  NodRef<CQRNEngine> engine;
  NodRef<CQRNArchiveMgr> archive;

 private:
  stdfs::path m_start;
};

TEST_F(BoatCompositesTest, EveryLevelAndClassHasItsFourBoatsOnlyThePlayersCarriesTheCamerasAndTheComputersAPilot) {
  const basegen::PilotTuning* expert = basegen::FindPilotTuning("Expert");
  const basegen::PilotTuning* intermediate = basegen::FindPilotTuning("Intermediate");
  const basegen::PilotTuning* arcade = basegen::FindPilotTuning("Arcade");
  ASSERT_TRUE(expert != nullptr && intermediate != nullptr && arcade != nullptr);
  EXPECT_EQ((std::array{expert->angleMargin, expert->startTiming, expert->spinnakerMargin}), (std::array{0, 0, 1}));
  EXPECT_EQ((std::array{intermediate->angleMargin, intermediate->startTiming, intermediate->spinnakerMargin}),
            (std::array{3, 5, 2}));
  EXPECT_EQ((std::array{arcade->angleMargin, arcade->startTiming, arcade->spinnakerMargin}), (std::array{8, 10, 3}));
  for (const std::string_view level : basegen::LevelBases()) {
    for (const basegen::BoatClass& c : basegen::BoatClasses()) {
      for (const char* suffix : {"Player", "", "IA", "Ghost"}) {
        const std::string name = std::string(c.name) + suffix;
        SCOPED_TRACE(std::string(level) + "/" + name);
        ASSERT_EQ(archive->OpenBaseFolder(std::string(level), false), 0u);
        const NodRef<CScene> scene = NodRef<CScene>::Adopt(new CScene());
        scene->CreateFromName("Scene");
        ASSERT_EQ(scene->Load(name), 0u);
        CRepere* top = scene->GetContainer();
        ASSERT_NE(top, nullptr);
        ExpectBoat(*top, c, std::string(suffix) == "IA" ? basegen::FindPilotTuning(level) : nullptr);
        std::vector<std::string> expected{std::string(c.name)};
        if (std::string(suffix) == "Player") {
          for (int i = 1; i <= basegen::kBoatCameras; ++i) {
            expected.push_back(basegen::kCameraFramePrefix + std::to_string(i));
          }
        }
        EXPECT_EQ(ChildNames(*top), expected);
        for (std::size_t i = 1; i < expected.size(); ++i) {
          CCamera* camera = AttachedAs<CCamera>(Child(*top, expected[i]));
          ASSERT_NE(camera, nullptr) << expected[i];
          EXPECT_FLOAT_EQ(camera->GetFov(), 0.9f);
        }
        std::vector<NodRef<CNod>> graphics;
        generated_boats::TakeOverGraphics(*top, graphics);
        scene->Clear();
        graphics.clear();
        CBateau::ClearBoats();
      }
    }
  }
}

}  // namespace
