// The menu manager as the engine and its commands reach it: the help page opened and closed, and
// an item asked to show its source's value again.
#include "frontend/CMenuManager.h"

#include <gtest/gtest.h>

#include "frontend/tests/MenuFixture.h"

namespace {

using frontend_test::MenuFixture;

class MenuManagerHelpTest : public MenuFixture {
 protected:
  void SetUp() override {
    manager->build = [this](CMenuManager&) {
      Item(Page("Accueil"), "home");
      CMenuMain* help = Page("F1Menu");
      Item(help, "BEST");
      Item(help, "BEST");
      return true;
    };
  }
};

TEST_F(MenuManagerHelpTest, TheHelpPageOpensOverTheMenusAndClosesThemAll) {
  manager->Build();
  EXPECT_TRUE(IsMenuOpen());
  EXPECT_FALSE(manager->IsHelpMenuShown());
  manager->OpenHelpMenu();
  EXPECT_TRUE(manager->IsHelpMenuShown());
  EXPECT_EQ(manager->GetStackDepth(), 2u);
  manager->CloseMenus();
  EXPECT_FALSE(IsMenuOpen());
  EXPECT_FALSE(manager->IsHelpMenuShown());
}

TEST_F(MenuManagerHelpTest, AnItemIsRefreshedByPageIdentifierAndOccurrence) {
  manager->Build();
  log.clear();
  manager->RefreshItem("F1Menu", "BEST", 2);
  manager->RefreshItem("F1Menu", "BEST", 3);
  manager->RefreshItem("Entrainement", "BEST", 1);
  EXPECT_EQ(log, (std::vector<std::string>{"BEST.RefreshFromSource"})) << "the second, the only one found";
}

}  // namespace
