// The tack and overlap rules: the milliradian angle wrap, the tack side from the wind (and from the
// mainsail near dead downwind), tacks told from gybes, and the classification of boats abreast
// and in echelon.
#include <gtest/gtest.h>

#include "race/rules/CISAFRule.h"
#include "race/tests/RulesFixture.h"

namespace rules_test {
namespace {

TEST(WrapAnglePiTest, WrapsIntoMinusPiToPiInMilliradianStepsBeyondOneTurn) {
  struct Case {
    float in;
    float out;
  };
  for (const Case& c : {Case{7.5f, 1.217f}, Case{-7.5f, -1.217f}, Case{100.0f, -0.528185f}, Case{4.0f, -2.283185f},
                        Case{-4.0f, 2.283185f}, Case{1.0f, 1.0f}, Case{-3.0f, -3.0f}}) {
    EXPECT_NEAR(WrapAnglePi(c.in), c.out, 1e-4f) << c.in;
  }
}

// Boats well away from the course's line and marks, so that only the tack and overlap rules act.
class TackOverlapTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    MakeCourse();
  }
  static bool Has(CISAFDataCache::Set& set, CObjQRN* boat) {
    return set.Contains(CISAFRuleManager::Instance()->FindBoatCache(boat));
  }
};

TEST_F(TackOverlapTest, TheWindOffTheBowGivesTheSideAndTheMainsailDecidesDeadDownwind) {
  auto* boat = AddBoat(CVect3(400.0f, 0.0f, 0.0f), 45.0f * kDegree);
  Frame();
  EXPECT_EQ(Cache(boat).GetTackSide(), CISAFDataCache::kStarboard);
  EXPECT_NEAR(Cache(boat).GetWindAngle(), -45.0f * kDegree, 1e-5f);
  EXPECT_TRUE(Cache(boat).IsUpwind());
  Turn(boat, 150.0f * kDegree);
  Frame();
  EXPECT_EQ(Cache(boat).GetTackSide(), CISAFDataCache::kStarboard);
  EXPECT_FALSE(Cache(boat).IsUpwind());
  // Bearing away through dead downwind: the side stays until the mainsail crosses.
  Turn(boat, 185.0f * kDegree);
  Frame();
  EXPECT_NEAR(Cache(boat).GetWindAngle(), 175.0f * kDegree, 1e-4f);
  EXPECT_EQ(Cache(boat).GetTackSide(), CISAFDataCache::kStarboard);
  boat->SetMainAngle(0.5f);
  Frame();
  EXPECT_EQ(Cache(boat).GetTackSide(), CISAFDataCache::kPort);
  EXPECT_FALSE(Cache(boat).IsTacking()) << "a gybe is no tack";
}

TEST_F(TackOverlapTest, ASideChangeWithTheWindForwardOfTheBeamStartsATackAndAGybeDoesNot) {
  struct Case {
    float offWind;
    bool tack;
  };
  float x = 300.0f;
  for (const Case& c : {Case{80.0f, true}, Case{100.0f, false}}) {
    SCOPED_TRACE(c.offWind);
    auto* boat = AddBoat(CVect3(x += 100.0f, 0.0f, 0.0f), c.offWind * kDegree);
    Frame();
    ASSERT_EQ(Cache(boat).GetTackSide(), CISAFDataCache::kStarboard);
    Turn(boat, -c.offWind * kDegree);
    Frame();
    EXPECT_EQ(Cache(boat).GetTackSide(), CISAFDataCache::kPort);
    EXPECT_EQ(Cache(boat).IsTacking(), c.tack);
    if (c.tack) EXPECT_EQ(Cache(boat).GetTackStart(), Now());
  }
}

TEST_F(TackOverlapTest, TwoBoatsAbreastOverlapBothWaysOneToWindwardOfTheOther) {
  const float heading = 45.0f * kDegree;
  const CVect3 side(std::cos(heading), 0.0f, -std::sin(heading));
  auto* a = AddBoat(CVect3(400.0f, 0.0f, 0.0f), heading);
  auto* b = AddBoat(CVect3(400.0f, 0.0f, 0.0f) + side * 8.0f, heading);
  Frame();
  CISAFDataCache& ca = Cache(a);
  CISAFDataCache& cb = Cache(b);
  EXPECT_TRUE(Has(ca.Overlapped(), b));
  EXPECT_TRUE(Has(cb.Overlapped(), a));
  EXPECT_FALSE(Has(ca.ClearAhead(), b));
  EXPECT_FALSE(Has(cb.ClearAhead(), a));
  // Exactly one is to windward of the other, which has it to leeward.
  EXPECT_NE(Has(ca.Windward(), b), Has(cb.Windward(), a));
  EXPECT_EQ(Has(ca.Windward(), b), Has(cb.Leeward(), a));
  EXPECT_EQ(Has(cb.Windward(), a), Has(ca.Leeward(), b));
  // B lies on A's side axis, toward which the wind comes for a boat with a negative wind angle.
  EXPECT_TRUE(Has(ca.Leeward(), b));
  EXPECT_FALSE(ca.IsOverlapFromAstern(&cb)) << "abreast from the start: neither came from astern";

  // Once B draws clear ahead they no longer overlap.
  Place(b, CVect3(400.0f, 0.0f, 0.0f) + side * 8.0f + CVect3(std::sin(heading), 0.0f, std::cos(heading)) * 12.0f,
        heading);
  Frame();
  EXPECT_TRUE(Has(ca.ClearAhead(), b));
  EXPECT_TRUE(Has(ca.Ahead(), b));
  EXPECT_TRUE(Has(cb.Astern(), a));
  EXPECT_FALSE(Has(ca.Overlapped(), b));
}

TEST_F(TackOverlapTest, OfThreeBoatsInEchelonTheOuterTwoOverlapThroughTheMiddleOne) {
  // Ten metres long: A's bow does not reach C's stern, the middle boat overlaps both.
  auto* a = AddBoat(CVect3(400.0f, 0.0f, 0.0f), 0.0f);
  auto* b = AddBoat(CVect3(404.0f, 0.0f, 4.0f), 0.0f);
  auto* c = AddBoat(CVect3(408.0f, 0.0f, 13.5f), 0.0f);
  Frame();
  EXPECT_TRUE(Has(Cache(a).ClearAhead(), c)) << "no direct overlap";
  EXPECT_TRUE(Has(Cache(a).Overlapped(), b));
  EXPECT_TRUE(Has(Cache(b).Overlapped(), c));
  EXPECT_TRUE(Has(Cache(a).Overlapped(), c));
  EXPECT_TRUE(Has(Cache(c).Overlapped(), a));
  // Without the middle boat, the two are apart.
  Place(b, CVect3(-900.0f, 0.0f, 0.0f), 0.0f);
  Frame();
  EXPECT_FALSE(Has(Cache(a).Overlapped(), c));
}

}  // namespace
}  // namespace rules_test
