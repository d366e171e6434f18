// The menu commands: the quick race leaves the menus for its race and keeps the pages for its end,
// going back restores them, hosting takes the place of starting under the network code, and
// unknown codes do nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/CMenuManager.h"
#include "frontend/tests/MenuFixture.h"
#include "race/championship/CChampionnat.h"

namespace {

class MenuCommandsTest : public frontend_test::MenuFixture {
 protected:
  // The opening order matters: "Config" is opened last and so lies on top, which the stack
  // comparisons below rely on.
  MenuCommandsTest() {
    home = Page("Accueil");
    Item(home, "QUICK_RACE");
    config = Page("Config");
    manager->OpenMenu(home, 8, true);
    manager->OpenMenu(config, 8, true);
  }
  // Depth 0 is the top of the stack, so the names come out in the reverse of the opening order:
  // "Config", then "Accueil".
  std::vector<std::string> StackNames() const {
    std::vector<std::string> names;
    for (std::size_t depth = 0; depth < manager->GetStackDepth(); ++depth) {
      names.push_back(manager->GetStackPage(depth)->GetName());
    }
    return names;
  }

  CMenuMain* home = nullptr;
  CMenuMain* config = nullptr;
};

// Command 2 answers false even though it succeeds, so the effects are checked through the
// championship, the recorded engine calls and the stacks. Command 5 then asks for a restart and
// puts the saved pages back in their old order.
TEST_F(MenuCommandsTest, TheQuickRaceLoadsItsSiteAndGoingBackRestoresThePages) {
  EXPECT_FALSE(manager->RunMenuCommand(2, *home));
  const CChampionnat& championship = *engine.championship;
  ASSERT_EQ(championship.GetRaceCount(), 1);
  EXPECT_EQ(championship.GetBoatFlags(), 0x13);
  EXPECT_EQ(championship.GetBoatCount(), 0);
  EXPECT_FALSE(championship.IsFinished());
  EXPECT_EQ(manager->GetPositionCode(), 0) << "a single race";
  EXPECT_EQ(engine.raceCalls, (std::vector<std::string>{"StartChampionship", "LoadRace"}));
  EXPECT_EQ(manager->GetCurrentPage(), nullptr) << "the menus closed for the race";
  // An assertion that ends the test, because the next check indexes the saved stack.
  ASSERT_EQ(manager->GetSavedStack().size(), 2u);
  EXPECT_EQ(manager->GetSavedStack()[0].Get(), config) << "top first";
  EXPECT_FALSE(manager->RunMenuCommand(5, *home));
  EXPECT_EQ(engine.raceCalls.back(), "RestartRace 0");
  EXPECT_EQ(StackNames(), (std::vector<std::string>{"Config", "Accueil"}));
  EXPECT_EQ(manager->GetCurrentPage(), config);
}

// Runs the quick race twice, the second time with a championship that does not start.
TEST_F(MenuCommandsTest, TheQuickRaceListsItsComposite) {
  manager->RunMenuCommand(2, *home);
  engine.championship->SetRaceList({});
  // The first run closed the menus; without this the last check would find no current page
  // whatever the second run did.
  manager->RestoreMenuStack(manager->GetSavedStack());
  engine.raceCalls.clear();
  engine.championshipStarts = false;
  EXPECT_FALSE(manager->RunMenuCommand(2, *home));
  EXPECT_EQ(engine.raceCalls, std::vector<std::string>{"StartChampionship"}) << "an ended championship loads nothing";
  EXPECT_EQ(manager->GetCurrentPage(), config) << "the pages stay";
}

// Command 1 depends on the position code: under 5 it hosts and answers true, under 3 it starts a
// race and answers false.
TEST_F(MenuCommandsTest, StartingUnderTheNetworkCodeHostsAndUnknownCodesDoNothing) {
  manager->SetPositionCode(5);
  // A count other than zero, so that the 0 expected below proves the hosting path resets it.
  engine.championship->SetBoatCount(3);
  EXPECT_TRUE(manager->RunMenuCommand(1, *config)) << "hosting says true";
  EXPECT_EQ(engine.raceCalls, std::vector<std::string>{"StartChampionship"})
      << "the host's path: no session opens without a network engine, so no race loads";
  EXPECT_EQ(engine.championship->GetBoatCount(), 0);
  // Hosting emptied the stack as well; with the pages back, the comparison below can notice an
  // unknown code that closes or opens one.
  manager->RestoreMenuStack(manager->GetSavedStack());
  engine.raceCalls.clear();
  const std::vector<std::string> before = StackNames();
  for (int code : {18, 99, -1}) EXPECT_TRUE(manager->RunMenuCommand(code, *config)) << code;
  EXPECT_TRUE(engine.raceCalls.empty());
  EXPECT_EQ(StackNames(), before);
  manager->SetPositionCode(3);
  EXPECT_FALSE(manager->RunMenuCommand(1, *config));
  EXPECT_EQ(engine.raceCalls, (std::vector<std::string>{"StartChampionship", "LoadRace"})) << "a race, not a host";
  // Only this bit is tested; the mask leaves the other flags open.
  EXPECT_EQ(engine.championship->GetBoatFlags() & 0x20, 0x20);
}

// The fake engine just counts the request, so the test goes on and can read it.
TEST_F(MenuCommandsTest, QuittingAsksTheWindowToClose) {
  EXPECT_FALSE(manager->RunMenuCommand(0, *home));
  EXPECT_EQ(engine.closeRequests, 1);
}

}  // namespace
