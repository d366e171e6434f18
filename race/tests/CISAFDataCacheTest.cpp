// The rules cache: a boat removed from the rules is named in no set of any other boat (and its
// deletion afterwards is clean), and the progress by which unfinished boats are ranked puts a
// finishing boat nearer the line ahead; the manager's reference length, by which the next race's
// boats are placed, is back at its first value once a race stops.
#include <gtest/gtest.h>

#include "race/tests/RulesFixture.h"

namespace rules_test {
namespace {

class DataCacheTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    MakeCourse();
  }
  // Whether any set of the cache names other; and that the parallel arrays keep in step.
  static bool Names(const CISAFDataCache& cache, CISAFDataCache* other) {
    EXPECT_EQ(cache.GetRightOfWayCodes().GetCount(), cache.RightOfWay().GetCount());
    EXPECT_EQ(cache.GetRightOfWaySince().GetCount(), cache.RightOfWay().GetCount());
    for (const CISAFDataCache::Set* set : cache.AllSets()) {
      if (set->Contains(other)) return true;
    }
    return false;
  }
};

TEST_F(DataCacheTest, ABoatRemovedFromTheRulesIsNamedNowhereAndMayGo) {
  // Three boats overlapped in the zone of mark 1 and a fourth close behind, after the start.
  std::vector<CBateau*> boats{
      AddBoat(CVect3(8.0f, 0.0f, 480.0f), 30.0f * kDegree), AddBoat(CVect3(14.0f, 0.0f, 477.0f), 30.0f * kDegree),
      AddBoat(CVect3(20.0f, 0.0f, 474.0f), -40.0f * kDegree), AddBoat(CVect3(10.0f, 0.0f, 460.0f), 30.0f * kDegree)};
  Run(1100);
  for (int i = 0; i < 5; ++i) {
    for (CBateau* boat : boats) Place(boat, PositionOf(boat) + CVect3(0.0f, 0.0f, 1.0f), boat->GetHeading());
    Frame();
  }
  CBateau* leaving = boats[1];
  CISAFDataCache* gone = &Cache(leaving);
  int naming = 0;
  for (CBateau* boat : boats) naming += boat != leaving && Names(Cache(boat), gone) ? 1 : 0;
  ASSERT_EQ(naming, 3) << "every other boat names it somewhere";
  rules->RemoveBoatCache(leaving);
  EXPECT_EQ(rules->FindBoatCache(leaving), nullptr);
  EXPECT_EQ(rules->GetCacheCount(), 3);
  for (CBateau* boat : boats) {
    if (boat != leaving) EXPECT_FALSE(Names(Cache(boat), gone)) << boat->GetName();
  }
  DeleteBoat(leaving);
  Run(2000);
  EXPECT_EQ(rules->GetCacheCount(), 3);
}

TEST_F(DataCacheTest, ABoatThatGoesTakesItsCacheWithIt) {
  auto* staying = AddBoat(CVect3(8.0f, 0.0f, -40.0f), 0.0f);
  auto* going = AddBoat(CVect3(14.0f, 0.0f, -40.0f), 0.0f);
  Run(500);
  ASSERT_TRUE(Cache(staying).Overlapped().Contains(&Cache(going)));
  DeleteBoat(going);
  EXPECT_EQ(rules->GetCacheCount(), 1);
  EXPECT_TRUE(Cache(staying).Overlapped().IsEmpty());
  Run(500);
}

TEST_F(DataCacheTest, TheProgressOfFinishingBoatsPutsTheOneNearerTheLineAhead) {
  auto* nearer = AddBoat(CVect3(-30.0f, 0.0f, -40.0f), 0.0f);
  auto* farther = AddBoat(CVect3(30.0f, 0.0f, -120.0f), 0.0f);
  auto* racing = AddBoat(CVect3(60.0f, 0.0f, 300.0f), 0.0f);
  Frame();
  for (CBateau* boat : {nearer, farther}) {
    Cache(boat).AddLeg();
    Cache(boat).SetFinishing();
  }
  Frame();
  const float legs = 2.0f * CISAFDataCache::kLegProgress;
  EXPECT_NEAR(Cache(nearer).GetRaceProgress(), legs - 40.0f, 1e-3f);
  EXPECT_NEAR(Cache(farther).GetRaceProgress(), legs - 120.0f, 1e-3f);
  // Still on its first leg, farther from the start line than either from the finish.
  EXPECT_LT(Cache(racing).GetRaceProgress(), Cache(farther).GetRaceProgress());
  EXPECT_EQ(Cache(nearer).GetRacePosition(), 2) << "both finishing boats have done two legs";
  EXPECT_EQ(Cache(racing).GetRacePosition(), 3);
}

TEST_F(DataCacheTest, TheReferenceLengthFollowsTheBoatsDuringARaceAndIsTwentyMetresAgainOnceItStops) {
  AddBoat(CVect3(8.0f, 0.0f, -40.0f), 0.0f);
  Run(100);
  EXPECT_EQ(rules->GetReferenceLength(), kLength) << "without a player, the first boat's length";
  EXPECT_EQ(rules->GetRulesRadius(), 6.0f * kLength);
  rules->Stop();
  EXPECT_EQ(rules->GetReferenceLength(), 20.0f);
  EXPECT_EQ(rules->GetRulesRadius(), 120.0f);
}

}  // namespace
}  // namespace rules_test
