// The navigation items: links opening a page or going back, page lists rebuilding the stack, the
// linked stepper of a choice, command items run on Enter's release, and web items handing their
// address to the desktop's opener (a stub on PATH) or staying in the menus with a box.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>

#include "frontend/CMenuItemArray.h"
#include "frontend/CMenuItemCallList.h"
#include "frontend/CMenuItemCmd.h"
#include "frontend/CMenuItemEnum.h"
#include "frontend/CMenuItemHttp.h"
#include "frontend/CMenuItemLink.h"
#include "frontend/CMenuItemLinked.h"
#include "frontend/tests/ItemFixture.h"
#include "platform/fs/Fs.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StubOpener.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

namespace stdfs = std::filesystem;
namespace keys = input_test::keys;
using frontend_test::ItemFixture;

// "être" and "é" as the boxes show them (UTF-8).
constexpr const char* kPageLinkBox = "Dans le menu \"P\",\nle lien sur le menu \"X\" n'a pu \xC3\xAAtre r\xC3\xA9solu";

// The fixture's own page "P" holds the items under test, while "A" and "B" serve as targets.
class NavigationTest : public ItemFixture {
 protected:
  // Pages "A" and "B", each with one focusable item.
  void AddPages() {
    // Each page gets an item because an opened page focuses its first one, and the tests check
    // that focus index.
    a = Page("A");
    Add(new CMenuItem(a, "a1"));
    b = Page("B");
    Add(new CMenuItem(b, "b1"));
  }
  // One input step of the page P at the time given (ms).
  void Input(double ms) {
    // The time is set before the poll that reads it, and the page handles input only after the
    // poll. This goes straight to the page, without the manager's frame.
    input.source.SetTime(ms);
    input.Poll();
    page->HandleInput();
  }
  // How many times menu command 7 ran: it lists the sessions of the item "NET_SESSION" again.
  std::size_t Commands() const { return static_cast<std::size_t>(std::count(log.begin(), log.end(), "NET_SESSION.RefreshList")); }

  // Both stay null until a test calls AddPages().
  CMenuMain* a = nullptr;
  CMenuMain* b = nullptr;
};

TEST_F(NavigationTest, ALinkOpensItsPageUnderItsPositionCodeOrGoesBack) {
  AddPages();
  auto* toB = Add(new CMenuItemLink(page, "toB", "B", "", 3));
  auto* keep = Add(new CMenuItemLink(page, "keep", "A", "", 8));
  auto* back = Add(new CMenuItemLink(page, "back", "", "", 8));
  // Links name their pages by text, so they are resolved once the whole tree stands; a click
  // before that would have no page to open.
  manager->ResolveMenuLinks();
  EXPECT_TRUE(engine.boxes.empty());
  // Opening with 5 sets a code that differs from both links' codes, so the 3 seen after the first
  // click can only come from the link.
  manager->OpenMenu(page, 5, true);
  sounds->ReleaseAllSounds();
  toB->OnMouseUp(0, 0, 0, 0);
  EXPECT_EQ(manager->GetCurrentPage(), b);
  EXPECT_EQ(manager->GetPositionCode(), 3);
  EXPECT_EQ(b->GetFocusIndex(), 0) << "focused on its first item";
  EXPECT_EQ(Played(), std::vector<std::string>{SoundFile("CLIC").string()});
  keep->OnMouseUp(0, 0, 0, 0);
  EXPECT_EQ(manager->GetCurrentPage(), a);
  EXPECT_EQ(manager->GetPositionCode(), 3) << "code 8 keeps the manager's";
  // The stack is now P, B, A. Going back drops A, which leaves B on top and a depth of 2. The link
  // sits on P, yet it acts on the manager's current page.
  back->OnKey(keys::kReturn, 0, "");
  EXPECT_EQ(manager->GetCurrentPage(), b) << "Enter's release goes back one page";
  EXPECT_EQ(manager->GetStackDepth(), 2u);
}

TEST_F(NavigationTest, ALinkToAPageTheTreeLacksShowsABoxAndGoesBack) {
  AddPages();
  // No page "X" exists. The box appears while links are resolved, not on the click.
  auto* lost = Add(new CMenuItemLink(page, "lost", "X", "", 8));
  manager->ResolveMenuLinks();
  ASSERT_EQ(engine.boxes.size(), 1u);
  EXPECT_EQ(engine.boxes[0].first, "Menu");
  EXPECT_EQ(engine.boxes[0].second, kPageLinkBox);
  // A is opened below P so that going back has somewhere to land.
  manager->OpenMenu(a, 8, true);
  manager->OpenMenu(page, 8, true);
  lost->OnMouseUp(0, 0, 0, 0);
  EXPECT_EQ(manager->GetCurrentPage(), a);
}

TEST_F(NavigationTest, APageListRebuildsTheStackWithItsLastPageOnTopAndFocused) {
  AddPages();
  auto* both = Add(new CMenuItemCallList(page, "both", "A|B", ""));
  // The blanks around the separator do not belong to the names: both resolve to "A" without a box.
  auto* twice = Add(new CMenuItemCallList(page, "twice", "A | A", ""));
  manager->ResolveMenuLinks();
  EXPECT_TRUE(engine.boxes.empty());
  manager->OpenMenu(page, 2, true);
  both->OnKey(keys::kReturn, 0, "");
  // The list replaces the stack and does not add to it: P is gone, so the depth is 2 and not 3.
  // Index 0 is the top, hence B, the last name.
  ASSERT_EQ(manager->GetStackDepth(), 2u);
  EXPECT_EQ(manager->GetStackPage(0), b);
  EXPECT_EQ(manager->GetStackPage(1), a);
  EXPECT_EQ(manager->GetCurrentPage(), b);
  EXPECT_EQ(b->GetFocusIndex(), 0);
  EXPECT_EQ(a->GetFocusIndex(), CMenuMain::kNoFocus) << "only the last page is focused";
  EXPECT_EQ(manager->GetPositionCode(), 2);
  // P is no longer on the stack, but its item still works through the manager. A page named twice
  // is stacked twice.
  twice->OnMouseUp(0, 0, 0, 0);
  ASSERT_EQ(manager->GetStackDepth(), 2u);
  EXPECT_EQ(manager->GetStackPage(0), a);
  EXPECT_EQ(manager->GetStackPage(1), a);
}

TEST_F(NavigationTest, APageListStopsAtANameTheTreeLacks) {
  AddPages();
  // "A" is opened, "X" ends the walk, and "B" is never reached although it exists. That leaves a
  // stack of one page.
  auto* broken = Add(new CMenuItemCallList(page, "broken", "A|X|B", ""));
  manager->ResolveMenuLinks();
  ASSERT_EQ(engine.boxes.size(), 1u);
  EXPECT_EQ(engine.boxes[0].second, kPageLinkBox);
  broken->OnMouseUp(0, 0, 0, 0);
  ASSERT_EQ(manager->GetStackDepth(), 1u);
  EXPECT_EQ(manager->GetCurrentPage(), a);
}

TEST_F(NavigationTest, ALinkedStepperSelectsItsChoicesNextValueWrappingToTheFirst) {
  auto* choice = Add(new CMenuItemEnum(page, "CHOICE", "a|b|c", "", false));
  auto* stepper = Add(new CMenuItemLinked(page, "step", "CHOICE", ""));
  // This item exists under the linked name but is no choice, so the link must fail just like one
  // to a missing name.
  Add(new CMenuItemArray(page, "TABLE", ""));
  auto* wrongKind = Add(new CMenuItemLinked(page, "table", "TABLE", ""));
  auto* missing = Add(new CMenuItemLinked(page, "missing", "NOPE", ""));
  manager->ResolveMenuLinks();
  ASSERT_EQ(engine.boxes.size(), 2u);
  // The boxes come in the order in which the steppers were added to the page.
  EXPECT_EQ(engine.boxes[0].second,
            "Dans le menu \"P\",\nle lien sur l'item \"TABLE\" n'a pu \xC3\xAAtre r\xC3\xA9solu");
  EXPECT_EQ(engine.boxes[1].second,
            "Dans le menu \"P\",\nle lien sur l'item \"NOPE\" n'a pu \xC3\xAAtre r\xC3\xA9solu");
  // Starting from index 0, three clicks on three values give 1, 2 and then 0 again.
  for (const int expected : {1, 2, 0}) {
    stepper->OnMouseUp(0, 0, 0, 0);
    EXPECT_EQ(choice->GetIndex(), expected);
  }
  // A stepper whose link failed ignores clicks and leaves the other choice alone.
  wrongKind->OnMouseUp(0, 0, 0, 0);
  missing->OnMouseUp(0, 0, 0, 0);
  EXPECT_EQ(choice->GetIndex(), 0);
  device.ClearRecord();
  stepper->Draw(device);
  EXPECT_TRUE(device.lists.empty()) << "an invisible hot area";
  EXPECT_TRUE(stepper->HitTest(0.2f, 0.12f)) << "its sprite still gives its hit rectangle";
}

TEST_F(NavigationTest, EnterPressesACommandItemAndItsReleaseRunsTheCommandOnce) {
  auto* command = Add(new CMenuItemCmd(page, "go", 7, ""));
  auto* stop = Add(new CMenuItemCmd(page, "stop", 4, ""));
  // Command 7 shows itself only by refreshing this item, so without it the count in the log would
  // stay 0.
  Item(page, "NET_SESSION");
  manager->OpenMenu(page, 8, true);
  // Without a delay the page takes input from time 0, when the first key press below arrives.
  page->SetOpenDelay(0);
  ASSERT_EQ(page->GetFocusedItem(), command);
  // Cleared after the page is open, so only refreshes caused by the command are counted.
  log.clear();
  sounds->ReleaseAllSounds();
  input.source.Press(keys::kReturn);
  Input(0);
  EXPECT_EQ(command->GetState(), CMenuItem::kPressed);
  EXPECT_EQ(Played(), std::vector<std::string>{SoundFile("Pressed").string()});
  EXPECT_EQ(Commands(), 0u) << "nothing runs on the press";
  input.source.Release(keys::kReturn);
  // The release runs the command, and because it succeeds the item returns from pressed to
  // focused.
  Input(10);
  EXPECT_EQ(Commands(), 1u);
  EXPECT_EQ(command->GetState(), CMenuItem::kFocused);
  // The item is only focused now, and a release runs the command only from the pressed state. This
  // keeps one press from running it twice.
  command->OnKey(keys::kReturn, 0, "");
  EXPECT_EQ(Commands(), 1u) << "a release without a press runs nothing";
  // The mouse takes the same two steps, press and then release. Command 4 reports false, so the
  // item is not set back to focused.
  stop->OnMouseDown(0, 0, 0, 0);
  stop->OnMouseUp(0, 0, 0, 0);
  EXPECT_EQ(manager->GetCurrentPage(), nullptr) << "command 4 closed the pages";
  EXPECT_EQ(stop->GetState(), CMenuItem::kPressed) << "a command that says false leaves it pressed";
}

class WebItemTest : public NavigationTest {
 protected:
  void Activate(CMenuItemHttp& item) {
    // The press comes first because the item has to be in the pressed state when the release
    // arrives.
    item.OnMouseDown(0, 0, 0, 0);
    EXPECT_EQ(item.GetState(), CMenuItem::kPressed);
    item.OnMouseUp(0, 0, 0, 0);
  }

  test_support::TempFolder bin;
};

TEST_F(WebItemTest, TheAddressGoesToTheOpenerAndTheGameIsAskedToClose) {
  ASSERT_TRUE(test_support::WriteStubOpener(bin.Path()));
  // PATH is replaced, not extended, so the stub is the only opener that can be found and no real
  // browser starts.
  test_support::ScopedEnv path("PATH", bin.Path().c_str());
  auto* web = Add(new CMenuItemHttp(page, "web", "example.org/quarnel?lang=fr", ""));
  Activate(*web);
  EXPECT_EQ(engine.closeRequests, 1);
  EXPECT_EQ(web->GetState(), CMenuItem::kFocused);
  EXPECT_TRUE(engine.boxes.empty());
  // The opener runs as a process of its own, so its argument may turn up only after the click has
  // returned.
  ASSERT_TRUE(test_support::WaitUntil([&] { return test_support::StubOpenerArgument(bin.Path()).has_value(); }));
  EXPECT_EQ(test_support::StubOpenerArgument(bin.Path()), "http://example.org/quarnel?lang=fr");
}

TEST_F(WebItemTest, WhenNothingCanBeOpenedTheMenusStayAndABoxSaysSo) {
  struct Case {
    const char* name;
    bool opener;
    const char* address;
  };
  // Each row has one reason to fail: the first has a good address but no opener, the other two
  // have an opener but an address that cannot be used.
  for (const Case& c : {Case{"no opener on PATH", false, "example.org"}, Case{"an empty address", true, ""},
                        Case{"a blank in the address", true, "example.org/a b"}}) {
    SCOPED_TRACE(c.name);
    // A new folder for each row keeps the stub of one row out of the next.
    test_support::TempFolder folder;
    if (c.opener) ASSERT_TRUE(test_support::WriteStubOpener(folder.Path()));
    test_support::ScopedEnv path("PATH", folder.Path().c_str());
    // The boxes are counted per row. The close requests are not reset, so the 0 below covers the
    // rows before as well.
    engine.boxes.clear();
    auto* web = Add(new CMenuItemHttp(page, "web", c.address, ""));
    Activate(*web);
    EXPECT_EQ(engine.closeRequests, 0);
    ASSERT_EQ(engine.boxes.size(), 1u);
    EXPECT_EQ(engine.boxes[0].first, "Menu");
    EXPECT_EQ(engine.boxes[0].second, "Adresse \"http://" + std::string(c.address) + "\" non ouverte");
    // The stub leaves this file when it runs, so its absence shows that a bad address is refused
    // before the opener starts.
    EXPECT_FALSE(stdfs::exists(folder / "opened"));
  }
}

}  // namespace
