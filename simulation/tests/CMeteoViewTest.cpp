// The weather view: the wind with and without zones, replacing and adding zones, the wind shifts
// and their table, the weather messages, the kinds and their global slots, the drifting-zone
// chain, the frame messages, the oscillation and the view's behaviour.
#include <gtest/gtest.h>

#include <vector>

#include "framework/math/ValueNoise.h"
#include "framework/objects/CGroupMsg.h"
#include "platform/random/Random.h"
#include "simulation/tests/WeatherTestSupport.h"
#include "simulation/weather/WeatherMath.h"
#include "tests/support/ScopedEnv.h"

namespace weather_test {
namespace {

// Helpers that silence the parts of the wind a test does not look at. Each view made here is a
// wind view, so a later one takes the slot from the one before.
class MeteoViewTest : public WeatherFixture {
 protected:
  // A view of kind 0 with neither oscillation nor shifts, so only the noise varies its wind.
  CMeteoView* QuietView(float speed = 10.0f, float direction = 1.0f) {
    CMeteoView* view = PlaceView(CMeteoView::kKindWind, speed, direction);
    CMeteoView::ShiftSettings shifts;
    shifts.on = false;
    view->SetShiftSettings(shifts);
    return view;
  }
  // A point of that wind at the middle of the zone, close enough to rule it there.
  CMeteoPoint* WindPoint(CMeteoElt* zone, float x, float z, float speed, float direction) {
    // The point stands where the tests then ask for the wind. At distance zero its weight is far
    // above that of the zone's own wind, so the zone answers with nearly the point's speed and
    // direction.
    CMeteoPoint* point = Place(new CMeteoPoint(), FrameOf(zone), x, z);
    point->SetStrength(speed);
    point->SetDirection(direction);
    return point;
  }
  static void Wind(CMeteoView* view, float x, float z, float* direction, float* speed) {
    // A failed ASSERT in a helper returns from the helper alone; the calling test goes on with the
    // outputs as they are.
    ASSERT_EQ(view->GetWindAt(x, z, direction, speed), 1);
  }
  // Steps the view with the race clock at `seconds`.
  static void StepAt(CMeteoView* view, float seconds) {
    // The clock takes milliseconds: a step of 20 and the race time, cut to a whole number. Tests
    // may jump the race time freely while the step stays 20 ms.
    SetClock(20, static_cast<int>(seconds * 1000.0f));
    view->Step();
  }
};

TEST_F(MeteoViewTest, WithoutZonesTheWindIsTheBaseWindPlusItsVariation) {
  CMeteoView* view = QuietView(10.0f, 1.0f);
  // Fifty steps let the noise move away from its start. Without them the variation would still be
  // 0, as in the tests that never step, and the sums below would prove nothing.
  for (int i = 0; i < 50; ++i) StepAt(view, 1.0f + 0.02f * static_cast<float>(i));
  float direction = 0.0f;
  float speed = 0.0f;
  Wind(view, 123.0f, -456.0f, &direction, &speed);
  EXPECT_NE(view->GetDirectionVariation(), 0.0f);
  EXPECT_NEAR(direction, 1.0f + view->GetDirectionVariation(), 1e-5f);
  EXPECT_NEAR(speed, 10.0f + view->GetSpeedVariation(), 1e-5f);
  EXPECT_EQ(view->GetDirection(), 1.0f + view->GetDirectionVariation());
}

TEST_F(MeteoViewTest, TwoReplacingZonesAtThreeFiftyAndTenDegreesAverageToNorth) {
  CMeteoView* view = QuietView();
  CMeteoElt* a = PlaceZone(FrameOf(view), CMeteoElt::kModeReplacing, 6.0f, Degrees(350), 0.0f, 0.0f);
  CMeteoElt* b = PlaceZone(FrameOf(view), CMeteoElt::kModeReplacing, 8.0f, Degrees(10), -50.0f, -50.0f);
  float direction = 0.0f;
  float speed = 0.0f;
  // The spot (25, 25) lies in both zones. The directions average as vectors, so 350 and 10 give 0
  // and not 180, and the speeds give (6 + 8) / 2 = 7. The view's own wind of 10 towards 1 takes no
  // part.
  Wind(view, 25.0f, 25.0f, &direction, &speed);
  EXPECT_NEAR(AngleDifference(direction, 0.0f), 0.0f, 1e-3f);
  EXPECT_NEAR(speed, 7.0f, 1e-3f);
  // With the second zone's direction unused only the first's counts, plus the variation (0).
  b->SetUseDirection(false);
  Wind(view, 25.0f, 25.0f, &direction, &speed);
  EXPECT_NEAR(direction, Degrees(350), 1e-3f);
  // Outside both: the view's wind.
  a->SetUseSpeed(false);
  Wind(view, 500.0f, 500.0f, &direction, &speed);
  EXPECT_NEAR(direction, 1.0f, 1e-5f);
  EXPECT_NEAR(speed, 10.0f, 1e-5f);
}

TEST_F(MeteoViewTest, AddingZonesAddOnlyTheirDeviationAndTheMeanOfTheirSpeeds) {
  CMeteoView* view = QuietView(10.0f, 1.0f);
  CMeteoElt* a = PlaceZone(FrameOf(view), CMeteoElt::kModeAdding, 5.0f, 2.0f, 0.0f, 0.0f);
  WindPoint(a, 50.0f, 50.0f, 7.0f, 2.5f);
  float direction = 0.0f;
  float speed = 0.0f;
  // The zone's deviation is its wind here less its base wind: 7 - 5 = 2 in speed and 2.5 - 2 = 0.5
  // in direction. Added to the view's 10 and 1, that gives 12 and 1.5.
  Wind(view, 50.0f, 50.0f, &direction, &speed);
  EXPECT_NEAR(direction, 1.5f, 1e-3f);
  EXPECT_NEAR(speed, 12.0f, 1e-3f);

  CMeteoElt* b = PlaceZone(FrameOf(view), CMeteoElt::kModeAddingOther, 5.0f, 2.0f, 0.0f, 0.0f);
  WindPoint(b, 50.0f, 50.0f, 9.0f, 2.0f);
  b->SetUseDirection(false);
  Wind(view, 50.0f, 50.0f, &direction, &speed);
  EXPECT_NEAR(direction, 1.5f, 1e-3f);
  // The second zone deviates by 9 - 5 = 4. The deviations are averaged before they are added, so
  // the result is 13 and not 16.
  EXPECT_NEAR(speed, 10.0f + (2.0f + 4.0f) / 2.0f, 1e-3f);
}

TEST_F(MeteoViewTest, ASpeedBelowZeroBecomesZero) {
  CMeteoView* view = QuietView(3.0f, 1.0f);
  CMeteoElt* zone = PlaceZone(FrameOf(view), CMeteoElt::kModeAdding, 20.0f, 1.0f, 0.0f, 0.0f);
  WindPoint(zone, 50.0f, 50.0f, 1.0f, 1.0f);
  float direction = 0.0f;
  float speed = -1.0f;
  // The deviation is 1 - 20 = -19, and 3 - 19 = -16 is held at 0. The starting value of -1 shows
  // that the zero was written.
  Wind(view, 50.0f, 50.0f, &direction, &speed);
  EXPECT_EQ(speed, 0.0f);
}

TEST_F(MeteoViewTest, ShiftCentredAtFourHundredSecondsTurnsTheWindFrom395To405AndKeepsIt) {
  CMeteoView* view = QuietView();
  CMeteoView::ShiftSettings shifts;
  view->SetShiftSettings(shifts);
  // The fields are the angle, the centre and the two ends of the window, in radians and seconds.
  const CWindShift shift{0.3f, 400.0f, 395.0f, 405.0f};
  view->SetWindShifts({&shift, 1});
  struct Case {
    float seconds, shift;
  };
  // Half of the angle is reached at the centre. A straight ramp would be at 0.297 at 404.9 s,
  // outside the tolerance, so the turn eases off towards its end. The steps leap by seconds, which
  // works because the value follows the race time and is not summed from step to step.
  const Case cases[] = {{10.0f, 0.0f},  {394.9f, 0.0f}, {395.0f, 0.0f}, {400.0f, 0.15f},
                        {404.9f, 0.3f}, {405.0f, 0.3f}, {406.0f, 0.3f}, {900.0f, 0.3f}};
  for (const Case& c : cases) {
    StepAt(view, c.seconds);
    EXPECT_NEAR(view->GetAccumulatedShift(), c.shift, 2e-3f) << c.seconds;
  }
}

TEST_F(MeteoViewTest, WithTwoShiftsOnlyTheLastWindowTurnsTheWind) {
  CMeteoView* view = QuietView();
  view->SetShiftSettings(CMeteoView::ShiftSettings{});
  const CWindShift table[] = {{0.1f, 300.0f, 295.0f, 305.0f}, {0.25f, 700.0f, 695.0f, 705.0f}};
  view->SetWindShifts(table);
  // This is the middle of the first window, where a single shift would already show half its
  // angle, 0.05. With a second shift in the table the first adds nothing, here or to the final
  // 0.25.
  StepAt(view, 300.0f);
  EXPECT_EQ(view->GetAccumulatedShift(), 0.0f);
  StepAt(view, 700.0f);
  EXPECT_NEAR(view->GetAccumulatedShift(), 0.125f, 1e-4f);
  // This step brings the turn practically to its end while the window is still open; the next one,
  // long after the window, must keep that value.
  StepAt(view, 704.99f);
  StepAt(view, 800.0f);
  EXPECT_NEAR(view->GetAccumulatedShift(), 0.25f, 1e-4f);
}

// The table is drawn by the view's first step, not when it is placed. Seeding comes directly
// before that step so that numbers drawn while placing the view cannot move the stream.
TEST_F(MeteoViewTest, EqualSeedsGiveEqualShiftTablesWithinTheirBounds) {
  std::vector<std::vector<CWindShift>> tables;
  for (const std::uint32_t seed : {5u, 5u, 77u, 1234u}) {
    CMeteoView* view = PlaceView(CMeteoView::kKindWind, 10.0f, 1.0f);
    platform::SeedRandom(seed);
    StepAt(view, 1.0f);
    tables.push_back(view->GetWindShifts());
  }
  ASSERT_EQ(tables[0].size(), tables[1].size());
  for (std::size_t i = 0; i < tables[0].size(); ++i) {
    EXPECT_EQ(tables[0][i].angle, tables[1][i].angle);
    EXPECT_EQ(tables[0][i].centre, tables[1][i].centre);
  }
  for (const auto& table : tables) {
    ASSERT_GE(table.size(), 1u);
    ASSERT_LE(table.size(), 2u);
    float previous = 0.0f;
    for (const CWindShift& s : table) {
      // Each centre is measured from the one before, the first from the race start, so two windows
      // of 10 s can never overlap. The angles run from 8 to 29 steps of 0.0174, about 0.14 to 0.50
      // either way.
      EXPECT_GE(s.centre - previous, 300.0f);
      EXPECT_LE(s.centre - previous, 720.0f);
      EXPECT_EQ(s.start, s.centre - 5.0f);
      EXPECT_EQ(s.end, s.centre + 5.0f);
      EXPECT_LE(std::fabs(s.angle), 29.0f * 0.0174f + 1e-6f);
      EXPECT_GE(std::fabs(s.angle), 8.0f * 0.0174f - 1e-6f);
      previous = s.centre;
    }
  }
}

// Two separate switches lead to an empty table: a maximum of zero with shifts still on, and shifts
// turned off. Both need a step first, since that is when a table would be drawn.
TEST_F(MeteoViewTest, NoShiftsAreDrawnWithAMaximumOfZeroOrWithShiftsOff) {
  CMeteoView* view = PlaceView(CMeteoView::kKindWind, 10.0f, 1.0f);
  CMeteoView::ShiftSettings shifts;
  shifts.maxShifts = 0;
  view->SetShiftSettings(shifts);
  StepAt(view, 1.0f);
  EXPECT_TRUE(view->GetWindShifts().empty());
  CMeteoView* off = QuietView();
  StepAt(off, 1.0f);
  EXPECT_TRUE(off->GetWindShifts().empty());
}

TEST_F(MeteoViewTest, BaseWindMessageAnswersTheRawDirectionAndThePointMessageItsComplement) {
  CMeteoView* view = QuietView(10.0f, 1.0f);
  CVect3 answer;
  // Sent to one view, a message returns 0 when it was answered and 1 when it was not. The answer
  // record carries the direction in x and the speed in z.
  EXPECT_EQ(SendMsg(view, EMSG_BASE_WIND, 0, reinterpret_cast<std::intptr_t>(&answer)), 0);
  EXPECT_EQ(answer.x, 1.0f);
  EXPECT_EQ(answer.z, 10.0f);
  const CVect3 at(5.0f, 0.0f, 5.0f);
  EXPECT_EQ(
      SendMsg(view, EMSG_WIND_AT_POINT, reinterpret_cast<std::intptr_t>(&at), reinterpret_cast<std::intptr_t>(&answer)),
      0);
  // The point message gives the direction measured the other way round: 2 pi - 1 is about 5.28,
  // where the base message gave 1. A caller must not mix the two.
  EXPECT_NEAR(answer.x, kTwoPi - 1.0f, 1e-5f);
  // The current view's message is not the wind view's to answer, nor is a broadcast without an
  // answer record.
  EXPECT_EQ(SendMsg(view, EMSG_WIND_AT_POINT_ALT, reinterpret_cast<std::intptr_t>(&at),
                    reinterpret_cast<std::intptr_t>(&answer)),
            1);
  EXPECT_EQ(SendMsg(view, EMSG_BASE_WIND, 0, 0), 1);

  CMeteoView* current = PlaceView(CMeteoView::kKindCurrent, 2.0f, 0.5f);
  EXPECT_EQ(SendMsg(current, EMSG_BASE_WIND, 0, reinterpret_cast<std::intptr_t>(&answer)), 1);
  EXPECT_EQ(SendMsg(current, EMSG_WIND_AT_POINT_ALT, reinterpret_cast<std::intptr_t>(&at),
                    reinterpret_cast<std::intptr_t>(&answer)),
            0);
  EXPECT_NEAR(answer.z, 2.0f, 1e-5f);
  // A broadcast finds the one view that answers.
  EXPECT_EQ(SendMsg(nullptr, EMSG_BASE_WIND, 0, reinterpret_cast<std::intptr_t>(&answer)), 1);
  EXPECT_EQ(answer.z, 10.0f);
}

TEST_F(MeteoViewTest, ActivatingASecondWindViewTakesTheSlotAndDeactivatingAnotherLeavesIt) {
  CMeteoView* first = PlaceView(CMeteoView::kKindWind, 10.0f, 1.0f);
  EXPECT_EQ(CMeteoView::GetWindView(), first);
  CMeteoView* second = PlaceView(CMeteoView::kKindWind, 12.0f, 1.0f);
  EXPECT_EQ(CMeteoView::GetWindView(), second);
  EXPECT_FALSE(first->IsActive());
  // The first view no longer holds the slot. Turning it off must clear the slot only if it is the
  // holder, or the second view would lose its place.
  first->SetActive(false);
  EXPECT_EQ(CMeteoView::GetWindView(), second);
  CMeteoView* current = PlaceView(CMeteoView::kKindCurrent, 1.0f, 1.0f);
  EXPECT_EQ(CMeteoView::GetCurrentView(), current);
  EXPECT_EQ(CMeteoView::GetWindView(), second);
  EXPECT_EQ(CMeteoView::GetViewCount(), 3);
  // Its frame joining the scene again lists it once still.
  SendMsg(current, EMSG_GROUP_JOIN, reinterpret_cast<std::intptr_t>(static_cast<CNod*>(FrameOf(current))), 0);
  EXPECT_EQ(CMeteoView::GetViewCount(), 3);
  // Changing the kind of the wind view moves it out of the wind slot.
  second->SetKind(CMeteoView::kKindNone);
  EXPECT_EQ(CMeteoView::GetWindView(), nullptr);
  // A view that leaves the scene leaves its slot and the registry.
  Root()->ReleaseChildFrame(FrameOf(current));
  EXPECT_EQ(CMeteoView::GetCurrentView(), nullptr);
  EXPECT_EQ(CMeteoView::GetViewCount(), 2);
}

TEST_F(MeteoViewTest, DriftingChainHoldsTheAddingZonesAndGivesTheirGusts) {
  CMeteoView* view = QuietView();
  PlaceZone(FrameOf(view), CMeteoElt::kModeReplacing, 5.0f, 1.0f, 0.0f, 0.0f);
  CMeteoElt* gust = PlaceZone(FrameOf(view), CMeteoElt::kModeAdding, 5.0f, 1.0f, 0.0f, 0.0f);
  WindPoint(gust, 50.0f, 50.0f, 8.0f, 1.0f);
  CMeteoElt* other = PlaceZone(FrameOf(view), CMeteoElt::kModeAddingOther, 5.0f, 1.0f, 1000.0f, 0.0f);
  // The chain is built on request from the zones below the view. The replacing zone is left out,
  // and the two adding modes follow in the order they were placed.
  view->BuildMovingList();
  EXPECT_EQ(view->GetNextDrifting(), gust);
  EXPECT_EQ(gust->GetNextDrifting(), other);
  EXPECT_EQ(other->GetNextDrifting(), nullptr);
  // The gust is the point's 8 less the zone's base speed of 5. At x = 500 neither zone of the
  // chain holds the spot, so the deviation is exactly 0.
  EXPECT_NEAR(view->GetWindDeviationAt(50.0f, 50.0f), 3.0f, 1e-3f);
  EXPECT_EQ(view->GetWindDeviationAt(500.0f, 50.0f), 0.0f);
  // A zone that leaves the view leaves the chain at once (it may be gone next).
  FrameOf(view)->ReleaseChildFrame(FrameOf(gust));
  // The chain closes over the gap without another BuildMovingList. A link left to the released
  // zone could point at a destroyed object.
  EXPECT_EQ(view->GetNextDrifting(), other);
  EXPECT_EQ(view->GetWindDeviationAt(50.0f, 50.0f), 0.0f);
}

TEST_F(MeteoViewTest, AGustFieldHoldsTheZonesWhereTheyWereWhenRead) {
  CMeteoView* view = QuietView();
  CMeteoElt* gust = PlaceZone(FrameOf(view), CMeteoElt::kModeAdding, 5.0f, 1.0f, 0.0f, 0.0f);
  WindPoint(gust, 50.0f, 50.0f, 8.0f, 1.0f);
  CMeteoElt* other = PlaceZone(FrameOf(view), CMeteoElt::kModeAdding, 2.0f, 1.0f, 60.0f, 0.0f);
  WindPoint(other, 50.0f, 50.0f, 6.0f, 1.0f);
  view->BuildMovingList();
  // The field is a copy of the chain's state at this moment, so it can be read later whatever the
  // zones do. The spots run from the first zone alone through the overlap to outside both, and the
  // results must be equal to the bit, not merely near.
  const CMeteoView::GustField field = view->GetGustField();
  for (const float x : {30.0f, 80.0f, 130.0f, 500.0f}) {
    EXPECT_EQ(field.DeviationAt(x, 50.0f), view->GetWindDeviationAt(x, 50.0f)) << x;
  }
  EXPECT_GT(field.DeviationAt(80.0f, 50.0f), field.DeviationAt(30.0f, 50.0f)) << "both zones hold x = 80";
  // The move of 300 takes the zone off x = 30, and the second zone starts at 60, so the live
  // answer there is 0. What was at 30 is now found at 330, which a newly read field must show.
  FrameOf(gust)->SetPosition(CVect3(300.0f, 0.0f, 0.0f), framework::kWorldFrame, true);
  EXPECT_EQ(view->GetWindDeviationAt(30.0f, 50.0f), 0.0f) << "the zone moved away";
  EXPECT_NE(field.DeviationAt(30.0f, 50.0f), 0.0f) << "the field read before still has it there";
  EXPECT_EQ(view->GetGustField().DeviationAt(330.0f, 50.0f), view->GetWindDeviationAt(330.0f, 50.0f));
  EXPECT_NE(view->GetGustField().DeviationAt(330.0f, 50.0f), 0.0f);
}

TEST_F(MeteoViewTest, MovingTheViewKeepsItsZonesInPlaceAndTheViewNeverTurns) {
  CMeteoView* view = QuietView();
  CMeteoElt* zone = PlaceZone(FrameOf(view), CMeteoElt::kModeAdding, 5.0f, 1.0f, 300.0f, 400.0f);
  // The view moves by -1000 and 50 while its zones stay where they are in the world, so their
  // offsets from its frame must change by the opposite amount.
  FrameOf(view)->SetPosition(CVect3(-1000.0f, 0.0f, 50.0f), framework::kWorldFrame, true);
  const CVect3 p = Position(zone);
  EXPECT_NEAR(p.x, 300.0f, 1e-3f);
  EXPECT_NEAR(p.z, 400.0f, 1e-3f);
  FrameOf(view)->SetAngles(0.0f, 1.0f, 0.0f, -1, true);
  CVect3 angles;
  FrameOf(view)->GetAngles(&angles, -1);
  EXPECT_EQ(angles.y, 0.0f);
}

TEST_F(MeteoViewTest, OscillationSwingsTheDirectionAndAFrequencyNotPositiveMeansNone) {
  // A new view for each frequency starts its noise afresh, so the same noise sample fits all three
  // passes.
  for (const float frequency : {kPi / 2.0f, -1.0f, 0.0f}) {
    CMeteoView* view = QuietView(10.0f, 1.0f);
    view->SetOscillation({true, frequency, 0.1f});
    SetClock(1000, 1000);
    view->Step();  // phase 1 s: sin(π/2) x 0.1 for the positive frequency
    // The step adds noise to the direction as well. Taking the same noise off leaves the swing
    // alone: 0.1 for the positive frequency and 0 for the other two.
    const float noise = framework::Noise3D(0.25f, 0.0f, 0.0f) * 0.105f;
    EXPECT_NEAR(view->GetDirectionVariation() - noise, frequency > 0.0f ? 0.1f : 0.0f, 1e-5f) << frequency;
  }
}

TEST_F(MeteoViewTest, InitGivesTheViewItsBehaviourWhoseStepAdvancesTheWind) {
  auto* view = new CMeteoView();
  view->SetKind(CMeteoView::kKindWind);
  auto* frame = new CGMRepere();
  Root()->AddChildFrame(frame);
  view->AddRef();  // the frame takes it over
  ASSERT_EQ(view->Init("Meteo", frame), 0);
  // The name does not follow the text given to Init. It is stored with one byte for each accented
  // letter, hence the escapes.
  EXPECT_EQ(view->GetName(), "M\xe9t\xe9o");
  CBhv* behaviour = view->FindBehaviour(framework::ClassIdOf("CBhvMeteo"));
  ASSERT_NE(behaviour, nullptr);
  EXPECT_TRUE(behaviour->IsActive());
  // A full second on the clock gives the noise room to change the speed. The behaviour's Process
  // must do what a direct call of Step does in the other tests.
  SetClock(1000, 1000);
  const float before = view->GetSpeed();
  EXPECT_EQ(behaviour->Process(), 1);
  EXPECT_NE(view->GetSpeed(), before);
  EXPECT_EQ(behaviour->SaveState(), 1);
  EXPECT_EQ(behaviour->RestoreState(), 1);
}

TEST_F(MeteoViewTest, TheDriftSeedOfARaceIsTheOneTheTestSettingFixesElseItIsDrawnFromTheClock) {
  CMeteoView* view = QuietView();
  // A seed drawn from the clock is a value of the random stream, at most 32767: 40000 is never one.
  struct Case {
    const char* setting;
    bool fixed;
  };
  // 40000 lies above the random stream's range, so finding it proves that the setting was used.
  // With a stray letter after the digits the whole setting is refused, not read up to the letter.
  for (const Case& c : {Case{"40000", true}, Case{"40000x", false}, Case{"", false}}) {
    SCOPED_TRACE(c.setting);
    const test_support::ScopedEnv seed("QUARNEL_WEATHER_SEED", c.setting);
    // Two races in a row show that the setting holds at every Reset. The seed is changed to 7 in
    // between, so the second 40000 cannot be left over from the first.
    for (int race = 0; race < 2; ++race) {
      simulation::SetDriftSeed(7);
      view->Reset();
      EXPECT_EQ(simulation::GetDriftSeed() == 40000u, c.fixed);
      EXPECT_LE(simulation::GetDriftSeed(), c.fixed ? 40000u : 32767u);
    }
  }
}

}  // namespace
}  // namespace weather_test
