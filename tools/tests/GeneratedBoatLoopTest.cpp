// The generated boat sails: the "acupPlayer" composite of the Expert base, read by the game's
// scene reader, its boat driven by its ship movement at 50 frames a second for 60 simulated
// seconds in the generated race site's weather (its wind view with noise, oscillation, shifts and
// a drifting gust, stepped by its own behaviour), with helm changes and a tack: every value stays
// finite and the speed follows the polar. Two "acup" boats loaded from their object file, in line
// with the wind: the one downwind gets less. Two of them on a collision course touch and are
// pushed apart without one hull passing through the other. A frame pushed straight through an
// "acup" passes it farther off when it avoids boats.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/time/GameClock.h"
#include "simulation/behaviours/CBhvAvoid.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CBhvShipMovement.h"
#include "simulation/collision/CCollisionDataCache.h"
#include "simulation/collision/CCollisionManager.h"
#include "simulation/weather/CMeteoView.h"
#include "simulation/weather/WeatherMath.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/FramePusher.h"
#include "tools/basegen/BoatClasses.h"
#include "tools/basegen/WeatherContent.h"
#include "tools/tests/ExpertBaseFixture.h"
#include "tools/tests/FiniteVector.h"
#include "tools/tests/GeneratedBoats.h"

namespace {

using framework::CVect3;

// The id the test gives the site's drift box.
constexpr std::int32_t kDriftBoxId = 900000;

using vector_checks::Finite;

class GeneratedBoatLoopTest : public ExpertBaseFixture {
 protected:
  void SetUp() override {
    ExpertBaseFixture::SetUp();
    if (HasFatalFailure()) return;
    wind = basegen::AddSiteWeather(*world, kDriftBoxId);
    simulation::SetDriftSeed(1);
  }
  void TearDown() override {
    m_composite.Release();
    ExpertBaseFixture::TearDown();
  }
  // The generated "acup" boat on a frame of the world at that heading and place, its ship
  // movement active; the frame holds it.
  CBateau* Launch(float heading, const CVect3& at) {
    CBateau* boat = LaunchBoat("acup", heading);
    if (boat == nullptr) return nullptr;
    boat->GetFrame()->SetPosition(at, framework::kWorldFrame, false);
    // Ship movement first, then the floating, collision, rules-feed and wake behaviours this test
    // leaves off.
    EXPECT_EQ(boat->GetBehaviourCount(), 5);
    boat->ActivateBehaviour(boat->GetFirstBehaviour());
    return boat;
  }
  // The boat of the player composite "acupPlayer", its ship movement active (the floating,
  // collision, rules-feed and wake behaviours after it left off); null on failure.
  CBateau* LoadPlayerComposite() {
    CBateau* boat = m_composite.Load("acup");
    if (boat == nullptr) return nullptr;
    EXPECT_EQ(boat->GetBehaviourCount(), 5);
    boat->ActivateBehaviour(boat->GetFirstBehaviour());
    return boat;
  }
  // One frame: the weather's behaviours, then each boat's.
  void Frame(const std::vector<CBateau*>& boats) {
    framework::TheGameClock().GameTime += kFrameMs;
    wind->ProcessBehaviours();
    for (CBateau* boat : boats) boat->ProcessBehaviours();
  }
  static CVect3 Position(CBateau* boat) {
    CVect3 p;
    boat->GetFrame()->GetPosition(&p, framework::kWorldFrame);
    return p;
  }

  // A loaded "acup" on a frame below world at position, heading so, with a hull box, every
  // behaviour active. The boat keeps its hull graphic's creation reference: released after it.
  CBateau* PlaceBoat(const CVect3& position, float heading) {
    auto* boat = new CBateau();
    boat->AddRef();
    EXPECT_EQ(LoadBoat(*boat, "acup"), 0u);
    hulls.push_back(NodRef<CNod>::TakeOver(boat->GetGraphic(0)));
    auto* frame = new CGMRepere();
    frame->AddRef();
    frame->SetAngles(0.0f, heading, 0.0f, -1, false);
    frame->SetPosition(position, framework::kWorldFrame, false);
    frame->SetAttachedObject(boat);
    auto* hullFrame = new CGMRepere();
    frame->AddChildFrame(hullFrame);
    auto* box = new CPrimitiveBox();
    box->AddRef();
    hullFrame->SetAttachedObject(box);
    box->SetBox(CVect3(1.5f, 1.0f, 5.0f), CVect3(-1.5f, -1.0f, -5.0f));
    world->AddChildFrame(frame);
    frame->Release();
    boat->ActivateAllBehaviours();
    boat->SetSpeed(5.0f);
    return boat;
  }

  CMeteoView* wind = nullptr;

 private:
  generated_boats::PlayerComposite m_composite;
};

TEST_F(GeneratedBoatLoopTest, TheGeneratedBoatSailsAMinuteWithHelmChangesAndATack) {
  ASSERT_EQ(CMeteoView::GetWindView(), wind);
  // Close-hauled on one tack at the polar's speed (the heavy yacht takes most of a minute to get
  // going from less): the step takes the wind direction as 2pi - d, so this heading puts the
  // site's base wind 0.75 rad off the bow.
  CBateau* boat = LoadPlayerComposite();
  ASSERT_NE(boat, nullptr);
  ASSERT_EQ(CBateau::GetBoatCount(), 1) << "the read attached the boat";
  CRepere* frame = CRepere::FromLink(boat->GetFrame());
  frame->SetAngles(0.0f, 0.75f - 3.1415927f + (6.2831855f - basegen::kSiteWindDirection), 0.0f, -1, true);
  boat->SetSpeed(basegen::PolarSpeed(*basegen::FindBoatClass("acup"), 1, 0.75f, basegen::kSiteWindSpeed));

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
    Frame({boat});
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

TEST_F(GeneratedBoatLoopTest, OfTwoBoatsInLineWithTheWindTheOneDownwindGetsLess) {
  // Far beyond the gust's box, where only the view's own wind blows; both boats lie still.
  CBateau* upwind = Launch(0.0f, CVect3(3000.0f, 0.0f, 0.0f));
  upwind->SetFixedSpeed(true);
  Frame({upwind});
  const CVect3 blown = upwind->GetWindVector();
  const float length = std::sqrt(blown.LengthSquared());
  ASSERT_GT(length, 0.0f);
  CBateau* downwind = Launch(0.0f, Position(upwind) + CVect3(blown.x, 0.0f, blown.z) * (30.0f / length));
  downwind->SetFixedSpeed(true);
  for (int i = 0; i < 50; ++i) Frame({upwind, downwind});
  EXPECT_LT(downwind->GetWindSpeedIn(), upwind->GetWindSpeedIn() * 0.95f);
  EXPECT_GT(downwind->GetWindSpeedIn(), 0.0f);
  // The current view answers its own speed, shadows or not.
  float direction = 0.0f;
  float speed = 0.0f;
  const CVect3 behind = Position(downwind);
  ASSERT_NE(CMeteoView::GetCurrentView(), nullptr);
  CMeteoView::GetCurrentView()->GetWindAt(behind.x, behind.z, &direction, &speed);
  EXPECT_FLOAT_EQ(speed, 0.5f);
}

TEST_F(GeneratedBoatLoopTest, TwoGeneratedBoatsOnACollisionCourseTouchAndArePushedApart) {
  NodRef<CCollisionManager> collisions = NodRef<CCollisionManager>::Adopt(new CCollisionManager());
  collisions->SetStarted(true);
  // Both on a beam reach, bow to bow along one line, 120 m apart, beyond the gust's box.
  const float heading = 1.5707963f - 3.1415927f + (6.2831855f - basegen::kSiteWindDirection);
  const CVect3 forward(std::sin(heading), 0.0f, std::cos(heading));
  const CVect3 middle(3000.0f, 0.0f, 0.0f);
  CBateau* a = PlaceBoat(middle + forward * -60.0f, heading);
  CBateau* b = PlaceBoat(middle + forward * 60.0f, heading + 3.1415927f);
  ASSERT_EQ(collisions->GetRegisteredCount(), 2);
  int contactFrames = 0;
  int overlapFrames = 0;
  // 60 s at 50 frames a second: the behaviour pass, then the collision pass, as the engine runs.
  for (int step = 0; step < 3000; ++step) {
    Frame({a, b});
    ASSERT_TRUE(collisions->Update());
    contactFrames += collisions->FindDataCache(a)->GetContacts().GetCount();
    CVect3 pa;
    CVect3 pb;
    a->GetFrame()->GetPosition(&pa, framework::kWorldFrame);
    b->GetFrame()->GetPosition(&pb, framework::kWorldFrame);
    ASSERT_TRUE(Finite(pa) && Finite(pb)) << step;
    ASSERT_TRUE(std::isfinite(a->GetSpeed()) && std::isfinite(b->GetSpeed())) << step;
    // Hulls 10 m long and 3 m wide: well inside both at once is one hull through the other (they
    // may slide past side by side once pushed apart).
    const float along = std::fabs(framework::DotProduct(pb - pa, forward));
    const float across = std::fabs(framework::CrossProduct(pb - pa, forward).y);
    if (along < 9.0f && across < 2.5f) ++overlapFrames;
  }
  EXPECT_GT(contactFrames, 0) << "they touched";
  EXPECT_EQ(overlapFrames, 0) << "pushed apart every time, never through each other";
  EXPECT_FALSE(a->IsCapsized());
  EXPECT_FALSE(b->IsCapsized());
}

// The nearest a frame of the world, pushed 0.85 m a frame along +x from 200 m before the boat and
// 20 m to its side, comes to the boat's centre before it is 200 m past; with the avoidance
// behaviour after the push when avoiding. (No obstacle pushes harder than at its radius, so a
// frame driven hard enough to get past is bent aside by the boat's push across its path.)
float NearestPass(CBateau* boat, NodRef<CGMRepere>& world, bool avoiding) {
  const CVect3 centre = [&] {
    CVect3 p;
    boat->GetFrame()->GetPosition(&p, framework::kWorldFrame);
    return p;
  }();
  auto* frame = new CGMRepere();
  world->AddChildFrame(frame);
  frame->SetPosition(centre + CVect3(-200.0f, 0.0f, 20.0f), framework::kWorldFrame, false);
  auto* push = behaviour_test::MadeWithReference<behaviour_test::FramePusher>(CVect3(0.85f, 0.0f, 0.0f));
  EXPECT_TRUE(frame->AddBehaviour(push));
  if (avoiding) {
    EXPECT_TRUE(frame->AddBehaviour(behaviour_test::MadeWithReference<CBhvAvoid>()));
  }
  frame->ActivateAllBehaviours();
  float nearest = 1e9f;
  CVect3 p;
  // The avoiding frame trails its push: it may take several thousand frames to get by.
  for (int step = 0; step < 20000; ++step) {
    frame->ProcessBehaviours();
    frame->GetPosition(&p, framework::kWorldFrame);
    if (!Finite(p)) return -1.0f;
    const CVect3 gap = p - centre;
    nearest = std::min(nearest, std::sqrt(gap.x * gap.x + gap.z * gap.z));
    if (gap.x > 200.0f) break;
  }
  EXPECT_GT(p.x - centre.x, 200.0f) << "it got past";
  world->ReleaseChildFrame(frame);
  return nearest;
}

TEST_F(GeneratedBoatLoopTest, AFramePushedStraightThroughABoatPassesItFartherOffWhenItAvoidsBoats) {
  CBateau* boat = Launch(0.0f, CVect3(3000.0f, 0.0f, 0.0f));
  const float straight = NearestPass(boat, world, false);
  const float avoiding = NearestPass(boat, world, true);
  EXPECT_NEAR(straight, 20.0f, 1e-2f);
  EXPECT_GT(avoiding, straight + 8.0f) << "bent well clear of the boat";
}

}  // namespace
