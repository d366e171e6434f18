// RulesFixture: test support of the racing-rules tests: the message groups, a scripted game
// clock, one wind everywhere, a course on its frame, ten-metre boats on their own frames with
// their hull boxes and rules feed, the rules manager with its eight rules as the sailing world's
// rules link, the race session's and the overlay's doubles, and a collision manager whose contacts
// the tests give.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/NodRef.h"
#include "framework/time/GameClock.h"
#include "network/CDPlayEngine.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/collision/CBhvISAFRule.h"
#include "simulation/collision/CCollisionDataCache.h"
#include "simulation/collision/CCollisionManager.h"
#include "simulation/weather/CMeteoView.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/CourseOnFrame.h"
#include "tests/support/SimulationLinkDoubles.h"

namespace rules_test {

using framework::CVect3;

inline constexpr float kPi = 3.1415927f;
inline constexpr float kDegree = kPi / 180.0f;
// Every test boat is ten metres long and three wide.
inline constexpr float kLength = 10.0f;
inline constexpr float kHalfBeam = 1.5f;
// The wind blows from +z: a boat heading 0 (along +z) is head to wind, one heading pi runs dead
// downwind. A heading h has the wind angle -h: right of the bow (h < 0) is the port tack, left
// (h > 0) the starboard tack.
inline constexpr float kWindDirection = kPi;
inline constexpr float kWindSpeed = 12.0f;
inline constexpr int kFrameMs = 20;

// A boat that notes the network messages it sends (type, value).
class NetBoat : public CBateau {
 public:
  int SendNetMessage(std::uint32_t, int type, std::intptr_t value) override {
    sent.emplace_back(type, static_cast<int>(value));
    return 0;
  }
  std::vector<std::pair<int, int>> sent;
};

// A network engine in the session role the test gives, without a transport.
class SessionRoleEngine : public CDPlayEngine {
 public:
  explicit SessionRoleEngine(SessionRole role) { m_role = role; }
};

// The world, the wind, the manager and the doubles; boats and the course as each test adds them.
class RulesFixture : public behaviour_test::BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    m_savedClock = framework::TheGameClock();
    framework::TheGameClock().GameTime = 100000;
    framework::TheGameClock().FrameTime = kFrameMs;
    // Made once the message groups exist, so that it hears the wind queries.
    wind = NodRef<CMeteoView>::Adopt(new CMeteoView());
    wind->SetKind(CMeteoView::kKindWind);
    wind->SetBaseDirection(kWindDirection);
    wind->SetBaseSpeed(kWindSpeed);
    rules->CreateRules();
    simulation::Install<simulation::RulesLink>(rules.Get());
    simulation::Install<simulation::RaceLink>(&race);
    simulation::Install<simulation::FrontEndLink>(&overlay);
    race.session = simulation::RaceLink::SessionState{};
    race.session->raceStarted = true;
    collisions->SetStarted(true);
    rules->Start();
  }
  void TearDown() override {
    m_world->RemoveAllChildFrames();
    course.reset();
    m_held.clear();
    simulation::Install<simulation::FrontEndLink>(nullptr);
    simulation::Install<simulation::RaceLink>(nullptr);
    simulation::Install<simulation::RulesLink>(nullptr);
    rules.Reset();
    collisions.Reset();
    wind.Reset();
    CBateau::ClearBoats();
    CObjQRN::ClearRegistry();
    framework::TheGameClock() = m_savedClock;
    BehaviourFixture::TearDown();
  }

  // The course: start and finish line from (-100, 0, 0) (end 1) to (100, 0, 0) (end 0), so its
  // course side is +z; mark 1 at (0, 0, mark1) (500 unless given) and mark 2 at (0, 0, -200), both
  // left to side 1, sailed for `laps` laps, the start signal due after `startDelay` ms of race time.
  void MakeCourse(int laps = 2, std::int32_t startDelay = 1000, float mark1 = 500.0f) {
    course = std::make_unique<test_support::CourseOnFrame>();
    course->AddLineEnd(CVect3(100.0f, 0.0f, 0.0f), 0);
    course->AddLineEnd(CVect3(-100.0f, 0.0f, 0.0f), 1);
    course->AddMark(CVect3(0.0f, 0.0f, mark1), 1);
    course->AddMark(CVect3(0.0f, 0.0f, -200.0f), 2);
    course->Course().SetLaps(laps);
    course->Course().SetStartDelay(startDelay);
    ASSERT_EQ(CParcours::GetCurrent(), &course->Course());
    ASSERT_TRUE(course->Course().IsValid());
    // The race starts afresh with its course: the start sequence begins at the next frame.
    rules->Start();
    race.session->elapsedRaceTime = 0.0f;
  }

  // A boat (of class Boat) at the place heading so, with its hull box, its rules feed started
  // (its cache made and reset) and, when collides, its collision behaviour as a boat.
  template <class Boat = CBateau>
  Boat* AddBoat(const CVect3& at, float heading, bool collides = false) {
    auto* frame = Hold(new CGMRepere());
    auto* boat = new Boat();
    boat->AddRef();
    boat->SetName(("boat" + std::to_string(CBateau::GetBoatCount())).c_str());
    frame->SetAttachedObject(boat);
    auto* hull = Hold(new behaviour_test::FakeGraphic());
    hull->boxMin = CVect3(-kHalfBeam, -1.0f, -kLength / 2.0f);
    hull->boxMax = CVect3(kHalfBeam, 2.0f, kLength / 2.0f);
    boat->AddGraphic(hull);
    m_world->AddChildFrame(frame);
    Place(boat, at, heading);
    if (collides) Collide(boat, CBhvCollision::kBoat);
    auto* feed = behaviour_test::MadeWithReference<CBhvISAFRule>();
    EXPECT_TRUE(boat->AddBehaviour(feed));
    boat->ActivateBehaviour(feed);
    EXPECT_NE(rules->FindBoatCache(boat), nullptr);
    return boat;
  }
  // A colliding object of that kind (a mark) at the place.
  CObjQRN* AddObstacle(const CVect3& at, std::int32_t kind) {
    auto* frame = Hold(new CGMRepere());
    auto* object = new CObjQRN();
    object->AddRef();
    frame->SetAttachedObject(object);
    m_world->AddChildFrame(frame);
    frame->SetPosition(at, framework::kWorldFrame, false);
    Collide(object, kind);
    return object;
  }
  static CBhvCollision* Collide(CObjQRN* object, std::int32_t kind) {
    auto* collision = behaviour_test::MadeWithReference<CBhvCollision>();
    collision->SetKind(kind);
    EXPECT_TRUE(object->AddBehaviour(collision));
    object->ActivateBehaviour(collision);
    return collision;
  }
  static CBhvCollision* CollisionOf(CObjQRN* object) {
    return static_cast<CBhvCollision*>(object->FindBehaviour(CBhvCollision::ClassRecord()->classId));
  }
  // The boat's frame and heading.
  static void Place(CBateau* boat, const CVect3& at, float heading) {
    CRepere* frame = boat->GetBoatFrame();
    frame->SetAngles(0.0f, heading, 0.0f, -1, false);
    frame->SetPosition(at, framework::kWorldFrame, false);
    boat->SetHeading(heading);
  }
  static void Turn(CBateau* boat, float heading) {
    CVect3 at;
    boat->GetBoatFrame()->GetPosition(&at, framework::kWorldFrame);
    Place(boat, at, heading);
  }
  CISAFDataCache& Cache(CObjQRN* boat) { return *rules->FindBoatCache(boat); }
  // The boat leaves the world and goes (its frame and its hull box with it).
  void DeleteBoat(CBateau* boat) {
    CRepere* frame = boat->GetBoatFrame();
    std::erase_if(m_held, [frame](const NodRef<CNod>& held) { return held.Get() == frame; });
    m_world->ReleaseChildFrame(frame);
  }
  static CVect3 PositionOf(CObjQRN* object) {
    CVect3 at;
    object->GetFrame()->GetPosition(&at, framework::kWorldFrame);
    return at;
  }
  // Each boat sails its route (world points in order) at its speed (metres per frame), headed
  // along its leg, one frame per step of all of them, until every route is sailed. Each frame
  // runs `check` after the rules.
  struct Route {
    CBateau* boat;
    std::vector<CVect3> points;
    float step;
    std::size_t next = 0;
  };
  void Sail(std::vector<Route> routes, const std::function<void()>& check = {}) {
    for (bool moving = true; moving;) {
      moving = false;
      for (Route& r : routes) {
        if (r.next >= r.points.size()) continue;
        moving = true;
        const CVect3 at = PositionOf(r.boat);
        CVect3 to = r.points[r.next] - at;
        to.y = 0.0f;
        const float left = std::sqrt(to.LengthSquared());
        const float heading = left > 0.0f ? std::atan2(to.x, to.z) : r.boat->GetHeading();
        if (left <= r.step) {
          Place(r.boat, r.points[r.next++], heading);
        } else {
          Place(r.boat, at + to * (r.step / left), heading);
        }
      }
      Frame();
      if (check) check();
    }
  }

  // One frame as the engine runs it: the clock, every boat's behaviours (the rules feed), the
  // collision manager's frame with the contacts the test gives (pairs of objects touching), then
  // the rules.
  void Frame(const std::vector<std::pair<CObjQRN*, CObjQRN*>>& contacts = {}, int ms = kFrameMs) {
    framework::TheGameClock().GameTime += ms;
    race.session->elapsedRaceTime += static_cast<float>(ms);
    for (int i = 0; i < CBateau::GetBoatCount(); ++i) CBateau::GetBoat(i)->ProcessBehaviours();
    collisions->Update();
    for (const auto& [a, b] : contacts) {
      collisions->FindDataCache(a)->AddContact(CollisionOf(b));
      collisions->FindDataCache(b)->AddContact(CollisionOf(a));
    }
    rules->UpdateRules();
  }
  // Frames for that long.
  void Run(int ms, const std::vector<std::pair<CObjQRN*, CObjQRN*>>& contacts = {}) {
    for (int t = 0; t < ms; t += kFrameMs) Frame(contacts);
  }
  static std::uint32_t Now() { return static_cast<std::uint32_t>(framework::TheGameClock().GameTime); }

  NodRef<CMeteoView> wind;
  NodRef<CCollisionManager> collisions = NodRef<CCollisionManager>::Adopt(new CCollisionManager());
  NodRef<CISAFRuleManager> rules = NodRef<CISAFRuleManager>::Adopt(new CISAFRuleManager());
  test_support::RaceDouble race;
  test_support::OverlayDouble overlay;
  std::unique_ptr<test_support::CourseOnFrame> course;

 private:
  template <class T>
  T* Hold(T* node) {
    m_held.push_back(NodRef<CNod>::Retain(node));
    return node;
  }

  NodRef<CGMRepere> m_world = NodRef<CGMRepere>::Adopt(new CGMRepere());
  std::vector<NodRef<CNod>> m_held;
  framework::GameClock m_savedClock;
};

}  // namespace rules_test
