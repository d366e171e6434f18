// The end-of-race ranking on the game's own menu tree: the race-message overlay opens nothing when
// another boat finishes first, and the player's finish opens the tree's "MenuEndGame" with its
// results table holding the header and a row per boat, in the language's words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/nod/NodRef.h"
#include "frontend/CContextInfo.h"
#include "frontend/CMenuItemArray.h"
#include "frontend/CMenuMain.h"
#include "frontend/MenuTree.h"
#include "race/CPartie.h"
#include "race/rules/CISAFDataCache.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CParcours.h"
#include "tools/tests/GeneratedMenuTreeFixture.h"

namespace {

// The generated base's link that also gives the race session.
class SessionLink : public generated_menu::FolderLink {
 public:
  using FolderLink::FolderLink;
  CPartie* GetSession() override { return session; }
  CPartie* session = nullptr;
};

class GeneratedEndGameRankingTest : public GeneratedMenuTreeFixture {
 protected:
  void SetUp() override {
    GeneratedMenuTreeFixture::SetUp();
    sessionLink.session = session.Get();
    course->SetActive(true);
    for (const char* name : {"PLAYER", "ALIZE", "BORA"}) {
      auto* boat = new CBateau();
      boats.push_back(NodRef<CBateau>::Adopt(boat));
      boat->SetName(name);
      boat->SetDisplayName(name);
      boat->RegisterBoat();
      rules->AddBoatCache(boat);
    }
    session->SetPlayerBoat(boats[0].Get());
  }
  void TearDown() override {
    // The menus go while their link is there.
    GeneratedMenuTreeFixture::TearDown();
    session->SetPlayerBoat(nullptr);
    rules.Reset();
    boats.clear();
    CBateau::ClearBoats();
  }
  // One frame: every record starts it, the boats given finish, then the overlay reads the race.
  void Frame(const std::vector<int>& finishers) {
    for (const NodRef<CBateau>& boat : boats) rules->FindBoatCache(boat.Get())->BeginFrame();
    for (const int index : finishers) {
      CISAFDataCache& record = *rules->FindBoatCache(boats[static_cast<std::size_t>(index)].Get());
      record.SetFinishState(CISAFDataCache::kFinished);
      record.RecordFinish();
    }
    overlay->Update();
  }
  bool EndGameOpen() const {
    return manager->GetCurrentPage() != nullptr && manager->GetCurrentPage() == manager->FindMenu("MenuEndGame");
  }

  SessionLink sessionLink{Base()};
  NodRef<CISAFRuleManager> rules = NodRef<CISAFRuleManager>::Adopt(new CISAFRuleManager());
  NodRef<CParcours> course = NodRef<CParcours>::Adopt(new CParcours());
  NodRef<CPartie> session = NodRef<CPartie>::Adopt(new CPartie());
  std::vector<NodRef<CBateau>> boats;
  NodRef<CContextInfo> overlay = NodRef<CContextInfo>::Adopt(new CContextInfo());
};

TEST_F(GeneratedEndGameRankingTest, ThePlayersFinishOpensTheEndPageWithARowPerBoat) {
  ASSERT_TRUE(Build());
  manager->CloseMenus();
  Frame({});
  Frame({1});
  Frame({2});
  Frame({});
  EXPECT_EQ(manager->GetCurrentPage(), nullptr) << "the computer's finishes open no page while the player sails";

  Frame({0});
  ASSERT_TRUE(EndGameOpen());
  auto* table = dynamic_cast<CMenuItemArray*>(manager->GetResults());
  ASSERT_NE(table, nullptr) << "the tree's results table";
  EXPECT_EQ(table->GetPage(), manager->FindMenu("MenuEndGame"));
  ASSERT_EQ(table->GetRowCount(), 4u) << "the header and a row per boat";
  EXPECT_EQ(table->GetRowText(0), manager->ResolveMenuText("PLACE") + "|" + manager->ResolveMenuText("SKIPPER") + "|" +
                                      manager->ResolveMenuText("TEMPS") + "|" + manager->ResolveMenuText("POINTS"));
  EXPECT_NE(manager->ResolveMenuText("PLACE"), "PLACE") << "the header in the language's words";
  const std::vector<std::string> names{"ALIZE", "BORA", "PLAYER"};
  const std::vector<int> points{3, 1, 0};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& row = table->GetRowText(i + 1);
    EXPECT_EQ(row.substr(0, row.find('|', row.find('|') + 1)), std::to_string(i + 1) + "|" + names[i]);
    EXPECT_EQ(row.substr(row.rfind('|') + 1), std::to_string(points[i]));
  }
}

}  // namespace
