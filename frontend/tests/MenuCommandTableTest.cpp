// The menu commands that need neither a network session nor a race's results: each run on the
// same menus (the home page under a configuration page), with what it must leave behind: its
// answer, the engine's race hooks it called, the pages then open, the items it asked to reset or
// refill, and the championship and its save folder as they were unless the command changes them.
// The championship's load and save commands read their names from text-entry items that the game
// has not: they do nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frontend/CMenuManager.h"
#include "frontend/tests/MenuFixture.h"
#include "frontend/tests/MenuStackNames.h"
#include "race/CPartie.h"
#include "race/championship/CChampionnat.h"

namespace {

namespace stdfs = std::filesystem;

class MenuCommandTableTest : public frontend_test::MenuFixture {
 protected:
  // What a command finds: a championship of one race, the race session, and the pages "Accueil"
  // and "Config" open (the configuration page on top) with the error and next-race pages built.
  void Fresh(bool nextRacePage = true) {
    NewManager();
    log.clear();
    engine.raceCalls.clear();
    engine.boxes.clear();
    engine.championship = NodRef<CChampionnat>::Adopt(new CChampionnat(SaveFolder()));
    engine.championship->SetRaceList({"BaseAuckland2\\Composite\\Auckland2.qrn"});
    engine.hasChampionship = true;
    engine.session = session.Get();
    stdfs::remove_all(SaveFolder());
    home = Page("Accueil");
    config = Page("Config");
    Item(config, "NET_SESSION");
    Item(config, "NET_PLAYER");
    Item(config, "MUSIC")->SetSaved(true);
    Item(config, "LABEL");
    Page("ERREUR_LOAD");
    if (nextRacePage) Page("MancheSuivante");
    manager->OpenMenu(home, 8, true);
    manager->OpenMenu(config, 8, true);
    log.clear();
  }
  stdfs::path SaveFolder() const { return engine.Base() / "Save"; }
  std::vector<std::string> StackNames() const { return frontend_test::StackNames(*manager); }
  // The resets and list refills the items were asked for.
  std::vector<std::string> ItemRequests() const {
    std::vector<std::string> kept;
    for (const std::string& entry : log) {
      if (entry.ends_with(".Reset") || entry.ends_with(".RefreshList")) kept.push_back(entry);
    }
    return kept;
  }
  std::vector<std::string> SavedFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (stdfs::directory_iterator at(SaveFolder(), ec), end; !ec && at != end; at.increment(ec)) {
      names.push_back(at->path().filename().string());
    }
    return names;
  }

  NodRef<CPartie> session = NodRef<CPartie>::Adopt(new CPartie());
  CMenuMain* home = nullptr;
  CMenuMain* config = nullptr;
};

using Stack = std::vector<std::string>;

TEST_F(MenuCommandTableTest, EachCommandDoesItsPartAndNothingElse) {
  const Stack open{"Config", "Accueil"};
  struct Case {
    const char* what;
    int code;
    // Changes what the command finds; nothing when unset.
    std::function<void()> prepare;
    bool issuedFromHome;
    bool result;
    std::vector<std::string> raceCalls;
    Stack stack;
    std::vector<std::string> itemRequests;
    // What the championship must be afterwards; unset: byte for byte as it was.
    std::function<void(const CChampionnat&)> championshipAfter;
  };
  const auto withoutChampionship = [this] { engine.hasChampionship = false; };
  const auto withoutSession = [this] { engine.session = nullptr; };
  // An item of another kind than a text entry under the save name's identifier.
  const auto saveNameTable = [this] {
    Item(config, "EDIT_SAVE", {}, CMenuItem::kKindArray);
  };
  const auto loadNameTable = [this] {
    Item(config, "EDIT_LOAD", {}, CMenuItem::kKindArray);
  };
  const auto finished = [this] { engine.championship->SetFinished(true); };
  const auto sailedBefore = [this] {
    engine.championship->SetBoatCount(3);
    engine.championship->SetFinished(true);
  };
  const auto withoutNextRacePage = [this] { Fresh(false); };
  const auto rearmed = [](const CChampionnat& championship) {
    EXPECT_EQ(championship.GetBoatCount(), 0);
    EXPECT_FALSE(championship.IsFinished());
  };
  const auto startedAgain = [](const CChampionnat& championship) { EXPECT_FALSE(championship.IsFinished()); };
  const Case cases[] = {
      {"restart: the menus close and the race loads again", 3, {}, false, false, {"RestartRace 0", "LoadRace"}, {}, {}, {}},
      {"reset: only the page's saved items", 6, {}, false, true, {}, open, {"MUSIC.Reset"}, {}},
      {"the sessions' list", 7, {}, false, true, {}, open, {"NET_SESSION.RefreshList"}, {}},
      {"the players' list", 8, {}, false, true, {}, open, {"NET_PLAYER.RefreshList"}, {}},
      {"the players' list on a page without it", 8, {}, true, true, {}, open, {}, {}},
      {"hosting without a network engine leaves the menus but loads nothing", 9, sailedBefore, false, true,
       {"StartChampionship"}, {}, {}, rearmed},
      {"joining without a network engine", 10, {}, false, false, {}, open, {}, {}},
      {"the end of a race without a championship", 11, withoutChampionship, false, false, {}, open, {}, {}},
      {"the end of a race without its session", 11, withoutSession, false, false, {}, open, {}, {}},
      {"the end of a race without a standings table", 11, {}, false, false, {"RestartRace 1"}, open, {}, {}},
      {"loading a save: no name to read", 12, {}, false, true, {}, open, {}, {}},
      {"loading a save: an item of another kind", 12, loadNameTable, false, true, {}, open, {}, {}},
      {"loading a save without a championship", 12, withoutChampionship, false, false, {}, open, {}, {}},
      {"continuing without a last save", 13, {}, false, true, {}, {"ERREUR_LOAD", "Config", "Accueil"}, {}, {}},
      {"continuing without a championship", 13, withoutChampionship, false, false, {}, open, {}, {}},
      {"saving: no name to read", 14, {}, false, false, {}, open, {}, {}},
      {"saving: an item of another kind", 14, saveNameTable, false, true, {}, open, {}, {}},
      {"the hall of fame without its file", 15, {}, false, false, {}, open, {}, {}},
      {"the hall of fame without a championship", 15, withoutChampionship, false, false, {}, open, {}, {}},
      {"the next round", 16, finished, false, true, {}, {"MancheSuivante", "Config", "Accueil"}, {}, startedAgain},
      {"the next round without its page", 16, withoutNextRacePage, false, true, {}, open, {}, {}},
      {"the next round without a championship", 16, withoutChampionship, false, false, {}, open, {}, {}},
      {"saving over: no name to read", 17, {}, false, false, {}, open, {}, {}},
      {"saving over: an item of another kind", 17, saveNameTable, false, true, {}, open, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + ": " + c.what);
    Fresh();
    if (c.prepare) c.prepare();
    const std::vector<std::uint8_t> before = engine.championship->Serialize();
    EXPECT_EQ(manager->RunMenuCommand(c.code, c.issuedFromHome ? *home : *config), c.result);
    EXPECT_EQ(engine.raceCalls, c.raceCalls);
    EXPECT_EQ(StackNames(), c.stack);
    EXPECT_EQ(ItemRequests(), c.itemRequests);
    if (c.championshipAfter) {
      c.championshipAfter(*engine.championship);
    } else {
      EXPECT_EQ(engine.championship->Serialize(), before);
    }
    EXPECT_TRUE(engine.boxes.empty());
    EXPECT_TRUE(SavedFiles().empty()) << "nothing saved";
    EXPECT_EQ(engine.closeRequests, 0);
  }
}

}  // namespace
