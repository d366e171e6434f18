// The generated boat sails: the "acupPlayer" composite of the Expert base, read by the game's
// scene reader, its boat's ship movement activated and run at 50 frames a second for 60
// simulated seconds in a steady 12-kn wind, with helm changes and a tack: every value stays finite
// and the speed follows the polar.
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>

#include "app/CQRNArchiveMgr.h"
#include "app/CQRNEngine.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CScene.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CGroupMsg.h"
#include "framework/time/GameClock.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CBhvShipMovement.h"
#include "tools/basegen/BoatClasses.h"
#include "tools/tests/GeneratedBoats.h"

namespace {

namespace stdfs = std::filesystem;
using framework::CVect3;

// The weather view of the test: one wind everywhere.
class SteadyWind : public simulation::WindViewLink {
 public:
  bool GetWindAt(float, float, float* direction, float* speed) override {
    *direction = kDirection;
    *speed = kSpeed;
    return true;
  }
  // Blowing from the north-east, at 12 kn.
  static constexpr float kDirection = 0.8f;
  static constexpr float kSpeed = 12.0f;
};

bool Finite(const CVect3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class GeneratedBoatLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_start = stdfs::current_path();
    const stdfs::path& game = generated_boats::Game(0);
    CreateMessageGroups();
    stdfs::current_path(game);
    m_engine = NodRef<CQRNEngine>::Adopt(new CQRNEngine());
    m_archive = NodRef<CQRNArchiveMgr>::Adopt(new CQRNArchiveMgr());
    m_archive->OpenDefaultBase();
    ASSERT_EQ(m_archive->OpenBaseFolder("Expert", false), 0u);
  }
  void TearDown() override {
    simulation::Install<simulation::WindViewLink>(nullptr);
    if (m_scene) m_scene->Clear();
    m_scene.Reset();
    m_graphics.clear();
    m_archive.Reset();
    m_engine.Reset();
    ClearMessageGroups();
    CBateau::ClearBoats();
    framework::TheGameClock().FrameTime = 0;
    stdfs::current_path(m_start);
  }
  // The frame of the boat "acup" of the player composite, read into a new scene; null on failure.
  CRepere* LoadPlayerComposite() {
    m_scene = NodRef<CScene>::Adopt(new CScene());
    m_scene->CreateFromName("Scene");
    if (m_scene->Load("acupPlayer") != 0 || m_scene->GetContainer() == nullptr) return nullptr;
    CRepere* top = m_scene->GetContainer();
    generated_boats::TakeOverGraphics(*top, m_graphics);
    for (CRepere* child = top->GetFirstChildFrame(); child != nullptr; child = top->GetNextChildFrame()) {
      if (child->GetName() == "acup") return child;
    }
    return nullptr;
  }

 private:
  stdfs::path m_start;
  NodRef<CQRNEngine> m_engine;
  NodRef<CQRNArchiveMgr> m_archive;
  NodRef<CScene> m_scene;
  std::vector<NodRef<CNod>> m_graphics;
};

TEST_F(GeneratedBoatLoopTest, TheGeneratedBoatSailsAMinuteWithHelmChangesAndATack) {
  CRepere* frame = LoadPlayerComposite();
  ASSERT_NE(frame, nullptr);
  CObjQRN* attached = frame->GetAttachedObject();
  ASSERT_NE(attached, nullptr);
  ASSERT_NE(attached->IsKindOf(CBateau::ClassRecord()->classId), 0);
  auto* boat = static_cast<CBateau*>(attached);
  ASSERT_EQ(CBateau::GetBoatCount(), 1) << "the read attached the boat";
  ASSERT_EQ(boat->GetBehaviourCount(), 1);
  // Close-hauled on one tack: the step takes the wind direction as 2pi - d, so this heading puts
  // the true wind 0.75 rad off the bow.
  frame->SetAngles(0.0f, 0.75f - 3.1415927f + (6.2831855f - SteadyWind::kDirection), 0.0f, -1, true);
  CBhv* movement = boat->GetFirstBehaviour();
  boat->ActivateBehaviour(movement);
  SteadyWind wind;
  simulation::Install<simulation::WindViewLink>(&wind);
  framework::TheGameClock().FrameTime = 20;
  boat->SetSpeed(5.0f);

  const CVect3 start = [&] {
    CVect3 p;
    frame->GetPosition(&p, framework::kWorldFrame);
    return p;
  }();
  bool tacked = false;
  float speedGapSum = 0.0f;
  int samples = 0;
  // 60 s at 50 frames a second; the tack at 15 s, helm changes from 30 s to 42 s.
  constexpr int kSteps = 3000;
  constexpr int kTackStep = 750;
  for (int step = 0; step < kSteps; ++step) {
    if (step == kTackStep) {
      boat->StartAutoTack();
      ASSERT_EQ(boat->GetTackKind(), CBateau::kTackThroughWind);
    }
    if (step > kTackStep && boat->GetTackKind() == CBateau::kTackNone) tacked = true;
    if (step == 1500) boat->SetRudder(-8, false);
    if (step == 1700) boat->SetRudder(0, false);
    if (step == 1900) boat->SetRudder(6, false);
    if (step == 2100) boat->SetRudder(0, false);
    boat->ProcessBehaviours();
    ASSERT_TRUE(std::isfinite(boat->GetSpeed())) << step;
    ASSERT_TRUE(std::isfinite(boat->GetHeading())) << step;
    ASSERT_TRUE(std::isfinite(boat->GetHeel())) << step;
    CVect3 position;
    CVect3 angles;
    frame->GetPosition(&position, framework::kWorldFrame);
    frame->GetAngles(&angles, -1);
    ASSERT_TRUE(Finite(position) && Finite(angles)) << step;
    if ((step >= kTackStep - 100 && step < kTackStep) || step >= kSteps - 100) {
      speedGapSum += std::fabs(boat->GetSpeed() - boat->GetTargetSpeed() * boat->GetSpeedFactor());
      ++samples;
    }
  }
  EXPECT_NE(boat->GetCrew(), nullptr) << "the boat took the crew of its child frame";
  EXPECT_EQ(boat->GetSailCount(), 3) << "the boat collected the sails of its child frames";
  EXPECT_TRUE(tacked) << "the tack ended by itself";
  EXPECT_GT(boat->GetTrueWindAngle(), 3.1415927f) << "on the other tack";
  const basegen::BoatClass& acup = *basegen::FindBoatClass("acup");
  EXPECT_GT(boat->GetTargetSpeed(), 0.3f * acup.speedScale);
  EXPECT_NEAR(boat->GetTargetSpeed(), basegen::PolarSpeed(acup, 1, boat->GetStepWindAngle(), boat->GetStepWindSpeed()),
              0.35f);
  EXPECT_LT(speedGapSum / static_cast<float>(samples), 0.6f) << "the speed has settled near the polar's";
  CVect3 end;
  frame->GetPosition(&end, framework::kWorldFrame);
  EXPECT_GT(std::sqrt((end - start).LengthSquared()), 60.0f * 0.5f * 2.0f) << "it made way";
}

}  // namespace
