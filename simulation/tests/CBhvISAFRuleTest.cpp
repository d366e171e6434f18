// The rules-feed behaviour: the boat's rules state made at start and reset afterwards, the frame
// handed over every frame, the state removed and made again by the frame messages, and nothing
// without the racing rules.
#include "simulation/collision/CBhvISAFRule.h"

#include <gtest/gtest.h>

#include "simulation/tests/CollisionTestSupport.h"

namespace {

using namespace collision_test;

class CBhvISAFRuleTest : public CollisionFixture {
 protected:
  CBhvISAFRule* Feed(CObjQRN* boat) {
    auto* feed = behaviour_test::MadeWithReference<CBhvISAFRule>();
    EXPECT_TRUE(boat->AddBehaviour(feed));
    boat->ActivateBehaviour(feed);
    return feed;
  }

  RulesDouble rules;
};

TEST_F(CBhvISAFRuleTest, WithoutTheRacingRulesItDoesNotStart) {
  CObjQRN* boat = Place(CVect3());
  CBhvISAFRule* feed = Feed(boat);
  EXPECT_FALSE(feed->IsStarted());
  EXPECT_EQ(feed->GetName(), "BhvISAFRule");
}

TEST_F(CBhvISAFRuleTest, ItGivesTheBoatAStateAndFeedsItsFrameEveryFrame) {
  simulation::Install<simulation::RulesLink>(&rules);
  CObjQRN* boat = Place(CVect3(4, 0, 7));
  CBhvISAFRule* feed = Feed(boat);
  ASSERT_TRUE(feed->IsStarted());
  CNod* state = rules.FindBoatCache(boat);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(rules.resets, std::vector<CNod*>{state});
  boat->ProcessBehaviours();
  EXPECT_EQ(rules.framesFed[boat].x, 4.0f);
  EXPECT_EQ(rules.framesFed[boat].z, 7.0f);
  EXPECT_TRUE(feed->Reset());
  EXPECT_EQ(rules.resets.size(), 2u);

  // A frame other than the boat's leaving changes nothing; the boat's own does.
  CObjQRN* other = Place(CVect3());
  SendMsg(feed, EMSG_GROUP_LEAVE, reinterpret_cast<std::intptr_t>(static_cast<CNod*>(FrameOf(other))), 0);
  EXPECT_NE(rules.FindBoatCache(boat), nullptr);
  SendMsg(feed, EMSG_GROUP_LEAVE, reinterpret_cast<std::intptr_t>(static_cast<CNod*>(FrameOf(boat))), 0);
  EXPECT_EQ(rules.FindBoatCache(boat), nullptr);
  SendMsg(feed, EMSG_ATTACH, 0, 0);
  EXPECT_NE(rules.FindBoatCache(boat), nullptr);
  SendMsg(feed, EMSG_DETACH, 0, 0);
  EXPECT_EQ(rules.FindBoatCache(boat), nullptr);
  simulation::Install<simulation::RulesLink>(nullptr);
}

}  // namespace
