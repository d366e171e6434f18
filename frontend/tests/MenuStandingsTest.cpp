// The championship's pages after a race: the end of a race records it and shows the standings
// (place, skipper, points and races a row, under the language's heading) with the next race's
// page filled in; the last race of a championship shows the final standings, which also go into
// the hall of fame; continuing from the automatic save and the next round show the next race again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frontend/CButtonStyle.h"
#include "frontend/CMenuItemArray.h"
#include "frontend/CMenuItemStatic.h"
#include "frontend/CMenuManager.h"
#include "frontend/tests/HudFixture.h"
#include "frontend/tests/MenuStackNames.h"
#include "race/championship/CChampionnat.h"

namespace {

// The championship's pages, each item laid out in a grid font whose glyphs tell their characters.
class StandingsMenus : public CMenuManager {
 protected:
  bool BuildTree() override {
    CButtonStyle& style = SelectButtonStyle("");
    CTexRAM* font = frontend::AcquireTexture("font");
    for (CButtonState& state : style.states) {
      state.labelFont.InitGrid(font);
      state.valueFont.InitGrid(font);
    }
    AddItems(NewPage("Accueil"), {});
    AddTable(NewPage("CLASSEMENT_GENERAL"), "CLASSEMENT_GENERAL");
    AddTable(NewPage("CHAMPIONNAT_TERMINE"), "CLASSEMENT_FINAL");
    AddTable(NewPage("CLASSEMENT_PALMARES"), "CLASSEMENT_PALMARES");
    CMenuMain* next = NewPage("MancheSuivante");
    AddItems(next, {"SITE", "MANCHE_SUIVANTE"});
    for (const char* identifier : {"TOUR", "Opponents", "MANCHE", "NOM"}) Add(new CMenuItemStatic(next, identifier, ""));
    return true;
  }

 private:
  CMenuMain* NewPage(const std::string& name) {
    auto* page = new CMenuMain(name);
    page->Layout(0.0f, 0.0f, 1.0f, 1.0f, "maps_menus256", "");
    AddMenu(page);
    return page;
  }
  void Add(CMenuItem* item) {
    item->Build(0.1f, 0.1f, -1, -1);
    item->GetPage()->AddItem(item);
  }
  void AddItems(CMenuMain* page, const std::vector<std::string>& labels) {
    for (const std::string& label : labels) Add(new CMenuItem(page, label));
  }
  void AddTable(CMenuMain* page, const std::string& identifier) { Add(new CMenuItemArray(page, identifier, "")); }
};

// The characters of a list of glyph quads of the grid font (8 columns of the codes 32 to 95).
std::string StandingsGlyphText(const CQuads2D& glyphs) {
  std::string text;
  for (const CQuad2D& glyph : glyphs.GetQuads()) {
    const auto column = static_cast<int>(std::floor(glyph.corners[0].u * 8.0f));
    const auto row = static_cast<int>(std::floor(glyph.corners[0].v * 8.0f));
    text.push_back(static_cast<char>(32 + row * 8 + column));
  }
  return text;
}

class MenuStandingsTest : public frontend_test::HudFixture {
 protected:
  static constexpr const char* kAuckland = "BaseAuckland2\\Composite\\Auckland2.qrn";
  static constexpr const char* kCowes = "BaseCowes1\\Composite\\Cowes1.qrn";

  void SetUp() override {
    HudFixture::SetUp();
    engine.WriteLanguageFile("ANGLAIS.txt",
                             "PLACE(\"Place\")\r\nSKIPPER(\"Skipper\")\r\nPOINTS(\"Points\")\r\nNB_COURSE(\"Races\")\r\n"
                             "Auckland2(\"HAURAKI\")\r\nCowes1(\"SOLENT\")\r\n2(\"ROUND2\")\r\n1(\"ROUND1\")\r\n");
    const auto opaque = [](std::uint32_t, std::uint32_t) { return 255; };
    engine.AddTexture("maps_menus256", 64, 64, opaque);
    engine.WriteSideFile("maps_menus256", ".cuv", "pointeur_souris 0 0 15 23\r\n");
    engine.AddTexture("font", 64, 64, opaque);
    menus = NodRef<CMenuManager>::Adopt(new StandingsMenus());
    ASSERT_TRUE(menus->Build());
    MakeCourse();
    // The player's boat first, under the championship's player name.
    for (const char* name : {"PLAYER", "BORA", "CIRRUS"}) boats.push_back(AddBoat(name));
  }
  void TearDown() override {
    menus.Reset();
    HudFixture::TearDown();
  }

  // The championship of these races, of `rounds` rounds of 3 laps against 4 computer boats,
  // counting for the hall of fame, its first round set up in the race session and loaded.
  CChampionnat& Championship(const std::vector<std::string>& races, int rounds) {
    CChampionnat& championship = *engine.championship;
    championship.SetGameType(CChampionnat::kHallOfFameGameType);
    championship.SetRaceList(races);
    championship.SetRounds(rounds);
    championship.SetLaps(3);
    championship.SetBoatCount(4);
    EXPECT_TRUE(championship.SetupRace(*session));
    session->Load();
    return championship;
  }
  // The engine's race session made again for the championship's next round, as a restart does, and
  // its race loaded (no archive reads anything here): a new course, the boats' records afresh.
  void NextRound() {
    MakeCourse();
    for (CBateau* boat : boats) Record(boat).Reset();
    session = NodRef<CPartie>::Adopt(new CPartie());
    session->SetClock(clock);
    engine.session = session.Get();
    ASSERT_TRUE(engine.championship->SetupRace(*session));
    session->Load();
  }
  // The race just sailed ends (the boats ranked in the order they were made) from the home page.
  bool EndRace() {
    menus->OpenMenu(menus->FindMenu("Accueil"), 8, true);
    return menus->RunMenuCommand(11, *menus->GetCurrentPage());
  }
  std::vector<std::string> Rows(const std::string& table) const {
    auto* array = static_cast<CMenuItemArray*>(menus->LookupItem(table));
    std::vector<std::string> rows;
    for (std::size_t row = 0; array != nullptr && row < array->GetRowCount(); ++row) rows.push_back(array->GetRowText(row));
    return rows;
  }
  std::vector<std::string> StackNames() const { return frontend_test::StackNames(*menus); }
  // What the next race's page shows: the site's and the round's labels, then the laps, the
  // opponents, the rounds and the name.
  std::vector<std::string> NextRacePage() {
    std::vector<std::string> shown;
    const CMenuMain* page = menus->FindMenu("MancheSuivante");
    for (const char* identifier : {"SITE", "MANCHE_SUIVANTE", "TOUR", "Opponents", "MANCHE", "NOM"}) {
      device.ClearRecord();
      page->FindItem(identifier)->Draw(device);
      shown.push_back(device.lists.empty() ? "" : StandingsGlyphText(*device.lists.back()));
    }
    return shown;
  }

  NodRef<CMenuManager> menus;
  std::vector<CBateau*> boats;
};

TEST_F(MenuStandingsTest, TheEndOfARaceShowsTheStandingsAndTheNextRace) {
  Championship({kAuckland, kCowes}, 2);
  ASSERT_TRUE(EndRace());
  EXPECT_EQ(engine.raceCalls, std::vector<std::string>{"RestartRace 1"}) << "the race unloaded, nothing loaded";
  EXPECT_EQ(StackNames(), std::vector<std::string>{"CLASSEMENT_GENERAL"}) << "the standings alone";
  EXPECT_EQ(Rows("CLASSEMENT_GENERAL"),
            (std::vector<std::string>{"Place|Skipper|Points|Races", "1|PLAYER|3|1", "2|BORA|1|1", "3|CIRRUS|0|1"}));
  EXPECT_TRUE(Rows("CLASSEMENT_FINAL").empty());
  EXPECT_EQ(NextRacePage(), (std::vector<std::string>{"HAURAKI", "ROUND2", "3", "4", "2", "PLAYER"}))
      << "the second round of the first race";

  // The second round ends the first race: the standings add up, the next race is the second one.
  NextRound();
  ASSERT_TRUE(EndRace());
  EXPECT_EQ(Rows("CLASSEMENT_GENERAL"),
            (std::vector<std::string>{"Place|Skipper|Points|Races", "1|PLAYER|6|2", "2|BORA|2|2", "3|CIRRUS|0|2"}));
  EXPECT_EQ(NextRacePage(), (std::vector<std::string>{"SOLENT", "ROUND1", "3", "4", "2", "PLAYER"}));
}

TEST_F(MenuStandingsTest, ContinuingAndTheNextRoundShowTheNextRace) {
  Championship({kAuckland, kCowes}, 2);
  ASSERT_TRUE(EndRace());
  const std::vector<std::string> next = NextRacePage();
  engine.championship->SetRaceList({kCowes});
  menus->CloseMenus();
  ASSERT_TRUE(menus->RunMenuCommand(13, *menus->FindMenu("Accueil"))) << "the automatic save read back";
  EXPECT_EQ(StackNames(), std::vector<std::string>{"MancheSuivante"});
  EXPECT_EQ(NextRacePage(), next) << "the saved championship, not the one changed since";
  EXPECT_EQ(engine.championship->GetRaceName(), kAuckland);

  menus->CloseMenus();
  engine.championship->SetFinished(true);
  ASSERT_TRUE(menus->RunMenuCommand(16, *menus->FindMenu("Accueil")));
  EXPECT_EQ(StackNames(), std::vector<std::string>{"MancheSuivante"});
  EXPECT_FALSE(engine.championship->IsFinished()) << "the championship goes on";
}

TEST_F(MenuStandingsTest, TheLastRaceShowsTheFinalStandingsAndTheHallOfFame) {
  Championship({kAuckland}, 1);
  ASSERT_TRUE(EndRace());
  EXPECT_TRUE(engine.championship->IsFinished());
  EXPECT_EQ(StackNames(), std::vector<std::string>{"CHAMPIONNAT_TERMINE"});
  const std::vector<std::string> standings{"Place|Skipper|Points|Races", "1|PLAYER|3|1", "2|BORA|1|1", "3|CIRRUS|0|1"};
  EXPECT_EQ(Rows("CLASSEMENT_FINAL"), standings);
  EXPECT_TRUE(Rows("CLASSEMENT_GENERAL").empty());

  ASSERT_TRUE(menus->RunMenuCommand(15, *menus->GetCurrentPage()));
  EXPECT_EQ(StackNames(), (std::vector<std::string>{"CLASSEMENT_PALMARES", "CHAMPIONNAT_TERMINE"}))
      << "over the final standings";
  EXPECT_EQ(Rows("CLASSEMENT_PALMARES"), standings) << "the championship went into the hall of fame";
}

}  // namespace
