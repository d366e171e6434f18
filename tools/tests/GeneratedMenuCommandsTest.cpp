// The game's menu commands with the engine started on the generated folder. After a quick race
// the end-of-race page offers one entry, "QUITTER", whose command closes the game: the main
// frame's closing flag is set and no frame runs any more. A network race joined from a host that
// names the site "AUCKLAND2" finds the generated "BaseAuckland2" and loads its race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CMainFrame.h"
#include "frontend/CMenuItemCmd.h"
#include "frontend/CMenuManager.h"
#include "frontend/detail/SessionWords.h"
#include "network/CDPlayQRNEngine.h"
#include "network/NetFunctions.h"
#include "platform/net/Endpoint.h"
#include "race/championship/CChampionnat.h"
#include "simulation/boat/CBateau.h"
#include "tests/support/LoopbackPeer.h"
#include "tools/tests/RunningEngineFixture.h"

namespace {

constexpr const char* kQuickRace = "BaseAuckland2\\Composite\\Auckland2.qrn";

class GeneratedMenuCommandsTest : public RunningEngineFixture {
 protected:
  GeneratedMenuCommandsTest() : RunningEngineFixture(320, 240) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RunningEngineFixture::SetUp());
    engine->SetWindowInactive(true);
    ASSERT_EQ(CBateau::GetBoatCount(), 0) << "no race yet";
    menus = engine->GetMenuManager();
    ASSERT_NE(menus, nullptr);
    home = menus->FindMenu("Accueil");
    ASSERT_NE(home, nullptr);
    menus->OpenMenu(home, CMenuManager::kKeepPositionCode, true);
  }
  // The items of the current page that a player can reach.
  std::vector<CMenuItem*> OfferedItems() const {
    std::vector<CMenuItem*> offered;
    for (const NodRef<CMenuItem>& item : menus->GetCurrentPage()->GetItems()) {
      if (item->IsVisible() && item->IsEnabled()) offered.push_back(item.Get());
    }
    return offered;
  }

  CMenuManager* menus = nullptr;
  CMenuMain* home = nullptr;
};

TEST_F(GeneratedMenuCommandsTest, AfterAQuickRaceTheEndPageOnlyOffersToQuitWhichClosesTheGame) {
  CMenuItem* quickRace = home->FindItem("QUICK_RACE");
  ASSERT_NE(quickRace, nullptr);
  quickRace->OnMouseDown(0.0f, 0.0f, 0.0f, 0.0f);
  quickRace->OnMouseUp(0.0f, 0.0f, 0.0f, 0.0f);
  ASSERT_GT(CBateau::GetBoatCount(), 0) << "the quick race loaded";
  EXPECT_EQ(menus->GetCurrentPage(), nullptr) << "the menus left for the race";

  // The race-message overlay shows the end-of-race page when the player finishes.
  menus->ShowEndGameMenu();
  ASSERT_EQ(menus->GetCurrentPage(), menus->FindMenu("MenuEndGame"));
  const std::vector<CMenuItem*> offered = OfferedItems();
  ASSERT_EQ(offered.size(), 1u) << "the title and the results are not entries";
  auto* quit = dynamic_cast<CMenuItemCmd*>(offered[0]);
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->GetIdentifier(), "QUITTER");
  EXPECT_EQ(quit->GetCommandCode(), 0);
  EXPECT_EQ(menus->GetCurrentPage()->GetFocusedItem(), quit) << "focused as the page opens";

  // The main frame handles the main window's events as the program's loop does.
  CMainFrame frame;
  frame.SetEngine(engine);
  quit->OnKeyDown(CMenuItem::kEnterKey, 0, "");
  quit->OnKey(CMenuItem::kEnterKey, 0, "");
  while (const std::optional<platform::WindowEvent> event = engine->GetMainWindow()->PollEvent()) {
    frame.HandleEvent(*event);
  }
  EXPECT_TRUE(frame.IsClosing());
  EXPECT_EQ(frame.RunFrame(), 0) << "the game ends";
  frame.SetEngine(nullptr);
}

TEST_F(GeneratedMenuCommandsTest, AJoinerFindsTheGeneratedSiteAndLoadsItsRace) {
  CDPlayQRNEngine* network = engine->GetNetworkEngine();
  ASSERT_NE(network, nullptr);
  engine->GetChampionship()->SetRaceList({kQuickRace});
  test_support::LoopbackPeerHost host(network->GetApplicationGuid(), 8,
                                      frontend::detail::PackSessionWords("AUCKLAND2", 0x13));
  ASSERT_TRUE(host.IsHosting());
  network->SetTransportSettings({host.Port(), platform::net::kLoopbackAddress});
  NetSelectProvider(network->GetSelectedProvider());

  EXPECT_TRUE(menus->RunMenuCommand(10, *home));
  EXPECT_EQ(network->GetSessionRole(), SessionRole::kClient);
  EXPECT_EQ(engine->GetSession()->GetCompositePath(), "BaseAUCKLAND2\\Composite\\AUCKLAND2.qrn");
  EXPECT_GT(CBateau::GetBoatCount(), 0) << "the site's race loaded from the generated folder";
  network->Close();
}

}  // namespace
