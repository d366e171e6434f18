// The home page of the game's menu tree on the generated content, entry by entry: the grey entries
// lead back to the home page, only the quick race starts a race (its site handed to the
// championship before the race starts and loads), and the web-site question opens the address
// kept under the game's key or, without one, stays in the menus with a box.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontend/CMenuItem.h"
#include "platform/registry/RegistryStore.h"
#include "race/championship/CChampionnat.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StubOpener.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"
#include "tools/tests/GeneratedMenuTreeFixture.h"

namespace generated_home_page {

namespace registry = platform::registry;

// The link over the generated base with a championship of its own, recording the races started
// and loaded with the race the championship holds at that moment, and the close requests.
class HomePageLink : public generated_menu::FolderLink {
 public:
  explicit HomePageLink(const std::filesystem::path& base)
      : FolderLink(base), championship(NodRef<CChampionnat>::Adopt(new CChampionnat(base / "Save"))) {}

  bool StartChampionship() override {
    raceCalls.push_back("StartChampionship " + championship->GetRaceName());
    return true;
  }
  bool LoadRace() override {
    raceCalls.push_back("LoadRace " + championship->GetRaceName());
    return true;
  }
  CChampionnat* GetChampionship() override { return championship.Get(); }
  void RequestClose() override { ++closeRequests; }

  NodRef<CChampionnat> championship;
  std::vector<std::string> raceCalls;
  int closeRequests = 0;
};

class GeneratedHomePageTest : public GeneratedMenuTreeFixture {
 protected:
  // The tree built and its home page open.
  CMenuMain& OpenHome() {
    EXPECT_TRUE(Build());
    manager->Update();
    EXPECT_NE(manager->GetCurrentPage(), nullptr);
    EXPECT_EQ(manager->GetCurrentPage()->GetName(), "Accueil");
    return *manager->GetCurrentPage();
  }
  // The item pressed and released with Enter, as its page hands it the keys when it has the focus.
  static void Activate(CMenuItem& item) {
    item.OnKeyDown(CMenuItem::kEnterKey, 0, "");
    item.OnKey(CMenuItem::kEnterKey, 0, "");
  }
  std::vector<std::string> StackNames() const {
    std::vector<std::string> names;
    for (std::size_t depth = 0; depth < manager->GetStackDepth(); ++depth) {
      names.push_back(manager->GetStackPage(depth)->GetName());
    }
    return names;
  }
  // "WebSite" under the game's key: a text, or none.
  void SetWebSite(const std::optional<std::string>& address) {
    registry::RegistryStore store;
    if (address) {
      ASSERT_EQ(store.SetValue(registry::Root::Machine, CMenuManager::kLanguageKey, "WebSite",
                               registry::Value::String(*address)),
                registry::Status::Ok);
    } else {
      (void)store.DeleteValue(registry::Root::Machine, CMenuManager::kLanguageKey, "WebSite");
    }
  }

  HomePageLink homeLink{Base()};
};

TEST_F(GeneratedHomePageTest, TheGreyEntriesLeadHomeAndOnlyTheQuickRaceStartsARace) {
  const std::string quickRace = "BaseAuckland2\\Composite\\Auckland2.qrn";
  struct Case {
    const char* entry;
    std::vector<std::string> stack;  // top first; empty: the menus closed
    std::vector<std::string> raceCalls;
  };
  const std::vector<Case> cases{
      {"ENTRAINEMENT", {"Accueil", "Accueil"}, {}},
      {"QUICK_RACE", {}, {"StartChampionship " + quickRace, "LoadRace " + quickRace}},
      {"MONOJOUEUR", {"Accueil", "Accueil"}, {}},
      {"MULTI", {"Accueil", "Accueil"}, {}},
      {"ONLINE", {"Internet", "Accueil"}, {}},
      {"CONFIGURATION", {"Config", "Accueil"}, {}},
      {"CREDITS", {"Credits1", "Accueil"}, {}},
      {"QUITTER", {"Quitter", "Accueil"}, {}},
  };
  std::vector<std::string> entries;
  for (const auto& item : OpenHome().GetItems()) {
    if (!item->GetIdentifier().empty()) entries.push_back(item->GetIdentifier());
  }
  std::vector<std::string> expectedEntries;
  for (const Case& c : cases) expectedEntries.push_back(c.entry);
  EXPECT_EQ(entries, expectedEntries);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    CMenuItem* entry = OpenHome().FindItem(c.entry);
    ASSERT_NE(entry, nullptr);
    homeLink.raceCalls.clear();
    Activate(*entry);
    EXPECT_EQ(StackNames(), c.stack);
    EXPECT_EQ(homeLink.raceCalls, c.raceCalls);
    const bool grey = c.stack == std::vector<std::string>{"Accueil", "Accueil"};
    EXPECT_EQ(entry->GetHelpText() == "INFO_NOT_IN_THIS_VERSION", grey) << entry->GetHelpText();
    EXPECT_EQ(entry->GetStateLook(0).labelFont.GetColour()[0] == 150.0f, grey) << "drawn grey";
    if (!grey) continue;
    manager->BackMenu();
    EXPECT_EQ(StackNames(), std::vector<std::string>{"Accueil"}) << "one step back is the home page again";
  }
}

TEST_F(GeneratedHomePageTest, TheWebSiteQuestionOpensTheAddressKeptUnderTheGamesKey) {
  struct Case {
    const char* name;
    std::optional<std::string> webSite;
    bool opened;
  };
  const Case cases[] = {
      {"no value", std::nullopt, false},
      {"an empty value", "", false},
      {"an address", "quarnel.example.org/regatta", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWebSite(c.webSite);
    test_support::TempFolder bin;
    ASSERT_TRUE(test_support::WriteStubOpener(bin.Path()));
    test_support::ScopedEnv path("PATH", bin.Path().c_str());
    Activate(*OpenHome().FindItem("ONLINE"));
    ASSERT_EQ(manager->GetCurrentPage()->GetName(), "Internet");
    homeLink.boxes.clear();
    homeLink.closeRequests = 0;
    Activate(*manager->GetCurrentPage()->FindItem("OUI"));
    if (c.opened) {
      EXPECT_TRUE(homeLink.boxes.empty());
      ASSERT_EQ(homeLink.closeRequests, 1) << "nothing was handed to the opener";
      ASSERT_TRUE(test_support::WaitUntil([&] { return test_support::StubOpenerArgument(bin.Path()).has_value(); }));
      EXPECT_EQ(test_support::StubOpenerArgument(bin.Path()), "http://" + *c.webSite);
      continue;
    }
    EXPECT_EQ(homeLink.boxes, std::vector<std::string>{"Menu: Adresse \"http://\" non ouverte"});
    EXPECT_EQ(homeLink.closeRequests, 0);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Internet", "Accueil"})) << "the menus stay";
    EXPECT_FALSE(test_support::StubOpenerArgument(bin.Path()).has_value());
  }
}

}  // namespace generated_home_page
