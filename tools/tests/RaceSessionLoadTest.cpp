// Races on the generated folder as the engine loads them. The quick race: every behaviour of the
// scene's frames and their objects is active and started once the load ends, also after a restart,
// and each runs once a frame. A time trial: the English time-trial composite with its own course
// and a ghost, no fly-by and no countdown, the race started as the load ends; a boat pushed over the
// line starts its run, which is recorded into "Current.RCD" of the default base.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CQRNEngine.h"
#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CBhv.h"
#include "platform/fs/Fs.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CParcours.h"
#include "tests/support/SimulationLinkDoubles.h"
#include "tools/tests/RunningEngineFixture.h"

namespace {

using framework::CVect3;

// Pushes its boat 1 m a frame along +z (the fleet line lies along x at z = 0, the course beyond).
class PushOverTheLine : public CBhv {
 public:
  PushOverTheLine() { SetAnyHost(true); }
  int Process() override {
    auto* boat = static_cast<CBateau*>(GetHost());
    CRepere* frame = boat->GetBoatFrame();
    CVect3 at;
    frame->GetPosition(&at, framework::kWorldFrame);
    frame->SetPosition(at + CVect3(0.0f, 0.0f, 1.0f), framework::kWorldFrame, true);
    return 1;
  }
};

class RaceSessionLoadTest : public RunningEngineFixture {
 protected:
  RaceSessionLoadTest() : RunningEngineFixture(320, 240) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RunningEngineFixture::SetUp());
    engine->SetWindowInactive(true);
  }
};

// Every behaviour of the frame, its object and the frames below, with the frame or object it is on.
void CollectBehaviours(CRepere& frame, std::vector<std::pair<CObjBhv*, CBhv*>>& found) {
  for (CObjBhv* owner : {static_cast<CObjBhv*>(&frame), static_cast<CObjBhv*>(frame.GetAttachedObject())}) {
    if (owner == nullptr) continue;
    for (CBhv* b = owner->GetFirstBehaviour(); b != nullptr; b = owner->GetNextBehaviour()) found.emplace_back(owner, b);
  }
  std::vector<CRepere*> children;
  for (CRepere* child = frame.GetFirstChildFrame(); child != nullptr; child = frame.GetNextChildFrame()) {
    children.push_back(child);
  }
  for (CRepere* child : children) CollectBehaviours(*child, found);
}

// Every behaviour of the loaded scene is active and started, and no owner is walked twice a frame.
void ExpectEveryBehaviourRunning(CQRNEngine& engine) {
  std::vector<std::pair<CObjBhv*, CBhv*>> found;
  CollectBehaviours(*engine.GetRenderManager()->GetScene()->GetRoot(), found);
  ASSERT_GT(found.size(), 20u) << "boats, sails, sea, wind, course, pilots, fly-by";
  for (const auto& [owner, behaviour] : found) {
    SCOPED_TRACE(behaviour->GetClassRecord()->name);
    EXPECT_TRUE(behaviour->IsActive());
    EXPECT_TRUE(behaviour->IsStarted());
    EXPECT_NE(CObjBhv::ActiveBehaviours().Find(behaviour), kNoPosition);
  }
  std::vector<CNod*> owners;
  CObjBhv::BehaviourOwners().ForEach([&owners](CNod* owner) {
    owners.push_back(owner);
    return 0;
  });
  std::sort(owners.begin(), owners.end());
  EXPECT_EQ(std::adjacent_find(owners.begin(), owners.end()), owners.end()) << "an owner is walked twice a frame";
}

TEST_F(RaceSessionLoadTest, AQuickRaceLoadSetsEveryBehaviourOfTheSceneRunningAgainAfterARestart) {
  engine->GetSession()->SetComputerBoatCount(2);
  ASSERT_EQ(engine->LoadRace(), 0);
  EXPECT_EQ(engine->GetBaseFolder(), engine->GetDefaultBaseFolder()) << "the boats' level bases closed again";
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), engine->GetDefaultBaseFolder()))
      << "and the working folder is the default base's";
  ExpectEveryBehaviourRunning(*engine);
  Frames(3);
  EXPECT_EQ(engine->UnloadRace(false), 0);
  engine->RestartRace(false);
  ASSERT_EQ(engine->LoadRace(), 0);
  ExpectEveryBehaviourRunning(*engine);
}

TEST_F(RaceSessionLoadTest, ATimeTrialStartsAsItsLoadEndsAndRecordsTheRunOnceTheBoatIsOverTheLine) {
  CPartie* session = engine->GetSession();
  ASSERT_NE(session, nullptr);
  session->SetGameType(CPartie::kTimeTrial);
  session->SetLanguage(CPartie::kEnglish);
  // The race messages of the load are heard here rather than queued on the overlay.
  test_support::OverlayDouble overlay;
  simulation::Install<simulation::FrontEndLink>(&overlay);
  const int loaded = engine->LoadRace();
  simulation::Install<simulation::FrontEndLink>(engine->GetContextInfo());
  ASSERT_EQ(loaded, 0);
  EXPECT_FALSE(session->IsFlyby()) << "a time trial has no fly-by";
  EXPECT_TRUE(session->IsRaceStarted()) << "started when the load ended";
  const std::vector<std::string> texts = overlay.RaceTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "COUNTDOWN"), 0);
  ASSERT_NE(engine->GetGhostBoat(), nullptr);
  ASSERT_NE(CParcours::GetCurrent(), nullptr) << "the time trial's own course";
  EXPECT_EQ(CParcours::GetCurrent()->GetLaps(), 1);

  CBateau* player = session->GetPlayerBoat();
  ASSERT_NE(player, nullptr);
  auto* push = new PushOverTheLine();
  push->AddRef();
  ASSERT_TRUE(player->AddBehaviour(push));
  player->ActivateBehaviour(push);
  const CISAFDataCache* run = engine->GetRulesManager()->FindBoatCache(player);
  ASSERT_NE(run, nullptr);
  for (int frame = 0; frame < 500 && !run->IsStartedCorrectly(); ++frame) Frames(1);
  ASSERT_TRUE(run->IsStartedCorrectly()) << "the run starts at the line";
  EXPECT_GT(session->GetElapsedRaceTime(), 0.0f) << "the race time runs";
  Frames(5);
  EXPECT_TRUE(platform::fs::ResolveCaseInsensitive(Game() / "base" / "Current.RCD").has_value())
      << "the run is recorded in the default base";
}

}  // namespace
