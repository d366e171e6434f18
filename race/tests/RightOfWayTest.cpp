// Right of way: opposite tacks within the rules radius, the since-time kept while the relation
// holds and restarted after a frame without it, windward over leeward, clear ahead over clear
// astern, and a boat doing penalty turns keeping clear.
#include <gtest/gtest.h>

#include "race/rules/CISAFRule10.h"
#include "race/tests/RulesFixture.h"

namespace rules_test {
namespace {

// The boats sail behind the start line, away from its ends and the marks: nothing of the start
// or the mark zones touches them.
class RightOfWayTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    MakeCourse();
  }
  // The code with which a has right of way over b; 0 when none.
  int Code(CObjQRN* a, CObjQRN* b) {
    int code = 0;
    return Cache(a).GetRightOfWay(&Cache(b), &code, nullptr) ? code : 0;
  }
  std::uint32_t Since(CObjQRN* a, CObjQRN* b) {
    std::uint32_t since = 0;
    EXPECT_TRUE(Cache(a).GetRightOfWay(&Cache(b), nullptr, &since));
    return since;
  }
};

TEST_F(RightOfWayTest, OnOppositeTacksTheStarboardBoatHoldsTheOtherAndKeepsItsSinceTime) {
  auto* starboard = AddBoat(CVect3(400.0f, 0.0f, -100.0f), 45.0f * kDegree);
  auto* port = AddBoat(CVect3(420.0f, 0.0f, -90.0f), -45.0f * kDegree);
  Frame();
  ASSERT_EQ(Cache(starboard).GetTackSide(), CISAFDataCache::kStarboard);
  ASSERT_EQ(Cache(port).GetTackSide(), CISAFDataCache::kPort);
  EXPECT_EQ(Code(starboard, port), CISAFRule10::kOppositeTacks);
  EXPECT_EQ(Code(port, starboard), 0);
  EXPECT_TRUE(rules->MustKeepClear(&Cache(starboard), &Cache(port)));
  EXPECT_FALSE(rules->MustKeepClear(&Cache(port), &Cache(starboard)));
  const std::uint32_t since = Since(starboard, port);
  EXPECT_EQ(since, Now());
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_EQ(Since(starboard, port), since) << "unchanged while the relation holds";
  // One frame beyond six lengths, then back.
  Place(port, CVect3(480.0f, 0.0f, -90.0f), -45.0f * kDegree);
  Frame();
  EXPECT_EQ(Code(starboard, port), 0);
  Place(port, CVect3(420.0f, 0.0f, -90.0f), -45.0f * kDegree);
  Frame();
  EXPECT_EQ(Code(starboard, port), CISAFRule10::kOppositeTacks);
  EXPECT_EQ(Since(starboard, port), Now()) << "a new since-time";
}

TEST_F(RightOfWayTest, OnTheSameTackTheLeewardBoatAndTheBoatClearAheadHoldTheOther) {
  const float heading = 45.0f * kDegree;
  const CVect3 side(std::cos(heading), 0.0f, -std::sin(heading));
  const CVect3 forward(std::sin(heading), 0.0f, std::cos(heading));
  auto* windward = AddBoat(CVect3(400.0f, 0.0f, -100.0f), heading);
  auto* leeward = AddBoat(CVect3(400.0f, 0.0f, -100.0f) + side * 8.0f, heading);
  auto* astern = AddBoat(CVect3(400.0f, 0.0f, -100.0f) - forward * 25.0f, heading);
  Run(1100);
  ASSERT_TRUE(course->Course().IsStarted());
  ASSERT_TRUE(Cache(windward).Leeward().Contains(&Cache(leeward)));
  EXPECT_EQ(Code(leeward, windward), CISAFRule10::kWindwardLeeward);
  EXPECT_EQ(Code(windward, leeward), 0);
  EXPECT_EQ(Code(windward, astern), CISAFRule10::kClearAstern);
  EXPECT_EQ(Code(astern, windward), 0);
}

TEST_F(RightOfWayTest, ABoatDoingPenaltyTurnsOrWithAStartLinePenaltyKeepsClearOfTheOthers) {
  auto* port = AddBoat(CVect3(400.0f, 0.0f, -100.0f), -45.0f * kDegree);
  auto* starboard = AddBoat(CVect3(420.0f, 0.0f, -90.0f), 45.0f * kDegree);
  Run(1100);
  ASSERT_TRUE(rules->AddPenalty(&Cache(starboard), CISAFPenalty::kOneTurn, false));
  Cache(starboard).GetPenalty(0)->BeginTurn();
  Frame();
  EXPECT_EQ(Code(port, starboard), CISAFRule10::kTurnPenalty);
  EXPECT_EQ(Code(starboard, port), 0) << "a boat with a penalty under way takes no right of way";
  Cache(starboard).GetPenalty(0)->StopTurn();
  Frame();
  EXPECT_EQ(Code(starboard, port), CISAFRule10::kOppositeTacks);
  ASSERT_TRUE(rules->AddPenalty(&Cache(port), CISAFPenalty::kStartLine, true));
  Frame();
  EXPECT_EQ(Code(starboard, port), CISAFRule10::kStartLinePenalty);
}

}  // namespace
}  // namespace rules_test
