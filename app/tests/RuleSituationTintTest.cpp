// The other boats' tint from the racing rules: the level of green and blue for each situation
// between the player's boat and another, with its fades over the contact grace time.
#include "app/RuleSituationTint.h"

#include <gtest/gtest.h>

#include "framework/nod/NodRef.h"
#include "framework/objects/CObjQRN.h"
#include "framework/time/GameClock.h"
#include "race/rules/CISAFRuleManager.h"

namespace {

using framework::CVect4;

constexpr float kPi = 3.1415927f;
const CVect4 kWhite{255.0f, 255.0f, 255.0f, 0.0f};
// Each colour has equal green and blue, so one level describes both. Red is already at 0, white at
// 255, and pink lies between, so a fade in either direction can still move it.
const CVect4 kRed{255.0f, 0.0f, 0.0f, 0.0f};
const CVect4 kPink{255.0f, 128.0f, 128.0f, 0.0f};

class TintTest : public ::testing::Test {
 protected:
  // The clock is shared by the whole program, so it is saved here and put back in TearDown. The
  // boats must be registered before the loop below, because Own() and Other() dereference the
  // cache found.
  void SetUp() override {
    m_saved = framework::TheGameClock();
    framework::TheGameClock().GameTime = 50000;
    for (CObjQRN* host : {player.Get(), other.Get()}) rules->AddBoatCache(host);
    // Both upwind: a grace time of 2000 ms.
    for (CISAFDataCache* cache : {&Own(), &Other()}) cache->UpdateTackSide(kPi);
  }
  void TearDown() override { framework::TheGameClock() = m_saved; }
  CISAFDataCache& Own() { return *rules->FindBoatCache(player.Get()); }
  CISAFDataCache& Other() { return *rules->FindBoatCache(other.Get()); }
  // The clock stays at 50000 and only the time passed to Level grows, so age is the time since a
  // right of way added in the test. The odd 77 shows when the previous level is handed back.
  float Level(std::uint32_t age, const CVect4& mesh, float last = 77.0f) {
    return RuleSituationTint::Level(Own(), &Other(), 50000u + age, mesh, last);
  }

  NodRef<CISAFRuleManager> rules = NodRef<CISAFRuleManager>::Adopt(new CISAFRuleManager());
  NodRef<CObjQRN> player = NodRef<CObjQRN>::Adopt(new CObjQRN());
  NodRef<CObjQRN> other = NodRef<CObjQRN>::Adopt(new CObjQRN());

 private:
  framework::GameClock m_saved;
};

// The steps build on each other: at the end both boats have a penalty, and the player's decides.
TEST_F(TintTest, ABoatOutsideTheRulesRadiusOrWithAPenaltyIsPlainAndThePenalisedPlayerSeesRed) {
  EXPECT_EQ(RuleSituationTint::Level(Own(), nullptr, 50000u, kPink, 77.0f), 255.0f) << "no rules cache";
  EXPECT_EQ(Level(0, kPink), 255.0f) << "beyond the rules radius";
  Own().WithinRulesRadius().Add(&Other());
  EXPECT_EQ(Level(0, kPink), 0.0f) << "near, and neither has right of way";
  ASSERT_NE(Other().AddActivePenalty(CISAFPenalty::kStartLine), nullptr);
  EXPECT_EQ(Level(0, kPink), 255.0f) << "the other boat has a start-line penalty";
  ASSERT_NE(Own().AddActivePenalty(CISAFPenalty::kStartLine), nullptr);
  EXPECT_EQ(Level(0, kPink), 0.0f) << "the player has one";
}

TEST_F(TintTest, RightOfWayFadesTheBoatOverTheGraceTime) {
  struct Case {
    bool playerHolds;
    std::uint32_t age;
    CVect4 mesh;
    float level;
  };
  Own().WithinRulesRadius().Add(&Other());
  // Halfway through 2000 ms the level is 255 * 0.5 = 127.5, cut to 127 when rising and 255 - 127 =
  // 128 when falling. White with a rising fade, or red with a falling one, is already at the end
  // colour and keeps 77.
  for (const Case& c : {Case{true, 0, kPink, 0.0f}, Case{true, 1000, kPink, 127.0f}, Case{true, 2000, kPink, 255.0f},
                        Case{true, 1000, kWhite, 77.0f}, Case{false, 1000, kPink, 128.0f},
                        Case{false, 2000, kPink, 0.0f}, Case{false, 1000, kRed, 77.0f}}) {
    SCOPED_TRACE(std::string(c.playerHolds ? "the player holds it, " : "the other holds it, ") + std::to_string(c.age) +
                 " ms");
    Own().BeginFrame();
    Other().BeginFrame();
    if (c.playerHolds) {
      Own().AddRightOfWay(10, &Other());
    } else {
      Other().AddRightOfWay(10, &Own());
    }
    // Added again for each case, after both caches have begun a new frame.
    Own().WithinRulesRadius().Add(&Other());
    EXPECT_EQ(Level(c.age, c.mesh), c.level);
  }
}

TEST_F(TintTest, BothBoatsDownwindFadeOverFourSeconds) {
  for (CISAFDataCache* cache : {&Own(), &Other()}) cache->UpdateTackSide(0.0f);
  ASSERT_FALSE(Own().IsUpwind());
  Own().WithinRulesRadius().Add(&Other());
  Own().AddRightOfWay(10, &Other());
  // 255 * 1000 / 4000 = 63.75, cut to 63.
  EXPECT_EQ(Level(1000, kPink), 63.0f);
  EXPECT_EQ(Level(4000, kPink), 255.0f);
}

}  // namespace
