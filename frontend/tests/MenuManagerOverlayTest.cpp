// The menu manager as the engine's overlay: its frame calls, the help page opened and closed, the
// menus shown or not, and an item asked to show its source's value again.
#include "frontend/MenuManagerOverlay.h"

#include <gtest/gtest.h>

#include "frontend/tests/MenuFixture.h"

namespace {

using frontend_test::MenuFixture;

// Wraps an overlay round the fixture's manager, calls the overlay and reads the effect back from
// the manager, the device and the log. The tree has a home page and a help page whose two items
// share one identifier, so an item can be asked for by occurrence. Build comes first wherever a
// test needs open pages; the shown flag needs none.
class MenuManagerOverlayTest : public MenuFixture {
 protected:
  void SetUp() override {
    tree.build = [this](CMenuManager&) {
      Item(Page("Accueil"), "home");
      CMenuMain* help = Page("F1Menu");
      Item(help, "BEST");
      Item(help, "BEST");
      return true;
    };
  }
  NodRef<MenuManagerOverlay> overlay = NodRef<MenuManagerOverlay>::Adopt(new MenuManagerOverlay(*manager));
};

TEST_F(MenuManagerOverlayTest, TheHelpPageOpensOverTheMenusAndClosesThemAll) {
  overlay->Build();
  EXPECT_TRUE(overlay->IsMenuOpen());
  EXPECT_FALSE(overlay->IsF1MenuShown());
  overlay->OpenF1Menu();
  EXPECT_TRUE(overlay->IsF1MenuShown());
  // The depth of two is the home page opened by Build with the help page over it. Closing the help
  // page then empties the whole stack.
  EXPECT_EQ(manager->GetStackDepth(), 2u);
  overlay->CloseF1Menu();
  EXPECT_FALSE(overlay->IsMenuOpen());
  EXPECT_FALSE(overlay->IsF1MenuShown());
}

TEST_F(MenuManagerOverlayTest, TheFrameReachesTheManager) {
  overlay->Build();
  overlay->Update();
  EXPECT_FALSE(manager->IsStartingUp());
  overlay->Render(device);
  EXPECT_EQ(device.lists.back(), &manager->GetQuads()) << "the pointer drawn";
  overlay->CloseMenus();
  EXPECT_EQ(manager->GetCurrentPage(), nullptr);
}

TEST_F(MenuManagerOverlayTest, MenusNotShownApplyNoValue) {
  overlay->SetShown(false);
  EXPECT_FALSE(manager->GetApplyFlag());
  overlay->SetShown(true);
  EXPECT_TRUE(manager->GetApplyFlag());
}

TEST_F(MenuManagerOverlayTest, AnItemIsRefreshedByPageIdentifierAndOccurrence) {
  overlay->Build();
  log.clear();
  // Occurrences count from one: 2 is the second "BEST", 3 is past the last one, and "Entrainement"
  // is no page of this tree.
  overlay->RefreshItem("F1Menu", "BEST", 2);
  overlay->RefreshItem("F1Menu", "BEST", 3);
  overlay->RefreshItem("Entrainement", "BEST", 1);
  EXPECT_EQ(log, (std::vector<std::string>{"BEST.RefreshFromSource"})) << "the second, the only one found";
}

}  // namespace
