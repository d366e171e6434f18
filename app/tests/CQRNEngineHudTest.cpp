// The HUD of a drawn frame: the chat line being typed with its cursor and the history sliding in
// and cut once its oldest lines have faded; the fly-by's texts and the lap counter handed to the
// race messages; the race's 3-D indicators placed before the passes; the lobby's race result sent
// once whoever asks, and once for a lobby race in which three boats finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/tests/BoatOnFrame.h"
#include "app/tests/EngineTestDoubles.h"
#include "race/CChatInGame.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/course/CParcours.h"

namespace engine_test {
namespace {

// The device is 1024 x 768: virtual pixels times 1.28.
constexpr float kScale = 1024.0f / 800.0f;

// Works on a started engine whose frames are really drawn, onto a fake device that notes the quads
// it is given. DrawAt sets the time and leaves one frame's quads in the list; tests about messages
// or the network call Run themselves and read the context or the log.
class HudTest : public EngineFixture {
 protected:
  void SetUp() override {
    MakeEngine(true, [](TestEngine& e) { e.drawForReal = true; });
    engine->SetLoadingProgress(1.0f);
  }
  // The cast is unchecked: it relies on MakeEngine having given the engine a FakeDevice.
  FakeDevice& Device() { return *static_cast<FakeDevice*>(engine->GetRenderDevice()); }
  CChatInGame& Chat() { return *engine->GetSession()->GetChat(); }
  // One drawn frame at the game time (ms).
  void DrawAt(std::int64_t ms) {
    now = ms;
    // Without this the counts and indexes below would also cover the quads of earlier frames.
    Device().quads.clear();
    engine->Run();
  }
};

// Quads come in drawing order, one per character: 0 to 4 are "CHAT>", 5 and 6 the typed text in
// capitals, 7 the cursor.
TEST_F(HudTest, TheChatLineShowsWhatIsTypedAndItsCursor) {
  Chat().SetTyping(true);
  Chat().HandleKey(30, 'a');
  Chat().HandleKey(48, 'b');
  // This key brings no character, so it adds no quad; the cursor below has the colour of insert
  // mode.
  Chat().HandleKey(210, 0);
  DrawAt(1400);
  const std::vector<FakeDevice::DrawnQuad>& quads = Device().quads;
  ASSERT_EQ(quads.size(), 8u) << "\"CHAT>\", \"AB\" and the cursor";
  EXPECT_FLOAT_EQ(quads[0].x, 10.0f * kScale);
  EXPECT_FLOAT_EQ(quads[0].y, 420.0f * 768.0f / 600.0f);
  EXPECT_EQ(quads[0].alpha, 200);
  EXPECT_FLOAT_EQ(quads[5].x, 84.0f * kScale);
  EXPECT_EQ(quads[5].blue, 0) << "typed in yellow";
  EXPECT_EQ(quads[5].alpha, 180);
  const FakeDevice::DrawnQuad& cursor = quads[7];
  // The typed text starts at 84 and each character takes 14 virtual pixels, so after two of them
  // the cursor stands at 112, which is 143.36 on the device.
  EXPECT_FLOAT_EQ(cursor.x, (84.0f + 2 * 14.0f) * kScale);
  EXPECT_EQ(cursor.red, 255) << "red in insert mode";
  EXPECT_EQ(cursor.green, 0);

  // The time is absolute and may go back. DrawAt clears the list that `cursor` points into, so
  // that reference must not be read from here on.
  DrawAt(1000);
  EXPECT_EQ(Device().quads.size(), 7u) << "the cursor blinks";
  Chat().SetSuspended(true);
  DrawAt(3300);
  ASSERT_EQ(Device().quads.size(), 7u);
  // Suspension takes 100 off both alphas: 200 becomes 100 for the prompt, 180 becomes 80 for the
  // typed text.
  EXPECT_EQ(Device().quads[0].alpha, 100) << "dimmed while suspended";
  EXPECT_EQ(Device().quads[5].alpha, 80);
}

// A line's age is the drawing time less the clock's game time when it was received, so the clock
// is set before each ReceiveLine: 50400 - 49900 gives 500 ms, 50400 - 10000 gives 40400 ms.
TEST_F(HudTest, TheHistorySlidesInAndLosesItsFadedLines) {
  clock.GameTime = 10000;
  Chat().ReceiveLine("Ann", "old", 0x00FF00);
  clock.GameTime = 49900;
  Chat().ReceiveLine("Bob", "new", 0xFF0000);
  DrawAt(50400);
  // The newest line, 500 ms old, half slid in: y = 0.5 x 14 - 10; the other, 40400 ms old, gone.
  ASSERT_EQ(Device().quads.size(), 8u) << "\"BOB> NEW\"";
  EXPECT_FLOAT_EQ(Device().quads[0].x, 14.0f * kScale);
  // The line is still partly above the screen: -3 virtual pixels times 1.28 is -3.84 on the
  // device.
  EXPECT_NEAR(Device().quads[0].y, -3.0f * 768.0f / 600.0f, 1e-3f);
  EXPECT_EQ(Device().quads[0].red, 255);
  EXPECT_EQ(Device().quads[0].green, 0);
  // Drawing does the cutting, so the count falls from two to one only after DrawAt.
  EXPECT_EQ(Chat().GetLineCount(), 1u) << "the history is cut where the lines have faded";
}

TEST_F(HudTest, TheFlyByAndTheLapsShowTheirTexts) {
  // The first entry is found through the composite's file name: Auckland2.qrn leads to AUCKLAND2
  // and so to the title "AUCKLAND". There is no entry for the lap counter, whose text is built
  // without one.
  engine->LoadLanguage("AUCKLAND2(\"AUCKLAND\")\r\nESC_FLYBY(\"ESC: TO THE RACE\")\r\n");
  engine->GetSession()->SetCompositePath("BaseAuckland2\\Composite\\Auckland2.qrn");
  engine->GetSession()->SetFlyby(true);
  engine->Run();
  const std::vector<CContextInfo::CMsgDesc>& flyby = engine->Context().frameTexts;
  ASSERT_EQ(flyby.size(), 2u);
  EXPECT_EQ(flyby[0].text1, "AUCKLAND");
  EXPECT_EQ(flyby[0].y, 50);
  EXPECT_EQ(flyby[0].colour, MsgColourBlue);
  EXPECT_EQ(flyby[1].text1, "ESC: TO THE RACE");
  EXPECT_EQ(flyby[1].y, 550);
  EXPECT_EQ(flyby[1].size, MsgSizeSmall);

  // The fly-by must end first, or its two texts would be counted with the lap counter's.
  engine->GetSession()->SetFlyby(false);
  NodRef<CParcours> course = NodRef<CParcours>::Adopt(new CParcours());
  course->SetActive(true);
  course->SetLaps(3);
  BoatOnFrame player;
  engine->session->SetPlayerBoat(player.boat);
  // The cache has to exist before FindBoatCache, whose result is dereferenced at once.
  engine->GetRulesManager()->AddBoatCache(player.boat);
  CISAFDataCache& run = *engine->GetRulesManager()->FindBoatCache(player.boat);
  engine->Run();
  EXPECT_TRUE(engine->Context().frameTexts.empty()) << "no lap done yet";
  // The counter shows the lap being sailed, one more than the laps done: 1 done of 3 gives "LAPS
  // 2/3". With none done it stays hidden.
  run.SetLapsDone(1);
  engine->Run();
  ASSERT_EQ(engine->Context().frameTexts.size(), 1u);
  EXPECT_EQ(engine->Context().frameTexts[0].text1, "LAPS 2/3") << "not looked up";
  EXPECT_EQ(engine->Context().frameTexts[0].x, 300);
  EXPECT_EQ(engine->Context().frameTexts[0].colour, MsgColourYellow);
  run.SetFinishing();
  engine->Run();
  EXPECT_TRUE(engine->Context().frameTexts.empty()) << "all laps done";
}

TEST_F(HudTest, TheIndicatorsArePlacedBeforeTheScene) {
  // Entries of earlier frames are dropped, so both positions compared below come from the same
  // frame.
  log.clear();
  engine->Run();
  const auto update = std::find(log.begin(), log.end(), "indicators.Update");
  ASSERT_NE(update, log.end());
  EXPECT_LT(update - log.begin(), std::find(log.begin(), log.end(), "radar.Render") - log.begin());
}

// Three requests are made, two direct ones and one from a frame that finds the race over, and they
// must end in a single send.
TEST_F(HudTest, TheLobbyResultOfAFinishedRaceIsSentOnce) {
  engine->network->lobbied = true;
  // Called for its effect, the returned connection being unused; `lobbied` is set beforehand so
  // that the call finds a lobby.
  engine->network->GetLobbyConnection();
  engine->ReportRaceFinished();
  engine->ReportRaceFinished();
  engine->GetSession()->SetRaceOver(true);
  engine->Run();
  EXPECT_EQ(CountOf(log, "network.SendLobbyResult 3"), 1) << "the race messages' and the frame's report are one";
}

TEST_F(HudTest, InALobbyGameThreeFinishesSendOneLobbyResult) {
  engine->network->lobbied = true;
  engine->network->GetLobbyConnection();
  engine->network->SetSession(SessionRole::kHost, 3, 8);
  NodRef<CParcours> course = NodRef<CParcours>::Adopt(new CParcours());
  course->SetActive(true);
  BoatOnFrame player;
  BoatOnFrame second;
  BoatOnFrame third;
  engine->session->SetPlayerBoat(player.boat);
  for (CBateau* boat : {player.boat, second.boat, third.boat}) {
    boat->RegisterBoat();
    // The loops below dereference each boat's cache, so all three are made here.
    engine->GetRulesManager()->AddBoatCache(boat);
  }
  engine->Run();
  // Another boat first, then the player and the third in one frame, then a frame more.
  for (const std::vector<CBateau*>& finishers : {std::vector<CBateau*>{second.boat}, {player.boat, third.boat}, {}}) {
    for (CBateau* boat : finishers) {
      CISAFDataCache& record = *engine->GetRulesManager()->FindBoatCache(boat);
      record.SetFinishState(CISAFDataCache::kFinished);
      // A finish needs both the state and the recorded finish, set before the frame that is to
      // notice them.
      record.RecordFinish();
    }
    // The last pass has no finisher: it runs a frame after the race has ended, where a second send
    // would show up in the count.
    engine->Run();
  }
  for (CBateau* boat : {player.boat, second.boat, third.boat}) {
    // A rank of 0 means not ranked; the two boats finishing in the same frame must both get one.
    EXPECT_NE(engine->GetRulesManager()->FindBoatCache(boat)->GetFinishingRank(), 0);
  }
  EXPECT_TRUE(engine->GetSession()->IsRaceOver());
  EXPECT_EQ(CountOf(log, "network.SendLobbyResult 3"), 1) << "one kind-3 result for the race";
}

}  // namespace
}  // namespace engine_test
