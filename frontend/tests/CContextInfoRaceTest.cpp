// The race-message overlay reading the race every frame: the player's penalties announced once and
// reminded, the start-line distance, exclusions, marks, positions and finishes of every boat, the
// pause, and the ranking opened off line only once the player is done, the lobby told of it.
#include <gtest/gtest.h>

#include <string>

#include "frontend/CConsole.h"
#include "frontend/CContextInfo.h"
#include "frontend/CMenuItemArray.h"
#include "frontend/CMenuManager.h"
#include "frontend/CRadar.h"
#include "frontend/tests/HudFixture.h"
#include "race/results/CClassementSite.h"
#include "race/rules/CISAFPenalty.h"

namespace {

// Menus of two pages: the home page and the end-of-race page with its results table.
class EndGameMenus : public CMenuManager {
 protected:
  // Supplies the page tree when MakeMenus calls Build. The names matter: EndGameOpen finds the
  // page by "MenuEndGame", and the ranking test looks up the table by "CLASSEMENT".
  bool BuildTree() override {
    for (const char* name : {"Accueil", "MenuEndGame"}) {
      auto* page = new CMenuMain(name);
      page->Layout(0.0f, 0.0f, 1.0f, 1.0f, "maps_menus256", "TITLE");
      AddMenu(page);
    }
    CMenuMain* end = FindMenu("MenuEndGame");
    end->AddItem(new CMenuItemArray(end, "CLASSEMENT", ""));
    return true;
  }
};

class ContextInfoRaceTest : public frontend_test::HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    MakeCourse();
    player = AddBoat("PLAYER");
    other = AddBoat("ALBATROS");
    Advance(100000);
  }
  void TearDown() override {
    // The fixture object is destroyed after TearDown, so without this the menus would outlive what
    // the base fixture takes down.
    menus.Reset();
    HudFixture::TearDown();
  }
  // The menus with their end-of-race page, closed.
  void MakeMenus() {
    // Each # in an entry is filled by the next argument: with "#: #ST", the arguments ALBATROS and
    // 1 give "ALBATROS: 1ST". Tests that skip MakeMenus have no such table and see the key and its
    // arguments joined by bars.
    engine.WriteLanguageFile("ANGLAIS.txt",
                             "TITLE(\"Sails\")\r\n_ER_(\"#: #ST\")\r\nEXCLUSION_!(\"OUT!\")\r\n"
                             "PENALTY_720_NOT_RESOLVED(\"TWO TURNS NOT DONE\")\r\nPLACE(\"Place\")\r\n"
                             "SKIPPER(\"Skipper\")\r\nTEMPS(\"Time\")\r\nPOINTS(\"Points\")\r\n");
    engine.AddTexture("maps_menus256", 64, 64, [](std::uint32_t, std::uint32_t) { return 255; });
    engine.WriteSideFile("maps_menus256", ".cuv", "pointeur_souris 0 0 15 23\r\n");
    menus = NodRef<CMenuManager>::Adopt(new EndGameMenus());
    ASSERT_TRUE(menus->Build());
    // Starts every test with no page open, so that a page found open later was opened by the
    // overlay.
    menus->CloseMenus();
  }
  // One frame: every record starts it, the test's events happen, then the overlay reads the race.
  void Frame(const std::function<void()>& events = {}) {
    Advance(20);
    // BeginFrame comes before the events because the overlay announces what changed within the
    // frame; an event put in first would count as belonging to the frame before.
    for (CBateau* boat : {player, other}) Record(boat).BeginFrame();
    if (events) events();
    overlay->Update();
  }
  const CContextInfo::CMsgDesc& Shown() const { return overlay->GetCurrent(); }
  bool EndGameOpen() const {
    // The null check keeps a closed menu from matching a lookup that finds no page.
    return menus && menus->GetCurrentPage() != nullptr && menus->GetCurrentPage() == menus->FindMenu("MenuEndGame");
  }

  NodRef<CMenuManager> menus;
  NodRef<CContextInfo> overlay = NodRef<CContextInfo>::Adopt(new CContextInfo(clock));
  CBateau* player = nullptr;
  CBateau* other = nullptr;
};

TEST_F(ContextInfoRaceTest, NothingWithoutThePlayersRecord) {
  // Update returns false when there is no player boat to read, and works again as soon as one is
  // set.
  session->SetPlayerBoat(nullptr);
  EXPECT_FALSE(overlay->Update());
  session->SetPlayerBoat(player);
  EXPECT_TRUE(overlay->Update());
}

TEST_F(ContextInfoRaceTest, OffLineTheRankingWaitsForThePlayersFinish) {
  MakeMenus();
  NodRef<CConsole> console = NodRef<CConsole>::Adopt(new CConsole(clock));
  NodRef<CRadar> radar = NodRef<CRadar>::Adopt(new CRadar(clock));
  Frame();
  // The other boat finishes frames ahead of the player, which later puts it on the first line of
  // the results.
  Frame([this] {
    Record(other).SetFinishState(CISAFDataCache::kFinished);
    Record(other).RecordFinish();
  });
  // Extra frames after the finish, so that a ranking opened with a delay would be caught too.
  Frame();
  Frame();
  EXPECT_FALSE(EndGameOpen()) << "another boat's finish opens nothing while the player sails";
  EXPECT_TRUE(console->IsShown());
  EXPECT_EQ(engine.raceReports, 0);
  EXPECT_EQ(Shown().text1, "ALBATROS: 1ST") << "its place told, in the language";

  Frame([this] {
    Record(player).SetFinishState(CISAFDataCache::kFinished);
    Record(player).RecordFinish();
  });
  // The player's finish takes effect in its own frame: the ranking opens, the console is hidden
  // and the radar goes to mode 0, clearing the screen for the table.
  EXPECT_TRUE(EndGameOpen());
  EXPECT_FALSE(console->IsShown());
  EXPECT_EQ(radar->GetMode(), 0u);
  EXPECT_GE(engine.raceReports, 1) << "the lobby's result asked for (sent once by the engine)";
  auto* table = dynamic_cast<CMenuItemArray*>(menus->LookupItem("CLASSEMENT"));
  // The cast gives null for an item of another type, and the assertion stops the test before the
  // pointer is used.
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetRowCount(), 3u) << "the header and a row per boat";
  EXPECT_EQ(table->GetRowText(0), "Place|Skipper|Time|Points");
  const CClassementSite& results = session->GetResults();
  ASSERT_EQ(results.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const CClassementBateau& line = results.GetLine(i);
    // Table row i + 1 shows results line i, since row 0 is the header. The expected text is built
    // from the same line's time and points, so the test does not depend on their exact values.
    EXPECT_EQ(table->GetRowText(static_cast<std::size_t>(i) + 1),
              std::to_string(i + 1) + "|" + (i == 0 ? "ALBATROS" : "PLAYER") + "|" + line.GetText() + "|" +
                  std::to_string(line.GetPoints()));
    EXPECT_FALSE(line.GetText().empty()) << "a finisher's time";
  }
}

TEST_F(ContextInfoRaceTest, AnExcludedPlayerSeesTheRankingAndWhy) {
  MakeMenus();
  Frame([this] { Record(player).AddPendingPenalty(CISAFPenalty::kTwoTurns); });
  // A fresh overlay drops the penalty's announcement, which could otherwise hold the screen or the
  // queue against the exclusion. The penalty itself stays in the player's record and supplies the
  // reason shown as the second text.
  overlay = NodRef<CContextInfo>::Adopt(new CContextInfo(clock));
  Frame([this] { Record(player).MarkOut(CISAFDataCache::kPenaltyTimeOut); });
  EXPECT_EQ(Shown().text1, "OUT!");
  EXPECT_EQ(Shown().text2, "TWO TURNS NOT DONE");
  EXPECT_EQ(Shown().size, MsgSizeLarge);
  // Reading the exclusion also clears its changed mark, so the next frame does not tell it again.
  EXPECT_FALSE(Record(player).HasOutChanged()) << "told once";
  EXPECT_TRUE(EndGameOpen()) << "off line, out of the race";
}

TEST_F(ContextInfoRaceTest, ANewPenaltyIsAnnouncedOnceWithItsIcon) {
  AddMessageTextures();
  // The icons are sprites of the overlay, so this test needs it built; tests that look at messages
  // alone leave it unbuilt.
  ASSERT_TRUE(overlay->Build());
  Frame();
  session->SetRaceFlags(0x03);
  Frame([this] { Record(player).AddPendingPenalty(CISAFPenalty::kOneTurn); });
  EXPECT_EQ(Shown().text1, "PENALITE_360_!");
  EXPECT_EQ(Shown().priority, 16u);
  // The advice is less important than the announcement at 16, so it waits in the queue instead of
  // replacing it.
  ASSERT_EQ(overlay->GetQueue().size(), 1u);
  EXPECT_EQ(overlay->GetQueue()[0].text1, "MSG_TAKE_PENALTY") << "at the intermediate level";
  EXPECT_EQ(overlay->GetQuads().GetQuads()[CContextInfo::kFirstPenaltyIcon].visible, 1) << "the first 360 slot";
  EXPECT_EQ(overlay->GetQuads().GetQuads()[CContextInfo::kFirstPenaltyIcon + 3].visible, 0);
  // The penalty is still pending here; the icon stays and loses its green, which shows the turn in
  // progress.
  Record(player).GetPenalty(0)->turning = true;
  Frame();
  EXPECT_FLOAT_EQ(overlay->GetQuads().GetQuads()[CContextInfo::kFirstPenaltyIcon].corners[0].green, 0.0f)
      << "red while its turn is under way";
  EXPECT_EQ(overlay->GetQueue().size(), 1u) << "announced in the frame it came only";
}

TEST_F(ContextInfoRaceTest, APendingPenaltyIsRemindedInItsLastMinute) {
  Frame();
  // Differs from the 0x03 of the test above by the bit 0x10 alone, and with it no advice on taking
  // the penalty is queued.
  session->SetRaceFlags(0x13);
  CISAFPenalty* penalty = nullptr;
  Frame([this, &penalty] {
    penalty = Record(player).AddPendingPenalty(CISAFPenalty::kOneTurn);
    // Three minutes, so no reminder is due in the frame that gives the penalty.
    penalty->timeLimit = 180000;
  });
  EXPECT_EQ(Shown().text1, "PENALITE_360_!");
  EXPECT_TRUE(overlay->GetQueue().empty()) << "no way to take it told at the expert level";
  struct Case {
    std::uint32_t left;
    const char* text1;
    const char* text2;
  };
  // 59500 and 29500 fall just under the one-minute and half-minute marks, each with its own text.
  // 20000 is at neither mark and gets the general order, with the size of the turn as second text.
  const Case cases[] = {{59500, "60_SECONDES_TO_RESOLVE_PENALTY!", ""},
                        {29500, "30_SECONDES_TO_RESOLVE_PENALTY", ""},
                        {20000, "EXECUTE_PENALTY", "360"}};
  for (const Case& c : cases) {
    // The reminder of the case before would still be on screen, so each case starts with an empty
    // overlay.
    overlay = NodRef<CContextInfo>::Adopt(new CContextInfo(clock));
    Frame([&] {
      // Jumps to the moment with exactly the wanted time left: for a penalty given at 100040,
      // 59500 ms left means 100040 + 180000 - 59500 = 220540. It runs after Frame's own advance,
      // so the 20 ms step does not shift it, and both clocks are set to keep them equal.
      clock.GameTime = static_cast<std::int32_t>(penalty->given + penalty->timeLimit - c.left);
      framework::TheGameClock().GameTime = clock.GameTime;
    });
    EXPECT_EQ(Shown().text1, c.text1) << c.left;
    EXPECT_EQ(Shown().text2, c.text2) << c.left;
  }
}

TEST_F(ContextInfoRaceTest, TheDistanceToTheStartLineShowsInBoatLengthsUntilTheRaceIsGone) {
  AddMessageTextures();
  ASSERT_TRUE(overlay->Build());
  struct Case {
    float distance;
    int icon;  // -1: none
  };
  // 100 is still shown, by icon 5, while 101 and a negative distance show none. The cases share
  // one overlay, so each also checks that the icon of the case before was hidden.
  const Case cases[] = {{0.0f, 0}, {25.0f, 2}, {100.0f, 5}, {101.0f, -1}, {-1.0f, -1}};
  for (const Case& c : cases) {
    Frame([&] { Record(player).SetStartLineDistance(c.distance); });
    for (std::uint32_t i = 0; i < CContextInfo::kLengthIcons; ++i) {
      const std::uint32_t index = CContextInfo::kFirstLengthIcon + i;
      EXPECT_EQ(overlay->GetQuads().GetQuads()[index].visible, static_cast<int>(i) == c.icon ? 1 : 0)
          << c.distance << " icon " << i;
    }
  }
  // Puts icon 2 back on screen first, so that there is something to hide once the player is gone,
  // even though Update then returns false.
  Frame([&] { Record(player).SetStartLineDistance(25.0f); });
  session->SetPlayerBoat(nullptr);
  EXPECT_FALSE(overlay->Update());
  for (std::uint32_t i = 0; i < CContextInfo::kLengthIcons; ++i) {
    EXPECT_EQ(overlay->GetQuads().GetQuads()[CContextInfo::kFirstLengthIcon + i].visible, 0)
        << "icon " << i << " stays on the menus after the race";
  }
}

TEST_F(ContextInfoRaceTest, MarksAndOtherBoatsAreToldWithTheirPlaces) {
  Frame([this] { Record(player).SetNextMark(2); });
  EXPECT_EQ(Shown().text1, "_ER_|POSITION|1") << "a leg ahead of the other boat: first";
  EXPECT_EQ(Shown().colour, MsgColourYellow);
  overlay = NodRef<CContextInfo>::Adopt(new CContextInfo(clock));
  // Moving the mark to 2 and then on to 1 puts this boat ahead of the player, whose next mark is
  // still 2; hence the place 1 in the text.
  Frame([this] {
    Record(other).SetNextMark(2);
    Record(other).SetNextMark(1);
  });
  EXPECT_EQ(Shown().text1, "_CONC_ER_|ALBATROS|1");
  overlay = NodRef<CContextInfo>::Adopt(new CContextInfo(clock));
  Frame([this] { Record(other).AddPendingPenalty(CISAFPenalty::kTwoTurns); });
  EXPECT_EQ(Shown().text1, "OPPONENT_PENALITE_!|ALBATROS|720");
  overlay = NodRef<CContextInfo>::Adopt(new CContextInfo(clock));
  Frame([this] { Record(other).MarkOut(CISAFDataCache::kWrecked); });
  EXPECT_EQ(Shown().text1, "CONCURENT_WRECK|ALBATROS");
  EXPECT_EQ(Shown().colour, MsgColourRed);
}

TEST_F(ContextInfoRaceTest, ThePlayersWinIsCelebratedAndThePauseShown) {
  Frame([this] {
    Record(player).SetFinishState(CISAFDataCache::kFinished);
    Record(player).RecordFinish();
  });
  EXPECT_EQ(Shown().text1, "CONGRATULATIONS");
  EXPECT_EQ(Shown().text2, "WINNER");
  EXPECT_EQ(engine.sounds, std::vector<std::string>{"Victory"});
  // The boat is still finished in this frame, but the sound belongs to the change and must not
  // play again.
  Frame();
  EXPECT_EQ(engine.sounds, std::vector<std::string>{"Victory"}) << "in the frame of the finish only";
  session->SetPause(true);
  Frame();
  EXPECT_EQ(Shown().text1, "PAUSE");
  // A lower number is more important, so the pause at 4 takes the screen from the win.
  EXPECT_EQ(Shown().priority, 4u);
  // The parentheses keep the macro from splitting the braced values at their commas.
  EXPECT_EQ(Shown().size, (MsgSize{55.0f, 65.0f, 0.1f}));
}

}  // namespace
