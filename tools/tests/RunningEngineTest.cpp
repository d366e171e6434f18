// The game engine running on the generated folder as the program runs it: Init, Start on the
// off-screen window, the menu, then the race load of the default site with its fly-by and sounds;
// each frame is the engine's own (behaviours, collisions, collision sounds, the racing rules) on a
// scripted clock of 20 ms frames, with the window inactive so that nothing is drawn. The fly-by is
// seen through its camera and the race after it through the player's first; the fly-by camera
// travels its path through every key; two generated boats on a collision course touch,
// are pushed apart and play "Collision"; a generated boat hoists and lowers its spinnaker, whose
// cloth ends at rest; every racing boat of the generated composites feeds the referee and the
// ghost does not, each measured by its hull; four generated boats moved round the fleet course
// start, round both marks on their sides and finish in their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/CQRNEngine.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CCamera.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CameraRegistry.h"
#include "framework/math/CVect3.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CBhv.h"
#include "motion/CQRNPath.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/SimulationLinks.h"
#include "simulation/behaviours/CBhvVoile.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CVoile.h"
#include "simulation/collision/CCollisionDataCache.h"
#include "simulation/collision/CCollisionManager.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"
#include "sound/CSound.h"
#include "sound/CSoundObj.h"
#include "tests/support/SimulationLinkDoubles.h"
#include "tools/basegen/BoatClasses.h"
#include "tools/basegen/CompositeScripts.h"
#include "tools/basegen/WeatherContent.h"
#include "tools/tests/FiniteVector.h"
#include "tools/tests/GeneratedBoats.h"
#include "tools/tests/RunningRace.h"

namespace {

using framework::CVect3;

using vector_checks::Finite;

CVect3 WorldPosition(CRepere& frame) {
  CVect3 p;
  frame.GetPosition(&p, framework::kWorldFrame);
  return p;
}

float Distance(const CVect3& a, const CVect3& b) { return std::sqrt((a - b).LengthSquared()); }

class RunningEngineTest : public running_race::RunningRace {
 protected:
  void SetUp() override {
    StartRace(800, 600);
    // A window in the background: the frames run whole but draw nothing.
    if (engine != nullptr) engine->SetWindowInactive(true);
  }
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
  const int frames =
      static_cast<int>(basegen::kFlybyKeyStepMs) * (basegen::kFlybyKeyCount - 1) / running_race::kFrameMs + 50;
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

// The fly-by is seen through its own camera, without the boats' names and flags; once the player
// ends it, the race is seen through the player's first camera, the chase camera linked to the
// player's boat, with the names and flags back.
TEST_F(RunningEngineTest, TheFlybyIsSeenThroughItsCameraAndTheRaceAfterItThroughThePlayersFirst) {
  Frame();
  ASSERT_TRUE(engine->GetSession()->IsFlyby());
  CCamera* flyby = dynamic_cast<CCamera*>(FindObjectByName("flyby"));
  ASSERT_NE(flyby, nullptr);
  EXPECT_EQ(GetCurrentCamera(), flyby);
  Frame();
  EXPECT_EQ(GetCurrentCamera(), flyby) << "it stays the view while the fly-by plays";
  EXPECT_FALSE(engine->GetShowBoatNames()) << "no names or flags over the boats in the fly-by";
  // What the Escape key's command does.
  engine->EndFlyby();
  Frame();
  CCamera* camera = GetCurrentCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_NE(camera, flyby);
  EXPECT_EQ(camera->GetName(), "Camera 1");
  EXPECT_NE(engine->GetCameraRig(), nullptr) << "a camera linked to the player's boat";
  EXPECT_TRUE(engine->GetShowBoatNames()) << "the boats' names and flags are back";
}

TEST_F(RunningEngineTest, TwoGeneratedBoatsOnACollisionCourseTouchArePushedApartAndPlayCollision) {
  simulation::Install<simulation::RulesLink>(&rules);
  // Both on a beam reach, bow to bow along one line, 120 m apart, far beyond the site's gust.
  const float heading = 1.5707963f - 3.1415927f + (6.2831855f - basegen::kSiteWindDirection);
  const CVect3 forward(std::sin(heading), 0.0f, std::cos(heading));
  const CVect3 middle(3000.0f, 0.0f, 0.0f);
  CBateau* a = LaunchBoat("acupPlayer", heading, middle + forward * -60.0f);
  CBateau* b = LaunchBoat("acup", heading + 3.1415927f, middle + forward * 60.0f);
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
  EXPECT_TRUE(rules.framesFed.contains(a) && rules.framesFed.contains(b)) << "both boats fed the rules";
}

}  // namespace

TEST_F(RunningEngineTest, AGeneratedBoatThatHoistsAndLowersItsSpinnakerEndsWithEveryRowAtRest) {
  CBateau* boat = LaunchBoat("acupPlayer", 0.0f, CVect3(3000.0f, 0.0f, 0.0f));
  ASSERT_NE(boat, nullptr);
  // The boat learns which sail is which as it trims them.
  Frame();
  ASSERT_NE(boat->GetSpinnaker(), nullptr);
  CVoile& spinnaker = *boat->GetSpinnaker();
  const auto run = [&](int milliseconds) {
    for (int t = 0; t < milliseconds; t += running_race::kFrameMs) Frame();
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

namespace {

// Moves its boat along a route at a fixed step per frame, headed along its leg, once its frame of
// departure has come; it runs after the boat's own behaviours, so its place is the boat's place.
class RouteBhv : public CBhv {
 public:
  RouteBhv(std::vector<CVect3> route, float step, int departure)
      : m_route(std::move(route)), m_step(step), m_departure(departure) {
    SetAnyHost(true);
  }
  int Process() override {
    auto* boat = static_cast<CBateau*>(GetHost());
    CRepere* frame = boat->GetBoatFrame();
    if (m_frames++ < m_departure || m_next >= m_route.size()) {
      Put(*boat, *frame, m_next == 0 ? m_route.front() : m_route[m_next - 1], boat->GetHeading());
      return 1;
    }
    const CVect3 at = WorldPosition(*frame);
    CVect3 to = m_route[m_next] - at;
    to.y = 0.0f;
    const float left = std::sqrt(to.LengthSquared());
    const float heading = left > 0.0f ? std::atan2(to.x, to.z) : boat->GetHeading();
    if (left <= m_step) {
      Put(*boat, *frame, m_route[m_next++], heading);
    } else {
      Put(*boat, *frame, at + to * (m_step / left), heading);
    }
    return 1;
  }
  bool Done() const { return m_next >= m_route.size(); }

 private:
  static void Put(CBateau& boat, CRepere& frame, CVect3 at, float heading) {
    at.y = WorldPosition(frame).y;
    frame.SetAngles(0.0f, heading, 0.0f, -1, true);
    frame.SetPosition(at, framework::kWorldFrame, true);
    boat.SetHeading(heading);
  }

  std::vector<CVect3> m_route;
  float m_step;
  int m_departure;
  int m_frames = 0;
  std::size_t m_next = 0;
};

TEST_F(RunningEngineTest, EveryRacingBoatOfTheGeneratedCompositesFeedsTheRefereeAndTheGhostDoesNot) {
  CISAFRuleManager* rules = engine->GetRulesManager();
  ASSERT_NE(rules, nullptr);
  ASSERT_EQ(simulation::Find<simulation::RulesLink>(), rules);
  // The race's own boats are in the rules already.
  const int racing = rules->GetCacheCount();
  float x = 3000.0f;
  for (const std::string composite : {"acupPlayer", "acup", "acupIA", "acupGhost"}) {
    CBateau* boat = LaunchBoat(composite, 0.0f, CVect3(x += 200.0f, 0.0f, 0.0f));
    ASSERT_NE(boat, nullptr) << composite;
    EXPECT_EQ(rules->FindBoatCache(boat) != nullptr, composite != "acupGhost") << composite;
    // Its model's box is the boat as it sails, which the rules and the pilots measure it by: the
    // hull centred on the origin along its length, as wide as its collision box, the keel below
    // the water and the mast standing up.
    const float length = basegen::FindBoatClass("acup")->length;
    CVect3 low;
    CVect3 high;
    ASSERT_TRUE(boat->GetBoatFrame()->GetBoundingBox(&low, &high, -1));
    EXPECT_NEAR(low.z, -length / 2.0f, 0.01f * length);
    EXPECT_NEAR(high.z, length / 2.0f, 0.01f * length);
    EXPECT_NEAR(low.x + high.x, 0.0f, 0.01f * length);
    EXPECT_LT(low.y, -0.2f * length) << "the keel";
    EXPECT_GT(high.y, length) << "the mast";
    const CVect3 size = boat->GetDimensions();
    EXPECT_NEAR(size.x, length, 0.01f * length);
    EXPECT_NEAR(size.y, 0.3f * length, 0.01f * length);
  }
  EXPECT_EQ(rules->GetCacheCount(), racing + 3);
}

TEST_F(RunningEngineTest, FourGeneratedBoatsStartRoundBothMarksOnTheirSidesAndFinishInTheirOrder) {
  // The race has started and its time runs with the frames (the session's own clock comes with
  // the race session's play side).
  test_support::RaceDouble race;
  race.session = simulation::RaceLink::SessionState{1, 0.0f, false, true};
  const test_support::ScopedLink<simulation::RaceLink> raceLink(&race);
  CISAFRuleManager* rules = engine->GetRulesManager();
  CParcours* course = CParcours::GetCurrent();
  ASSERT_TRUE(rules != nullptr && course != nullptr && course->IsValid());
  ASSERT_EQ(course->GetMarkCount(), 2);
  course->SetLaps(2);
  course->SetStartDelay(1000);
  // Around the line: its middle and the way to the course side (u).
  const CVect3 end0 = course->GetStartEnd(0)->GetPosition();
  const CVect3 end1 = course->GetStartEnd(1)->GetPosition();
  const CVect3 line = end1 - end0;
  CVect3 u(line.z, 0.0f, -line.x);
  u.Normalize(1.0f);
  const CVect3 mid = (end0 + end1) * 0.5f;
  const CVect3 m1 = course->GetMark(1)->GetPosition();
  const CVect3 m2 = course->GetMark(2)->GetPosition();
  // Both marks are left to side 1: mark 1 rounded from its east across its north side, mark 2
  // from its west across its south side.
  const std::vector<CVect3> roundOne{m1 + CVect3(60.0f, 0.0f, -60.0f), m1 + CVect3(60.0f, 0.0f, 60.0f),
                                     m1 + CVect3(-60.0f, 0.0f, 60.0f), m1 + CVect3(-60.0f, 0.0f, -60.0f)};
  const std::vector<CVect3> roundTwo{m2 + CVect3(-60.0f, 0.0f, 60.0f), m2 + CVect3(-60.0f, 0.0f, -60.0f),
                                     m2 + CVect3(60.0f, 0.0f, -60.0f), m2 + CVect3(60.0f, 0.0f, 60.0f)};
  constexpr int kBoats = 4;
  constexpr int kDepartureGap = 100;
  std::vector<CBateau*> boats;
  std::vector<RouteBhv*> routes;
  for (int i = 0; i < kBoats; ++i) {
    const CVect3 lane = mid + CVect3(-45.0f + 30.0f * static_cast<float>(i), 0.0f, 0.0f);
    std::vector<CVect3> route{lane - u * 40.0f, lane + u * 40.0f};
    for (const auto* part : {&roundOne, &roundTwo, &roundOne}) route.insert(route.end(), part->begin(), part->end());
    // From mark 1 down across the line to finish, as a boat arrives, and on clear of it.
    route.insert(route.end(),
                 {lane + u * 40.0f, lane - u * 30.0f, lane - u * (100.0f + 60.0f * static_cast<float>(i))});
    CBateau* boat = LaunchBoat("acup", 0.0f, route.front());
    ASSERT_NE(boat, nullptr);
    auto* mover = new RouteBhv(route, 4.0f, 60 + kDepartureGap * i);
    mover->AddRef();
    ASSERT_TRUE(boat->AddBehaviour(mover));
    boat->ActivateBehaviour(mover);
    boats.push_back(boat);
    routes.push_back(mover);
  }
  // The race's own boats (the player's, unsteered) sail off far from the routes: one drifting onto
  // a route would meet a routed boat at its fixed step, far above any boat's wreck speed.
  for (CBateau* own : Boats()) {
    if (std::find(boats.begin(), boats.end(), own) != boats.end()) continue;
    own->GetBoatFrame()->SetPosition(CVect3(-3000.0f, 0.0f, -3000.0f), framework::kWorldFrame, true);
    own->SetSpeed(0.0f);
  }
  std::vector<int> starts(kBoats, 0);
  // Each boat's marks as it rounds them: the next mark it then sails for, 0 for the finish.
  std::vector<std::vector<int>> rounded(kBoats);
  for (int frame = 0; frame < 6000; ++frame) {
    race.session->elapsedRaceTime += static_cast<float>(running_race::kFrameMs);
    Frame();
    bool done = true;
    for (int i = 0; i < kBoats; ++i) {
      const CISAFDataCache* cache = rules->FindBoatCache(boats[i]);
      ASSERT_NE(cache, nullptr);
      starts[i] += cache->IsStartRecorded() ? 1 : 0;
      if (cache->HasMarkChanged()) rounded[i].push_back(cache->IsFinishing() ? 0 : cache->GetNextMarkNumber());
      done = done && routes[i]->Done();
    }
    if (done) break;
  }
  for (int i = 0; i < kBoats; ++i) {
    SCOPED_TRACE(i);
    const CISAFDataCache* cache = rules->FindBoatCache(boats[i]);
    EXPECT_TRUE(routes[i]->Done());
    EXPECT_EQ(starts[i], 1) << "one start recorded";
    EXPECT_EQ(rounded[i], (std::vector<int>{2, 1, 0})) << "mark 1, mark 2, mark 1, then the finish";
    EXPECT_EQ(cache->GetLapsDone(), 1);
    EXPECT_EQ(cache->CountPenalties(), 0);
    EXPECT_TRUE(cache->IsFinishComplete());
    EXPECT_EQ(cache->GetFinishingRank(), i + 1);
    EXPECT_EQ(rules->GetBoatAtRank(i + 1), boats[i]);
    EXPECT_FALSE(boats[i]->IsCapsized());
  }
}

}  // namespace
