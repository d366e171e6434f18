// The generated boat composites read back by the game's own scene reader with their level base
// open: every class's player, plain, computer-steered and ghost boat holds the boat with its ship
// movement, floating, collision, rules feed and wake, crew, animated sails, hull box and bow foam
// in the order the game walks them, only the player's carries the cameras, with the lowest ids of
// the composite and linked to the boat's frame, and the computer-steered one's AI behaviour
// carries its level's pilot tuning, which a started pilot takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "app/CQRNEngine.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/scene/CCamera.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CScene.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/NodRef.h"
#include "framework/services/ApplicationLinks.h"
#include "race/ai/CIAPilot.h"
#include "race/ai/CIARegistry.h"
#include "simulation/behaviours/CBhvCameraLinked.h"
#include "simulation/behaviours/CBhvIA.h"
#include "simulation/behaviours/CBhvVoile.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CVoile.h"
#include "simulation/crew/CEquipe.h"
#include "simulation/crew/CEquipier.h"
#include "simulation/sea/CBhvEcume.h"
#include "simulation/sea/CDecors.h"
#include "tools/basegen/BoatClasses.h"
#include "tools/basegen/BoatComposites.h"
#include "tools/basegen/BoatContent.h"
#include "tools/basegen/GeneratorFactory.h"
#include "tools/tests/ChildFrame.h"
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
    // The game's factory, with textures that load without a render device.
    m_factory.emplace(*engine);
    framework::InstallObjectFactory(&*m_factory);
    archive = NodRef<CQRNArchiveMgr>::Adopt(new CQRNArchiveMgr());
    archive->OpenDefaultBase();
  }
  void TearDown() override {
    archive.Reset();
    framework::InstallObjectFactory(nullptr);
    m_factory.reset();
    engine.Reset();
    CBateau::ClearBoats();
    stdfs::current_path(m_start);
  }

  // Checks the boat frame "<c>" of a read composite and what hangs below it; a computer-steered
  // boat's AI behaviour carries the level's tuning and hands it to its pilot; the ghost neither
  // collides nor follows the rules.
  static void ExpectBoat(CRepere& top, const basegen::BoatClass& c, const basegen::PilotTuning* pilot, bool ghost) {
    CRepere* frame = Child(top, std::string(c.name));
    ASSERT_NE(frame, nullptr);
    CBateau* boat = AttachedAs<CBateau>(frame);
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->GetName(), c.name);
    EXPECT_EQ(boat->GetPolarCount(), 2);
    EXPECT_EQ(boat->GetGraphicCount(), 1) << "its hull";
    generated_boats::ExpectBoatBehaviours(
        *boat, ghost ? generated_boats::kGhost : generated_boats::Steering{pilot != nullptr});
    if (pilot != nullptr) {
      auto* ai = static_cast<CBhvIA*>(boat->FindBehaviour(CBhvIA::ClassRecord()->classId));
      ASSERT_NE(ai, nullptr);
      EXPECT_EQ(ai->GetParam1(), pilot->angleMargin);
      EXPECT_EQ(ai->GetParam4(), pilot->startTiming);
      EXPECT_EQ(ai->GetParam2(), pilot->spinnakerMargin);
      EXPECT_EQ(ai->GetParam3(), 0);
      // The game's pilot takes them in its own order when the behaviour starts, and names the boat;
      // without a course it goes no further.
      const auto* steering = dynamic_cast<const CIAPilot*>(ai->GetPilot());
      ASSERT_NE(steering, nullptr);
      EXPECT_FALSE(ai->Start());
      EXPECT_EQ(steering->GetBoat(), boat);
      EXPECT_EQ(steering->GetAngleMargin(), pilot->angleMargin);
      EXPECT_EQ(steering->GetStartTiming(), pilot->startTiming);
      EXPECT_EQ(steering->GetSpinnakerMargin(), pilot->spinnakerMargin);
      EXPECT_EQ(steering->GetParameter4(), 0);
      EXPECT_EQ(boat->GetDisplayName(), CIARegistry::DisplayName(steering->GetAiNumber()));
    }
    EXPECT_EQ(ChildNames(*frame),
              (std::vector<std::string>{basegen::kCrewFrame, basegen::kMainsailFrame, basegen::kGenoaFrame,
                                        basegen::kSpinnakerFrame, basegen::kHullBoxFrame, basegen::kFoamFrame}));
    CDecors* foam = AttachedAs<CDecors>(Child(*frame, basegen::kFoamFrame));
    ASSERT_NE(foam, nullptr);
    EXPECT_EQ(foam->GetName(), basegen::kFoamModel);
    ASSERT_EQ(foam->GetGraphicCount(), 1) << "drawn by its model";
    auto* foamGraphic = dynamic_cast<CObjGFX*>(foam->GetGraphic(0));
    ASSERT_NE(foamGraphic, nullptr);
    ASSERT_NE(foamGraphic->GetFirstPart(), nullptr);
    const CBoneMesh* foamMesh = foamGraphic->GetFirstPart()->GetMesh();
    ASSERT_NE(foamMesh, nullptr);
    ASSERT_NE(foamMesh->GetTexture(), nullptr);
    EXPECT_EQ(foamMesh->GetTexture()->GetName(), basegen::kFoamModel);
    EXPECT_NE(foam->FindBehaviour(CBhvEcume::ClassRecord()->classId), nullptr);
    framework::CVect3 bow;
    Child(*frame, basegen::kFoamFrame)->GetPosition(&bow, -1);
    EXPECT_FLOAT_EQ(bow.z, 0.5f * c.length) << "at the stem";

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

  // The player's cameras (the top frames after the boat's): aimed square, numbered below every
  // other object of the tree in their order, each linked by a behaviour of the boat's frame.
  static void ExpectCameras(CRepere& top, const basegen::BoatClass& c, const std::vector<std::string>& frames) {
    std::vector<CBhvCameraLinked*> links;
    CRepere* boatFrame = Child(top, std::string(c.name));
    for (CBhv* b = boatFrame->GetFirstBehaviour(); b != nullptr; b = boatFrame->GetNextBehaviour()) {
      if (b->GetClassId() == CBhvCameraLinked::ClassRecord()->classId)
        links.push_back(static_cast<CBhvCameraLinked*>(b));
    }
    ASSERT_EQ(links.size(), frames.size() - 1);
    if (links.empty()) return;
    std::int32_t lastId = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
      CCamera* camera = AttachedAs<CCamera>(Child(top, frames[i]));
      ASSERT_NE(camera, nullptr) << frames[i];
      EXPECT_FLOAT_EQ(camera->GetFov(), 0.9f);
      EXPECT_GT(camera->GetId(), lastId) << frames[i] << " after the camera before it";
      lastId = camera->GetId();
      EXPECT_EQ(links[i - 1]->GetLinkedId(), camera->GetId()) << frames[i];
      framework::CVect3 direction;
      framework::CVect3 up;
      Child(top, frames[i])->GetAxes(&direction, &up, framework::kWorldFrame);
      EXPECT_NEAR(framework::DotProduct(direction, up), 0.0f, 1e-5f) << frames[i] << ": a square picture";
    }
    // The chase camera above the boat's middle line and more than a length astern of its stern,
    // so that the whole boat shows, looking ahead of it.
    const framework::CVect3& chase = links[0]->cameraOffset;
    const framework::CVect3& ahead = links[0]->targetOffset;
    EXPECT_EQ(chase.x, 0.0f);
    EXPECT_GT(chase.y, 0.2f * c.length);
    EXPECT_LT(chase.z, -1.5f * c.length);
    EXPECT_EQ(ahead.x, 0.0f);
    EXPECT_GT(ahead.z, 0.0f);
    EXPECT_LT(lastId, LowestOtherId(top)) << "the cameras hold the lowest ids of the tree";
  }

  // The lowest id of the objects attached in the frame's tree and of their behaviours and the
  // frames' own, cameras left out.
  static std::int32_t LowestOtherId(CRepere& frame) {
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
    const auto take = [&lowest](const CObjGDB* object) {
      if (object != nullptr && object->GetId() != 0) lowest = std::min(lowest, object->GetId());
    };
    for (CBhv* b = frame.GetFirstBehaviour(); b != nullptr; b = frame.GetNextBehaviour()) take(b);
    CObjQRN* object = frame.GetAttachedObject();
    if (object != nullptr && object->IsKindOf(CCamera::ClassRecord()->classId) == 0) {
      take(object);
      for (CBhv* b = object->GetFirstBehaviour(); b != nullptr; b = object->GetNextBehaviour()) take(b);
    }
    std::vector<CRepere*> children;
    for (CRepere* child = frame.GetFirstChildFrame(); child != nullptr; child = frame.GetNextChildFrame()) {
      children.push_back(child);
    }
    for (CRepere* child : children) lowest = std::min(lowest, LowestOtherId(*child));
    return lowest;
  }

  NodRef<CQRNEngine> engine;
  std::optional<basegen::GeneratorFactory> m_factory;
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
        ExpectBoat(*top, c, std::string(suffix) == "IA" ? basegen::FindPilotTuning(level) : nullptr,
                   std::string(suffix) == "Ghost");
        std::vector<std::string> expected{std::string(c.name)};
        if (std::string(suffix) == "Player") {
          for (int i = 1; i <= basegen::kBoatCameras; ++i) {
            expected.push_back(basegen::kCameraFramePrefix + std::to_string(i));
          }
        }
        EXPECT_EQ(ChildNames(*top), expected);
        ExpectCameras(*top, c, expected);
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
