// The physics step: the distance a boat sails per knot-second, eased sheets, the heel and its
// limits, the speed lag towards the polar, a boat without a polar, absurd tuning from a file (held
// by the setters' ranges, NaN refused) and a zero turn radius, the sail trim, the capsized branch,
// the wind shadow and the crew posture.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "simulation/course/CParcours.h"
#include "simulation/tests/SimulationTestSupport.h"

namespace simulation_test {
namespace {

// Angles are in radians and follow a = pi - wind + heading, so a run dead downwind (a = pi) needs
// a wind direction equal to the heading, and head to wind needs heading + pi. WindFor doesn't wrap
// its result: a = 5 at heading 0 gives about -1.86, and the step has to cope with that.
class PhysicsTest : public SimulationFixture {
 protected:
  // The wind direction passed to the step that gives the true wind angle a at the heading.
  static float WindFor(float a, float heading) { return static_cast<float>(3.141592654 - a + heading); }
  // A polar of one curve answering `speed` at every angle (10 kn by default).
  static NodRef<CVPP> FlatPolar(int config, float speed = 10.0f) {
    // The three angles span the full circle with equal speeds, so whatever angle a test sails at
    // lies between two identical points.
    return MakePolar(config, {12.0f}, {0.0f, 3.1415927f, 6.2831855f}, [speed](float, float) { return speed; });
  }
  // isfinite refuses NaN as well as both infinities, so one call per component is enough.
  static bool Finite(const CVect3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

// The parameter is the heading in radians.
class DistanceTest : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(DistanceTest, TwentyKnotsDeadAsternForOneSecondSailTenMetresAlongTheHeading) {
  const float heading = GetParam();
  CBateau* boat = BoatOnFrame(heading);
  // With the fixed speed on, the boat does 20 kn at once, so neither a polar nor the speed lag
  // enters into the distance.
  boat->SetFixedSpeed(true);
  const CVect3 start = Position(boat);
  FrameTime(1000);
  boat->StepPhysics(WindFor(3.1415927f, heading), 15.0f);
  EXPECT_FLOAT_EQ(boat->GetSpeed(), 20.0f);
  const CVect3 moved = Position(boat) - start;
  // Heading 0 points along +z and grows towards +x, hence sine for x and cosine for z. The length
  // is 20 kn x 1 s x 0.5 m per knot-second = 10 m.
  EXPECT_NEAR(moved.x, 10.0f * std::sin(heading), 1e-3f);
  EXPECT_NEAR(moved.y, 0.0f, 1e-6f);
  EXPECT_NEAR(moved.z, 10.0f * std::cos(heading), 1e-3f);
  // A centred rudder still turns the boat slightly, as if on a circle of radius 60,000: 10 m
  // sailed gives about 0.00017 rad.
  EXPECT_NEAR(boat->GetHeadingChange(), 10.0f / 60000.0f, 1e-7f);
}

INSTANTIATE_TEST_SUITE_P(Headings, DistanceTest, ::testing::Values(0.0f, 0.6f, 2.5f, 4.0f, 6.0f));

TEST_F(PhysicsTest, ACentredRudderKeepsTheDistanceAtFiftyFramesASecond) {
  CBateau* boat = BoatOnFrame(1.1f);
  boat->SetFixedSpeed(true);
  const CVect3 start = Position(boat);
  FrameTime(20);
  // 500 steps of 20 ms make 10 s, so 20 x 0.5 x 10 = 100 m. The wind is worked out again from the
  // current heading because the heading creeps even with the rudder centred. That creep is about
  // 0.0017 rad over the whole run, which shortens the straight line between the ends by far less
  // than the tolerance.
  for (int i = 0; i < 500; ++i) boat->StepPhysics(WindFor(3.1415927f, boat->GetHeading()), 15.0f);
  const CVect3 moved = Position(boat) - start;
  EXPECT_NEAR(std::sqrt(moved.LengthSquared()), 100.0f, 0.01f) << "20 kn for 10 s";
}

TEST_F(PhysicsTest, EasedSheetsLeaveAlmostNoWindHeadToWind) {
  CBateau* boat = BoatOnFrame();
  boat->SetSheetsEased(true);
  FrameTime(20);
  boat->StepPhysics(WindFor(0.0f, 0.0f), 10.0f);
  const float a = boat->GetTrueWindAngle();
  // An angle of 0 may come back just below 2 pi after rounding, so the distance to the nearer end
  // of the circle is measured.
  ASSERT_LT(std::min(a, 6.2831855f - a), 1e-6f) << "head to wind";
  const double spilled = 1.0 - 1.0 / (10.0 * 3.141592654);
  // 0.3 x atan(-11) + 0.445 is about 0.00096, and the spill factor is about 0.968, so roughly
  // 0.009 kn is left of the 10.
  EXPECT_NEAR(boat->GetStepWindSpeed(), 10.0 * (0.3 * std::atan(-11.0) + 0.445) * spilled, 1e-5);
}

TEST_F(PhysicsTest, TheSpeedClosesAboutATenthOfTheGapPerSecond) {
  CBateau* boat = BoatOnFrame();
  boat->AddPolar(FlatPolar(1).Get());
  FrameTime(1000);
  boat->StepPhysics(WindFor(1.5f, 0.0f), 12.0f);
  EXPECT_FLOAT_EQ(boat->GetTargetSpeed(), 10.0f);
  // 0.15223545 is the speed response of the default inertia. 2/pi x atan(0.15223545) is about
  // 0.096, so one second from rest closes 0.96 kn of the 10 kn gap. The 2/pi keeps the fraction
  // below 1 however large the argument, so the speed can't jump past its target.
  EXPECT_NEAR(boat->GetSpeed(), 10.0f * 0.636619772 * std::atan(0.15223545f), 1e-4f);
}

TEST_F(PhysicsTest, APolarAnsweringZeroGivesATenthOfAKnotAndMinusOneIsKept) {
  CBateau* boat = BoatOnFrame();
  // The test keeps its own handle on the polar so that it can empty it later, while the boat is
  // already using it.
  NodRef<CVPP> polar = NodRef<CVPP>::Adopt(new CVPP());
  polar->SetConfig(1);
  boat->AddPolar(polar.Get());
  FrameTime(20);
  boat->StepPhysics(WindFor(1.5f, 0.0f), 12.0f);
  // The answer of 0 is raised to 0.1 kn.
  EXPECT_FLOAT_EQ(boat->GetTargetSpeed(), 0.1f);
  // Once its curves are gone the polar answers -1, and the step must pass that through. Raising
  // everything below 0.1 to the floor would break the second expectation.
  polar->ClearCurves();
  boat->StepPhysics(WindFor(1.6f, 0.0f), 12.0f);
  EXPECT_FLOAT_EQ(boat->GetTargetSpeed(), -1.0f);
}

TEST_F(PhysicsTest, WithoutAPolarAHundredStepsKeepTheTargetSpeed) {
  CBateau* boat = BoatOnFrame();
  boat->AddPolar(FlatPolar(1, 7.5f).Get());
  FrameTime(20);
  // This step gives the boat a target of 7.5 kn to hold on to; without it the loop below would
  // have nothing distinctive to preserve.
  boat->StepPhysics(WindFor(1.0f, 0.0f), 12.0f);
  ASSERT_FLOAT_EQ(boat->GetTargetSpeed(), 7.5f);
  boat->ClearPolars();
  // The angle moves from 1.0 to 1.99 so that the steps differ from one another; none of them may
  // replace the target.
  for (int i = 0; i < 100; ++i) boat->StepPhysics(WindFor(1.0f + 0.01f * static_cast<float>(i), 0.0f), 12.0f);
  EXPECT_FLOAT_EQ(boat->GetTargetSpeed(), 7.5f);
  EXPECT_TRUE(std::isfinite(boat->GetSpeed()));
  EXPECT_TRUE(Finite(Position(boat)));
}

TEST_F(PhysicsTest, ThePolarOfTheSailConfigurationIsLookedUpAfterAChange) {
  CBateau* boat = BoatOnFrame();
  boat->AddPolar(FlatPolar(1, 6.0f).Get());
  boat->AddPolar(FlatPolar(2, 9.0f).Get());
  FrameTime(20);
  boat->StepPhysics(WindFor(2.5f, 0.0f), 12.0f);
  EXPECT_FLOAT_EQ(boat->GetTargetSpeed(), 6.0f);
  boat->SetSailConfig(2);
  // Angle and wind speed are the same as in the first step, so only the change of configuration
  // can account for the new target.
  boat->StepPhysics(WindFor(2.5f, boat->GetHeading()), 12.0f);
  EXPECT_FLOAT_EQ(boat->GetTargetSpeed(), 9.0f);
  // GetPolar takes a position counted from 0, not a configuration number: 1 is the second polar
  // added, the one for configuration 2.
  EXPECT_EQ(boat->GetCurrentPolar(), boat->GetPolar(1));
}

struct AbsurdCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table can't capture anything.
  void (*tune)(CBateau&);
  // The length of each step in milliseconds; 0 is a clock that stands still, which a step must
  // survive too.
  int frameMs;
};

class AbsurdTuningTest : public PhysicsTest, public ::testing::WithParamInterface<AbsurdCase> {};

// Three hundred steps with the helm over, the spinnaker prepared then set, the bow pitched up: the
// boat's speed, heading, heel, place and angles stay finite and within 10,000 km.
TEST_P(AbsurdTuningTest, AbsurdTuningFromAFileNeverPutsInfinitiesIntoTheFrame) {
  const AbsurdCase c = GetParam();
  CBateau* boat = BoatOnFrame();
  FrameOf(boat)->SetAngles(0.3f, 0.0f, 0.0f, -1, false);
  boat->AddPolar(FlatPolar(1).Get());
  boat->AddPolar(FlatPolar(2, 12.0f).Get());
  c.tune(*boat);
  boat->SetRudder(25, false);
  FrameTime(c.frameMs);
  for (int i = 0; i < 300; ++i) {
    // In the 20 ms cases the manoeuvre is requested after 1 s and the sail changes after 3 s, so
    // the run passes through steps before, during and after the preparation.
    if (i == 50) boat->RequestSpinnakerManoeuvre(CBateau::kSpiPrepare);
    if (i == 150) boat->SetSailConfig(2);
    // The wind follows the heading, which holds the angle at 1.2 rad while the rudder keeps the
    // boat turning.
    boat->StepPhysics(WindFor(1.2f, boat->GetHeading()), 12.0f);
    const CVect3 at = Position(boat);
    // The checks stand inside the loop so that a failure reports the first step that went wrong,
    // before the bad value spreads through later ones.
    ASSERT_TRUE(std::isfinite(boat->GetSpeed()) && std::isfinite(boat->GetHeading()) &&
                std::isfinite(boat->GetHeel()))
        << i;
    ASSERT_TRUE(Finite(at) && Finite(Angles(boat))) << i;
    // A runaway position can be huge and still finite, so the distance is bounded as well. At 12
    // kn the 6 s of a 20 ms case would cover about 36 m, far below the limit.
    ASSERT_LT(std::hypot(at.x, at.z), 1e7f) << i;
  }
}

// The last argument names each case after its name field. GoogleTest needs those names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Values, AbsurdTuningTest,
    ::testing::Values(AbsurdCase{"InertiaStill", [](CBateau& b) { b.SetInertia(0.0f); }, 0},
                      AbsurdCase{"InertiaMoving", [](CBateau& b) { b.SetInertia(0.0f); }, 20},
                      AbsurdCase{"InertiaTiny", [](CBateau& b) { b.SetInertia(1e-30f); }, 20},
                      AbsurdCase{"InertiaNegative", [](CBateau& b) { b.SetInertia(-5.0f); }, 20},
                      AbsurdCase{"TurnScale", [](CBateau& b) { b.SetTurnScale(0.0f); }, 20},
                      AbsurdCase{"TurnScaleTiny", [](CBateau& b) { b.SetTurnScale(1e-38f); }, 20},
                      AbsurdCase{"TurnOffsetAgainstTheHelm", [](CBateau& b) { b.SetTurnOffset(-31.9999f); }, 20},
                      AbsurdCase{"DragHuge", [](CBateau& b) { b.SetDragCoefficient(1e30f); }, 20},
                      AbsurdCase{"DragNegative", [](CBateau& b) { b.SetDragCoefficient(-1e30f); }, 20},
                      AbsurdCase{"LeewayHuge",
                                 [](CBateau& b) {
                                   // Both values are set together because a product of the two,
                                   // 1e60, is beyond the largest float, about 3.4e38.
                                   b.SetLeewayBase(1e30f);
                                   b.SetLeewayScale(1e30f);
                                 },
                                 20},
                      AbsurdCase{"HeelScaleNegative", [](CBateau& b) { b.SetHeelScale(-1e30f); }, 20},
                      AbsurdCase{"BroachHuge",
                                 [](CBateau& b) {
                                   b.SetBroachFactor(1e30f);
                                   b.SetBroachThreshold(0.0f);
                                 },
                                 20},
                      AbsurdCase{"ManoeuvreSpeedFactorsHuge",
                                 [](CBateau& b) {
                                   // The loop counts on the manoeuvre constants being consecutive,
                                   // with kSpiPrepare the lowest and kSpiNone the highest. It
                                   // includes kSpiNone so that the factor is extreme whichever
                                   // manoeuvre is under way.
                                   for (int kind = CBateau::kSpiPrepare; kind <= CBateau::kSpiNone; ++kind) {
                                     b.SetManoeuvreSpeedFactor(kind, 1e30f);
                                   }
                                 },
                                 20},
                      AbsurdCase{"SurfHuge", [](CBateau& b) { b.SetSurfFactor(1e30f); }, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, NotANumberLeavesEveryTuningValueAsItWas) {
  // Each row pairs a setter with its getter through member pointers, so covering another tuning
  // value takes one more row and no new code.
  struct Tuning {
    const char* name;
    void (CBateau::*set)(float);
    float (CBateau::*get)() const;
  };
  CBateau* boat = BoatOnFrame();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Tuning& t : {Tuning{"inertia", &CBateau::SetInertia, &CBateau::GetInertia},
                          Tuning{"turn scale", &CBateau::SetTurnScale, &CBateau::GetTurnScale},
                          Tuning{"turn offset", &CBateau::SetTurnOffset, &CBateau::GetTurnOffset},
                          Tuning{"leeway base", &CBateau::SetLeewayBase, &CBateau::GetLeewayBase},
                          Tuning{"leeway scale", &CBateau::SetLeewayScale, &CBateau::GetLeewayScale},
                          Tuning{"drag", &CBateau::SetDragCoefficient, &CBateau::GetDragCoefficient},
                          Tuning{"heel scale", &CBateau::SetHeelScale, &CBateau::GetHeelScale},
                          Tuning{"broach factor", &CBateau::SetBroachFactor, &CBateau::GetBroachFactor},
                          Tuning{"broach threshold", &CBateau::SetBroachThreshold, &CBateau::GetBroachThreshold},
                          Tuning{"surf factor", &CBateau::SetSurfFactor, &CBateau::GetSurfFactor},
                          Tuning{"shadow angle", &CBateau::SetShadowAngle, &CBateau::GetShadowAngle},
                          Tuning{"shadow range", &CBateau::SetShadowRange, &CBateau::GetShadowRange}}) {
    const float before = (boat->*t.get)();
    (boat->*t.set)(nan);
    // NaN compares unequal even to itself, so a setter that stored it would fail here.
    EXPECT_EQ((boat->*t.get)(), before) << t.name;
  }
  // The response is checked separately because it belongs to the inertia: a refused inertia must
  // leave this value alone too.
  EXPECT_FLOAT_EQ(boat->GetSpeedResponse(), 0.15223545f) << "the default inertia's";
  // These two setters also take a manoeuvre kind, so they don't fit the table's function type. The
  // values expected below are the defaults of the hoist record.
  boat->SetManoeuvreSpeedFactor(CBateau::kSpiHoist, nan);
  boat->SetManoeuvreDuration(CBateau::kSpiHoist, nan);
  EXPECT_EQ(boat->GetManoeuvreRecord(CBateau::kSpiHoist)->speedFactor, 0.8f);
  EXPECT_EQ(boat->GetManoeuvreRecord(CBateau::kSpiHoist)->duration, 5.0f);
}

// A polar that, like a yacht's, gives nothing head to wind and 10 kn from 60 degrees off it.
TEST_F(PhysicsTest, ABoatStoppedHeadToWindIsSteeredOffItAndGathersWay) {
  CBateau* boat = BoatOnFrame(0.0f);
  // The angles above pi mirror those below it (5.78 is about 2 pi - 0.5), so the boat can gather
  // way whichever side it falls off to.
  boat->AddPolar(MakePolar(1, {12.0f}, {0.0f, 0.5f, 1.0f, 3.1415927f, 5.28f, 5.78f, 6.2831855f},
                           [](float a, float) { return a < 0.5f || a > 5.78f ? 0.0f : 10.0f; })
                     .Get());
  boat->SetRudder(30, false);
  FrameTime(20);
  // The wind is worked out once and then stays fixed, unlike in the tests that follow the heading.
  // Only then does turning the boat change its angle to the wind.
  const float wind = WindFor(0.0f, 0.0f);
  float turned = 0.0f;
  // The limit is 50 steps a second for 20 s; the loop ends early once the boat reaches 3 kn.
  for (int i = 0; i < 50 * 20 && boat->GetSpeed() < 3.0f; ++i) {
    boat->StepPhysics(wind, 12.0f);
    turned += boat->GetHeadingChange();
  }
  // The absolute value accepts a turn to either side; 0.5 rad is about 29 degrees.
  EXPECT_GT(std::fabs(turned), 0.5f) << "fell off the wind at the helm";
  EXPECT_GE(boat->GetSpeed(), 3.0f) << "and gathered way within 20 s";
}

TEST_F(PhysicsTest, ASlowBoatTurnsAsAtSteerageSpeedAndMovesOnlyItsOwnWay) {
  CBateau* boat = BoatOnFrame(0.0f);
  boat->SetRudder(30, false);
  // The radius depends on the rudder, so it is read after the helm has been put over.
  const float radius = boat->GetTurnRadius();
  boat->SetSpeed(1.0f);
  const CVect3 start = Position(boat);
  FrameTime(20);
  boat->StepPhysics(WindFor(1.5f, 0.0f), 0.0f);
  // Turning is distance over radius, with the distance taken at no less than 3 kn: 0.02 s x 3 x
  // 0.5 = 0.03 m. Without that floor a stopped boat could never be steered.
  EXPECT_NEAR(boat->GetHeadingChange(), 0.02f * 3.0f * 0.5f / radius, 1e-6f) << "as at 3 kn";
  const float moved = std::sqrt((Position(boat) - start).LengthSquared());
  // The distance sailed uses the real speed. About 1 kn gives 0.01 m where 3 kn would give 0.03 m,
  // a difference ten times the tolerance.
  EXPECT_NEAR(moved, 0.02f * boat->GetSpeed() * 0.5f, 2e-3f) << "its own way, not 3 kn's";
}

TEST_F(PhysicsTest, AZeroTurnRadiusSailsStraightOn) {
  CBateau* boat = BoatOnFrame(0.5f);
  boat->SetTurnScale(0.0f);
  boat->SetRudder(20, false);
  boat->SetFixedSpeed(true);
  const CVect3 start = Position(boat);
  FrameTime(1000);
  boat->StepPhysics(WindFor(3.1415927f, 0.5f), 12.0f);
  // Distance over a zero radius would be infinite, so the step must treat it as no turn at all.
  // Even the slight turn of a centred rudder is absent here.
  EXPECT_FLOAT_EQ(boat->GetHeadingChange(), 0.0f);
  EXPECT_NEAR((Position(boat) - start).x, 10.0f * std::sin(0.5f), 1e-3f);
}

TEST_F(PhysicsTest, TheHeelTargetIsLimitedToNinetyDegrees) {
  CBateau* boat = BoatOnFrame();
  // An easing of 1 lets a one-second step reach the heel target in full, so the angle read below
  // is the target itself.
  boat->SetHeelEasing(1.0f);
  FrameTime(1000);
  boat->StepPhysics(WindFor(1.5707964f, 0.0f), 100.0f);
  EXPECT_NEAR(Angles(boat).z, -1.5707964f, 1e-5f);
}

TEST_F(PhysicsTest, WithoutASailConfigurationTheBoatRightsItselfAtItsEasing) {
  CBateau* boat = BoatOnFrame();
  FrameOf(boat)->SetAngles(0.0f, 0.0f, 0.4f, -1, false);
  boat->SetSailConfig(0);
  FrameTime(1000);
  boat->StepPhysics(WindFor(1.5707964f, 0.0f), 12.0f);
  // With no sail set the heel target is 0, and the default easing covers half the gap in a second:
  // 0.4 becomes 0.2.
  EXPECT_NEAR(Angles(boat).z, 0.2f, 1e-6f) << "half of the way to 0 in one second";
}

TEST_F(PhysicsTest, TrimmedSheetsOpenTheMainsailWithTheAngleAndKeepTheGenoaOffTheCentre) {
  CBateau* boat = BoatOnFrame();
  boat->TrimSails(1.5707964f, 12.0f);
  // For an angle of pi/2 this gives (0.785)^4 = 0.3805, then 1 - exp(-0.3805) = 0.316, and so
  // about -0.497 rad, or 28 degrees out.
  const float main = static_cast<float>(-(1.0 - std::exp(-std::pow(1.5707964 / 2.0, 4.0))) * 1.570796327);
  EXPECT_NEAR(boat->GetMainAngle(), main, 1e-6f);
  EXPECT_FLOAT_EQ(boat->GetHeadAngle(), boat->GetMainAngle());
  EXPECT_NEAR(boat->GetMainFill(), main * main * 0.05f + 0.2f, 1e-6f);
  boat->TrimSails(0.2f, 12.0f);
  // At 0.2 rad the mainsail formula gives only about 0.00016 rad, so the genoa's own minimum takes
  // over.
  EXPECT_FLOAT_EQ(boat->GetHeadAngle(), -0.17453292f) << "close to the wind the genoa stays 10 degrees out";
  boat->SetSailConfig(2);
  boat->TrimSails(4.0f, 12.0f);
  // No physics step has run in this test, so the target speed is still under 2 kn. The expected
  // angle is about -0.30 rad.
  EXPECT_NEAR(boat->GetHeadAngle(), (3.141592654 - 4.0) * 0.35, 1e-6) << "below 2 kn of target it luffs";
  EXPECT_FLOAT_EQ(boat->GetHeadFill(), 1.0f);
}

TEST_F(PhysicsTest, EasedSheetsLetTheMainsailRightOut) {
  CBateau* boat = BoatOnFrame();
  boat->SetSheetsEased(true);
  boat->TrimSails(5.0f, 12.0f);
  // Beyond pi the wind is on the other side, so the sail angle turns positive: about 1.28 rad
  // here.
  EXPECT_NEAR(boat->GetMainAngle(), 6.283185308 - 5.0, 1e-6);
  boat->TrimSails(2.0f, 12.0f);
  // Eased, the sail follows the wind angle but stops at a right angle: 2.0 is cut to pi/2, while
  // 1.0 below passes unchanged.
  EXPECT_FLOAT_EQ(boat->GetMainAngle(), -1.5707964f);
  boat->TrimSails(1.0f, 12.0f);
  EXPECT_FLOAT_EQ(boat->GetMainAngle(), -1.0f);
}

// A crew of one member with one graphic, and a sail with one graphic, on the boat frame's children.
class CapsizedTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    boat = BoatOnFrame();
    CRepere* boatFrame = FrameOf(boat);
    crew = Attach<CEquipe>(boatFrame);
    // The member hangs below the crew's frame, not directly below the boat's as the crew and the
    // sail do.
    member = Attach<CEquipier>(FrameOf(crew));
    sail = Attach<CVoile>(boatFrame);
    sail->SetType(CVoile::kMainsail);
    // The order matters: the tests read graphics[0] as the member's and graphics[1] as the sail's.
    for (CObjQRN* object : {static_cast<CObjQRN*>(member), static_cast<CObjQRN*>(sail)}) {
      auto* graphic = graphics.emplace_back(new ModelGraphic());
      // The graphics list holds raw pointers, so this reference keeps the graphic readable for the
      // test.
      graphic->AddRef();
      graphic->SetName("equipier_assis");
      object->AddGraphic(graphic);
    }
    ASSERT_TRUE(member->ApplyPosture(0, CVect3(0.5f, 0.0f, 1.0f), CVect3(), "equipier_assis"));
  }
  // A new object on a new child frame of parent; the frame holds both.
  template <class T>
  T* Attach(CRepere* parent) {
    auto* frame = new CGMRepere();
    frame->AddRef();
    auto* object = new T();
    object->AddRef();
    frame->SetAttachedObject(object);
    parent->AddChildFrame(frame);
    // The local reference is dropped only after the parent has taken the frame; releasing it
    // earlier could destroy the frame.
    frame->Release();
    return object;
  }
  CBateau* boat = nullptr;
  CEquipe* crew = nullptr;
  CEquipier* member = nullptr;
  CVoile* sail = nullptr;
};

TEST_F(CapsizedTest, ACapsizedBoatRollsOverHalvesItsSpeedAndHidesCrewAndSails) {
  FrameTime(20);
  // An ordinary step comes first, and the two assertions after it make sure that the boat knows
  // its crew before anything is expected to be hidden.
  boat->StepPhysics(WindFor(2.0f, 0.0f), 12.0f);
  ASSERT_EQ(boat->GetCrew(), crew);
  ASSERT_EQ(crew->GetMemberCount(), 1);
  boat->SetSpeed(8.0f);
  boat->SetCapsized(true, true);
  // The roll starts just short of upside down, so a single step of 0.05 rad takes it past -pi to
  // -3.15.
  FrameOf(boat)->SetAngles(0.0f, 0.0f, -3.1f, -1, false);
  boat->StepPhysics(WindFor(2.0f, 0.0f), 12.0f);
  EXPECT_NEAR(Angles(boat).z, -3.15f, 1e-5f);
  EXPECT_FLOAT_EQ(boat->GetSpeed(), 4.0f);
  // The crew is still visible after the step that completes the roll; hiding comes with the next
  // one.
  EXPECT_TRUE(graphics[0]->Shown());
  boat->StepPhysics(WindFor(2.0f, 0.0f), 12.0f);
  EXPECT_NEAR(Angles(boat).z, -3.15f, 1e-5f) << "over: it rolls no further";
  EXPECT_FLOAT_EQ(boat->GetSpeed(), 2.0f);
  EXPECT_FALSE(crew->AreMembersVisible());
  EXPECT_FALSE(graphics[0]->Shown()) << "the member";
  EXPECT_FALSE(graphics[1]->Shown()) << "the sail";
}

class ShadowTest : public PhysicsTest {
 protected:
  // A boat at (0, 0, 0) heading along +z with the wind blowing towards +z (from behind).
  CBateau* ShadowingBoat() {
    CBateau* boat = BoatOnFrame();
    boat->UpdateWindVector(0.0f, 10.0f);
    return boat;
  }
};

TEST_F(ShadowTest, StraightDownwindTheWindIsReducedBetweenHalfAndFull) {
  CBateau* boat = ShadowingBoat();
  // Both starting values are ones the checks below would reject, so the call has to write its
  // results to pass.
  float change = 1.0f;
  float factor = 0.0f;
  for (const float distance : {0.5f, 5.0f, 15.0f, 22.0f}) {
    ASSERT_TRUE(boat->GetWindShadow(0.0f, distance, &change, &factor)) << distance;
    EXPECT_EQ(change, 0.0f);
    EXPECT_GE(factor, 0.5f);
    EXPECT_LE(factor, 1.0f);
  }
  boat->GetWindShadow(0.0f, 1.0f, &change, &factor);
  float farther = 0.0f;
  boat->GetWindShadow(0.0f, 20.0f, &change, &farther);
  EXPECT_LT(factor, farther) << "the wind recovers with the distance";
  // The reach straight downwind is sqrt(500), about 22.36, so 22 above lies just inside and 23
  // just outside.
  EXPECT_FALSE(boat->GetWindShadow(0.0f, 23.0f, &change, &factor)) << "beyond sqrt(100 x 5)";
}

TEST_F(ShadowTest, UpwindAndOutsideTheConeThereIsNoShadow) {
  CBateau* boat = ShadowingBoat();
  float change = 0.0f;
  float factor = 0.0f;
  EXPECT_FALSE(boat->GetWindShadow(0.0f, -5.0f, &change, &factor));
  // This point is about 9.4 away, well within the straight downwind reach, but some 58 degrees off
  // the axis.
  EXPECT_FALSE(boat->GetWindShadow(8.0f, 5.0f, &change, &factor));
}

TEST_F(ShadowTest, NeitherTheBoatsOwnPlaceNorAStillWindCastsAShadow) {
  CBateau* boat = ShadowingBoat();
  float change = 0.0f;
  float factor = 0.0f;
  // A point at the boat itself has no direction from it, and a wind of 0 has none either, so both
  // must be refused before anything is divided by a zero length.
  EXPECT_FALSE(boat->GetWindShadow(0.0f, 0.0f, &change, &factor));
  boat->UpdateWindVector(0.0f, 0.0f);
  EXPECT_FALSE(boat->GetWindShadow(0.0f, 3.0f, &change, &factor));
  EXPECT_FALSE(std::isnan(factor));
  // The wind is restored so that the capsize alone can explain the last refusal.
  boat->UpdateWindVector(0.0f, 10.0f);
  boat->SetCapsized(true, true);
  EXPECT_FALSE(boat->GetWindShadow(0.0f, 3.0f, &change, &factor));
}

TEST(SmoothStepTest, RisesSmoothlyBetweenItsEdges) {
  // Values below the lower edge are held at 0. Unheld, t = -0.5 would give 0.25 x 4 = 1.
  EXPECT_EQ(CBateau::SmoothStep(1.0f, 2.0f, 0.5f), 0.0f);
  EXPECT_EQ(CBateau::SmoothStep(1.0f, 2.0f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(CBateau::SmoothStep(1.0f, 2.0f, 1.5f), 0.5f);
  // With t = 0.25, t x t x (3 - 2t) = 0.0625 x 2.5 = 0.15625.
  EXPECT_FLOAT_EQ(CBateau::SmoothStep(1.0f, 2.0f, 1.25f), 0.15625f);
}

struct PostureCase {
  const char* name;
  int spinnaker;  // a manoeuvre started first, or -1
  bool racing;
  float angle;
  int code;
};

// It builds on CapsizedTest for the crew that SetUp creates; the boat stays upright here.
class PostureTest : public CapsizedTest, public ::testing::WithParamInterface<PostureCase> {};

TEST_P(PostureTest, TheCrewTakesThePostureOfTheRaceAndTheSpinnaker) {
  const PostureCase c = GetParam();
  // The current course: started while racing, before its start otherwise.
  const NodRef<CParcours> course = NodRef<CParcours>::Adopt(new CParcours());
  // The course is never handed to the boat, which finds it as the current one, so the handle has
  // to live until after the step.
  course->SetActive(true);
  course->SetStarted(c.racing);
  // 0 is a real manoeuvre, so only negative values mean none.
  if (c.spinnaker >= 0) {
    boat->SetSpinnakerManoeuvre(c.spinnaker);
  }
  boat->StepPhysics(WindFor(c.angle, 0.0f), 12.0f);
  EXPECT_EQ(crew->GetPostureCode(), c.code);
}

// Even codes go with angles above pi and odd codes with those below. A spinnaker manoeuvre
// outranks the state of the race: preparing before the start gives 17, not 11. Without one, the
// start separates 10 and 11 from the rest, and then 5.0 and 1.0 count as upwind, 4.0 and 2.0 as
// downwind.
INSTANTIATE_TEST_SUITE_P(
    Postures, PostureTest,
    ::testing::Values(PostureCase{"PreStartFar", -1, false, 4.0f, 10}, PostureCase{"PreStartNear", -1, false, 2.0f, 11},
                      PostureCase{"FarUpwind", -1, true, 5.0f, 12}, PostureCase{"NearUpwind", -1, true, 1.0f, 13},
                      PostureCase{"FarDownwind", -1, true, 4.0f, 14}, PostureCase{"NearDownwind", -1, true, 2.0f, 15},
                      PostureCase{"HoistingFar", 1, true, 4.0f, 16}, PostureCase{"PreparingNear", 0, false, 2.0f, 17},
                      PostureCase{"LoweringFar", 2, true, 4.0f, 18}, PostureCase{"StowingNear", 3, true, 1.0f, 19}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace simulation_test
