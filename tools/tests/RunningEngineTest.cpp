// The game engine running on the generated folder as the program runs it: Init, Start on the
// off-screen window, the menu, then the race load of the default site with its fly-by and sounds;
// each frame is the engine's own (behaviours, collisions, collision sounds) on a scripted clock of
// 20 ms frames, with the window inactive so that nothing is drawn. The fly-by camera travels its
// path through every key; two generated boats on a collision course touch, are pushed apart and
// play "Collision"; a generated boat hoists and lowers its spinnaker, whose cloth ends at rest.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CQRNEngine.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CRepere.h"
#include "framework/math/CVect3.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/NodRef.h"
#include "framework/time/GameClock.h"
#include "motion/CQRNPath.h"
#include "platform/window/Window.h"
#include "simulation/SimulationLinks.h"
#include "simulation/behaviours/CBhvVoile.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CVoile.h"
#include "simulation/collision/CCollisionDataCache.h"
#include "simulation/collision/CCollisionManager.h"
#include "sound/CSound.h"
#include "sound/CSoundObj.h"
#include "tests/support/RulesDouble.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/BoatClasses.h"
#include "tools/basegen/CompositeScripts.h"
#include "tools/basegen/GameFolder.h"
#include "tools/basegen/WeatherContent.h"
#include "tools/tests/GeneratedBoats.h"
#include "tools/tests/StartedEngine.h"

namespace {

namespace stdfs = std::filesystem;
using framework::CVect3;

constexpr int kFrameMs = 20;

bool Finite(const CVect3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

CVect3 WorldPosition(CRepere& frame) {
  CVect3 p;
  frame.GetPosition(&p, framework::kWorldFrame);
  return p;
}

float Distance(const CVect3& a, const CVect3& b) { return std::sqrt((a - b).LengthSquared()); }

// The whole generated folder, written once per test program; it goes when the program ends.
const stdfs::path& GameFolder() {
  static test_support::TempFolder root;
  static const stdfs::path game = [] {
    std::string error;
    EXPECT_TRUE(basegen::WriteGameFolder(root.Path() / "game", &error)) << error;
    return root.Path() / "game";
  }();
  return game;
}

class RunningEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_start = stdfs::current_path();
    stdfs::current_path(GameFolder());
    // The engine runs on the process-wide clock, which reads the scripted time from here on.
    m_savedClock = framework::TheGameClock();
    framework::TheGameClock() = framework::GameClock([this] { return now; });
    m_window = platform::Window::Open("Quarnel", 320, 240);
    ASSERT_NE(m_window, nullptr);
    engine = running_engine::StartEngine(*m_window);
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(engine->LoadRace(), 0);
    // A window in the background: the frames run whole but draw nothing.
    engine->SetWindowInactive(true);
  }
  void TearDown() override {
    if (engine != nullptr) {
      engine->Stop();
      engine->Release();
    }
    boatGraphics.clear();
    m_window.reset();
    simulation::Install<simulation::RulesLink>(nullptr);
    framework::TheGameClock() = m_savedClock;
    stdfs::current_path(m_start);
  }

  void Frame() {
    now += kFrameMs;
    engine->Run();
  }

  std::int64_t now = 1000;
  CQRNEngine* engine = nullptr;
  // Installed by the tests that give the boats their rules states; uninstalled once the scene,
  // whose boats leave the rules when it goes, is gone.
  test_support::RulesDouble rules;
  // Released after the scene that holds the objects keeping them.
  std::vector<NodRef<CNod>> boatGraphics;

 private:
  test_support::ScopedEnv m_registry{"QUARNEL_REGISTRY", (GameFolder() / "registry").c_str()};
  stdfs::path m_start;
  framework::GameClock m_savedClock;
  std::unique_ptr<platform::Window> m_window;
};

TEST_F(RunningEngineTest, TheFlybyCameraTravelsItsPathThroughEveryKey) {
  ASSERT_TRUE(engine->GetSession()->IsFlyby());
  CObjQRN* camera = FindObjectByName("flyby");
  ASSERT_NE(camera, nullptr);
  CRepere* cameraFrame = CRepere::FromLink(camera->GetFrame());
  CObjQRN* path = FindObjectByName(basegen::kFlybyPath);
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->GetClassId(), CQRNPath::ClassRecord()->classId);
  ASSERT_EQ(static_cast<CQRNPath*>(path)->GetKeyCount(), basegen::kFlybyKeyCount) << "every loaded key joined it";
  // Where the keys put the camera: the key frames' places in the world.
  std::vector<CVect3> keys;
  CRepere* pathFrame = CRepere::FromLink(path->GetFrame());
  for (CRepere* key = pathFrame->GetFirstChildFrame(); key != nullptr; key = pathFrame->GetNextChildFrame()) {
    keys.push_back(WorldPosition(*key));
  }
  ASSERT_EQ(keys.size(), static_cast<std::size_t>(basegen::kFlybyKeyCount));
  std::vector<float> nearest(keys.size(), 1e9f);
  const CVect3 first = WorldPosition(*cameraFrame);
  float farthest = 0.0f;
  // One whole loop and a little more.
  const int frames = static_cast<int>(basegen::kFlybyKeyStepMs) * (basegen::kFlybyKeyCount - 1) / kFrameMs + 50;
  for (int i = 0; i < frames; ++i) {
    Frame();
    const CVect3 at = WorldPosition(*cameraFrame);
    ASSERT_TRUE(Finite(at)) << i;
    farthest = std::max(farthest, Distance(at, first));
    for (std::size_t k = 0; k < keys.size(); ++k) nearest[k] = std::min(nearest[k], Distance(at, keys[k]));
  }
  EXPECT_GT(farthest, 100.0f) << "the camera moved";
  for (std::size_t k = 0; k < keys.size(); ++k) EXPECT_LT(nearest[k], 3.0f) << "key " << k;
}

// The generated boat of that composite, placed on the world at that heading and position with
// some speed, and every behaviour of its composite active (the boat's, its sails' and its crew's),
// as the race places its boats. What its objects keep for the 3-D engine goes to `held`.
CBateau* LaunchBoat(CQRNEngine& engine, const std::string& composite, float heading, const CVect3& at,
                    std::vector<NodRef<CNod>>& held) {
  const int before = CBateau::GetBoatCount();
  EXPECT_EQ(engine.LoadComposite("Expert\\Composite\\" + composite + ".qrn"), 0u) << composite;
  if (CBateau::GetBoatCount() != before + 1) return nullptr;
  CBateau* boat = CBateau::GetBoat(before);
  CRepere* frame = CRepere::FromLink(boat->GetFrame());
  generated_boats::TakeOverGraphics(*frame, held);
  frame->SetAngles(0.0f, heading, 0.0f, -1, true);
  frame->SetPosition(at, framework::kWorldFrame, true);
  frame->GetParentFrame()->ActivateBehavioursRecursive();
  boat->SetSpeed(5.0f);
  return boat;
}

// The row places of the sail's cloth, foot first.
std::vector<float> RowPlaces(CVoile& sail) {
  auto* cloth = static_cast<CBhvVoile*>(sail.FindBehaviour(CBhvVoile::ClassRecord()->classId));
  std::vector<float> places;
  if (cloth == nullptr || cloth->GetGraphicsPart() == nullptr || cloth->GetGraphicsPart()->GetMesh() == nullptr) {
    return places;
  }
  for (const CCorvaneRow* row : cloth->GetGraphicsPart()->GetMesh()->GetNode()->rowTable) places.push_back(row->v);
  return places;
}

TEST_F(RunningEngineTest, TwoGeneratedBoatsOnACollisionCourseTouchArePushedApartAndPlayCollision) {
  simulation::Install<simulation::RulesLink>(&rules);
  // Both on a beam reach, bow to bow along one line, 120 m apart, far beyond the site's gust.
  const float heading = 1.5707963f - 3.1415927f + (6.2831855f - basegen::kSiteWindDirection);
  const CVect3 forward(std::sin(heading), 0.0f, std::cos(heading));
  const CVect3 middle(3000.0f, 0.0f, 0.0f);
  CBateau* a = LaunchBoat(*engine, "acupPlayer", heading, middle + forward * -60.0f, boatGraphics);
  CBateau* b = LaunchBoat(*engine, "acup", heading + 3.1415927f, middle + forward * 60.0f, boatGraphics);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  CCollisionManager* collisions = engine->GetCollisionManager();
  ASSERT_NE(collisions->FindDataCache(a), nullptr);
  ASSERT_NE(collisions->FindDataCache(b), nullptr);
  CSound* sound = FindSoundByName("Collision");
  ASSERT_NE(sound, nullptr) << "the race load read the sounds' composite";
  ASSERT_NE(sound->GetSoundObject(), nullptr);

  const float length = basegen::FindBoatClass("acup")->length;
  int contactFrames = 0;
  int playingOnContact = 0;
  int playedBeforeContact = 0;
  int overlapFrames = 0;
  // 60 s of frames.
  for (int step = 0; step < 3000; ++step) {
    Frame();
    const int contacts = collisions->FindDataCache(a)->GetContacts().GetCount();
    const bool playing = sound->GetSoundObject()->IsPlaying() != 0;
    if (contactFrames == 0 && contacts == 0 && playing) ++playedBeforeContact;
    if (contacts > 0 && playing) ++playingOnContact;
    contactFrames += contacts > 0 ? 1 : 0;
    const CVect3 pa = WorldPosition(*CRepere::FromLink(a->GetFrame()));
    const CVect3 pb = WorldPosition(*CRepere::FromLink(b->GetFrame()));
    ASSERT_TRUE(Finite(pa) && Finite(pb)) << step;
    ASSERT_TRUE(std::isfinite(a->GetSpeed()) && std::isfinite(b->GetSpeed())) << step;
    ASSERT_TRUE(std::isfinite(a->GetHeading()) && std::isfinite(b->GetHeading())) << step;
    // Well inside both hulls at once is one hull through the other (they may slide past side by
    // side once pushed apart).
    const float along = std::fabs(framework::DotProduct(pb - pa, forward));
    const float across = std::fabs(framework::CrossProduct(pb - pa, forward).y);
    if (along < 0.9f * length && across < 0.25f * length) ++overlapFrames;
  }
  EXPECT_GT(contactFrames, 0) << "they touched";
  EXPECT_EQ(playedBeforeContact, 0) << "silent until they touch";
  EXPECT_EQ(playingOnContact, contactFrames) << "every frame of contact plays the sound";
  EXPECT_EQ(overlapFrames, 0) << "pushed apart every time, never through each other";
  EXPECT_FALSE(a->IsCapsized());
  EXPECT_FALSE(b->IsCapsized());
  EXPECT_TRUE(rules.exitReasons.empty()) << "neither was wrecked";
  EXPECT_EQ(rules.framesFed.size(), 2u) << "both boats fed the rules every frame";
}

}  // namespace

TEST_F(RunningEngineTest, AGeneratedBoatThatHoistsAndLowersItsSpinnakerEndsWithEveryRowAtRest) {
  CBateau* boat = LaunchBoat(*engine, "acupPlayer", 0.0f, CVect3(3000.0f, 0.0f, 0.0f), boatGraphics);
  ASSERT_NE(boat, nullptr);
  // The boat learns which sail is which as it trims them.
  Frame();
  ASSERT_NE(boat->GetSpinnaker(), nullptr);
  CVoile& spinnaker = *boat->GetSpinnaker();
  const auto run = [&](int milliseconds) {
    for (int t = 0; t < milliseconds; t += kFrameMs) Frame();
  };
  boat->SetSpinnakerManoeuvre(CBateau::kSpiPrepare);
  run(10200);
  ASSERT_EQ(boat->GetSpinnakerState(), CBateau::kSpiHoisted);
  const std::vector<float> hoisted = RowPlaces(spinnaker);
  ASSERT_GE(hoisted.size(), 2u);
  EXPECT_GT(hoisted.back(), hoisted.front()) << "the head above the foot";
  boat->RequestSpinnakerManoeuvre(CBateau::kSpiLower);
  run(10200);
  ASSERT_EQ(boat->GetSpinnakerState(), CBateau::kSpiStowed);
  const std::vector<float> lowered = RowPlaces(spinnaker);
  EXPECT_EQ(lowered, std::vector<float>(hoisted.size(), hoisted.front())) << "every row down at the foot";
  run(1000);
  EXPECT_EQ(RowPlaces(spinnaker), lowered) << "at rest";
}
