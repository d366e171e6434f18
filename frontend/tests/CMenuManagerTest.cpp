// The menu manager: the build with its boxes, the page stack, the item identifiers, the start-up
// application of every value, the loading page and the in-race menu opened by the frame, and the
// drawing of the stack from its topmost full-screen page.
#include "frontend/CMenuManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/CButtonStyle.h"
#include "frontend/tests/MenuFixture.h"
#include "platform/fs/Fs.h"
#include "input/CInputCommand.h"
#include "race/CPartie.h"

namespace {

using frontend_test::MenuFixture;
using frontend_test::RecordingItem;
namespace keys = input_test::keys;

using MenuManagerTest = MenuFixture;

TEST_F(MenuManagerTest, TheOneManagerIsReachableWhileItLives) {
  EXPECT_EQ(CMenuManager::Get(), manager);
  EXPECT_FALSE(IsMenuOpen());
  EXPECT_EQ(manager->GetPositionCode(), 7);
  EXPECT_TRUE(manager->GetPointerFlag());
  EXPECT_TRUE(manager->GetApplyFlag());
  EXPECT_NE(GetCurrentButtonStyle(), nullptr) << "the default style is selected";
  EXPECT_FLOAT_EQ(manager->GetQuads().GetFactorX(), 799.99f) << "the whole screen";
}

// The build callback makes the pages while Build runs, so the order of the Page calls decides
// which page is opened: the loading page comes first here and becomes the current one. The end
// page's item carries the array kind, which GetResultsItem needs before it accepts the item as the
// results table.
TEST_F(MenuManagerTest, BuildOpensTheFirstPageFindsTheSpecialPagesAndAddsThePointer) {
  manager->build = [this](CMenuManager&) {
    CMenuMain* loading = Page("Chargement");
    Item(loading, "CHARGEMENT", {0.1f, 0.1f, 0.9f, 0.2f});
    CMenuMain* end = Page("MenuEndGame");
    Item(end, "CLASSEMENT", {}, CMenuItem::kKindArray);
    return true;
  };
  ASSERT_TRUE(manager->Build());
  EXPECT_EQ(manager->GetProfileName(), "NewProfile") << "no profile yet";
  EXPECT_EQ(manager->GetLanguageList(), "ANGLAIS");
  ASSERT_NE(manager->GetCurrentPage(), nullptr);
  EXPECT_EQ(manager->GetCurrentPage()->GetName(), "Chargement");
  EXPECT_TRUE(IsMenuOpen());
  // Runs a lookup by names through FindMenu and FindItem and compares it with the item the build
  // itself kept, so both paths have to reach the same object.
  EXPECT_EQ(GetResultsItem(), manager->FindMenu("MenuEndGame")->FindItem("CLASSEMENT"));
  // Texts applied and links resolved before the first page opened (and focused its item).
  EXPECT_EQ(Logged("CHARGEMENT"),
            (std::vector<std::string>{"CHARGEMENT.ApplyTexts", "CHARGEMENT.ResolveLink", "CHARGEMENT.RefreshList",
                                      "CHARGEMENT.State 1", "CHARGEMENT.Commit"}));
  // The manager's own quads hold the pointer alone. Its sprite rectangle, 0 0 15 23, includes both
  // ends, so it is 16 by 24 pixels, and dividing by the 800 by 600 screen gives the corner
  // expected below.
  ASSERT_EQ(manager->GetQuads().GetCount(), 1u);
  const CQuad2D& pointer = manager->GetQuads().GetQuads()[0];
  EXPECT_FLOAT_EQ(pointer.corners[2].x, 16.0f / 800.0f) << "the pointer at its natural size";
  EXPECT_FLOAT_EQ(pointer.corners[2].y, 24.0f / 600.0f);
}

// Page and item names match the results table exactly and only the kind differs, so a lookup by
// name alone would wrongly return this item. The build still succeeds: a missing results table is
// no fault.
TEST_F(MenuManagerTest, AResultsItemOfAnotherKindIsNotTheResultsTable) {
  manager->build = [this](CMenuManager&) {
    Item(Page("MenuEndGame"), "CLASSEMENT", {}, CMenuItem::kKindChoice);
    return true;
  };
  ASSERT_TRUE(manager->Build());
  EXPECT_EQ(GetResultsItem(), nullptr);
}

// Each case breaks one thing the build needs and names the start of the message expected in the
// box. A failing tree is the exception: it shows no box, and the page it had already opened must
// be gone from the stack afterwards.
TEST_F(MenuManagerTest, AFailedBuildSaysWhyAndLeavesNoPageOpen) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* box;  // null: none
  };
  const Case cases[] = {
      {"no language file", [this] { std::filesystem::remove_all(engine.Base() / "Menu"); },
       "Aucun langage trouve (Base\\Menu\\*.txt)"},
      {"no page", [] {}, "Aucun menu n'est definit dans le script"},
      {"the tree fails",
       [this] {
         // Opens a page before failing, so that the null-box branch below has something to check:
         // without the clean-up in Build the depth would be 1 and the current page would be
         // "half".
         manager->build = [this](CMenuManager& m) {
           m.OpenMenu(Page("half"), 8, true);
           return false;
         };
       },
       nullptr},
      {"no pointer sprite",
       [this] {
         // The side file stays readable but names another sprite, so the build gets past the pages
         // and fails only on the pointer.
         engine.WriteSideFile("maps_menus256", ".cuv", "other 0 0 1 1\r\n");
         manager->build = [this](CMenuManager&) { return Page("A") != nullptr; };
       },
       "Sous texture \"pointeur_souris\" non trouve dans"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comes before prepare, because the last two cases set the build callback on whichever manager
    // is current at that moment.
    NewManager();
    engine.boxes.clear();
    c.prepare();
    EXPECT_FALSE(manager->Build());
    if (c.box == nullptr) {
      EXPECT_TRUE(engine.boxes.empty());
      EXPECT_EQ(manager->GetCurrentPage(), nullptr);
      EXPECT_EQ(manager->GetStackDepth(), 0u);
    } else {
      ASSERT_EQ(engine.boxes.size(), 1u);
      // rfind with position 0 tests for a prefix: only the message's beginning is fixed, since the
      // pointer message goes on after "dans".
      EXPECT_EQ(engine.boxes[0].second.rfind(c.box, 0), 0u) << engine.boxes[0].second;
    }
    // Puts back the files that the cases remove or overwrite, so that each following case fails
    // for its own reason only.
    engine.WriteLanguageFile("ANGLAIS.txt", "TITLE(\"Sails\")\r\n");
    engine.WriteSideFile("maps_menus256", ".cuv", "pointeur_souris 0 0 15 23\r\n");
  }
}

// The stack grows to B, A, A, since opening the current page again adds another entry. Each step
// back then takes one entry off: depth 3 to 2 still shows A, 2 to 1 shows B, and at depth 1 going
// back removes nothing.
TEST_F(MenuManagerTest, APageOpenedTwiceIsLeftOnceByGoingBack) {
  CMenuMain* a = Page("A");
  Item(a, "a1");
  CMenuMain* b = Page("B");
  manager->OpenMenu(b, 3, true);
  manager->OpenMenu(a, 8, true);
  manager->OpenMenu(a, 8, true);
  EXPECT_EQ(manager->GetStackDepth(), 3u);
  EXPECT_EQ(manager->GetPositionCode(), 3) << "code 8 keeps the current code";
  // The key repeat belongs to the open menus: it is 250 while a page is open and returns to 0 when
  // CloseMenus has emptied the stack.
  EXPECT_EQ(input.Keyboard().GetRepeatInterval(), 250);
  // An opened page starts with a delay of 3, which its input steps count down; the key capture
  // test reads the same counter to tell whether such a step ran.
  EXPECT_EQ(a->GetOpenDelay(), 3u);
  manager->BackMenu();
  EXPECT_EQ(manager->GetCurrentPage(), a);
  EXPECT_EQ(manager->GetStackDepth(), 2u);
  manager->BackMenu();
  EXPECT_EQ(manager->GetCurrentPage(), b);
  manager->BackMenu();
  EXPECT_EQ(manager->GetCurrentPage(), b) << "the last page stays";
  EXPECT_EQ(manager->GetStackDepth(), 1u);
  manager->CloseMenus();
  EXPECT_EQ(manager->GetCurrentPage(), nullptr);
  EXPECT_EQ(manager->GetStackDepth(), 0u);
  EXPECT_EQ(input.Keyboard().GetRepeatInterval(), 0);
}

TEST_F(MenuManagerTest, GoingBackFromTheOnlyPageRefocusesItsFirstItem) {
  CMenuMain* a = Page("A");
  Item(a, "first");
  manager->OpenMenu(a, 8, true);
  // Drops the lines logged by the opening, which focused the same item, so that the comparison
  // sees the step back alone.
  log.clear();
  manager->BackMenu();
  // The item loses the focus before it gets it again: State 0 first, then the same refresh, State
  // 1 and commit that an opening page gives its first item.
  EXPECT_EQ(log, (std::vector<std::string>{"first.State 0", "first.RefreshList", "first.State 1", "first.Commit"}));
}

// The saved list begins with the top page, so restoring has to rebuild the stack from the list's
// end for B to come out on top again. GetStackPage counts from the top as well: index 1 is A, the
// page below B.
TEST_F(MenuManagerTest, AStackIsSavedAndRestoredTopFirst) {
  CMenuMain* a = Page("A");
  CMenuMain* b = Page("B");
  manager->OpenMenu(a, 8, true);
  manager->OpenMenu(b, 8, true);
  std::vector<NodRef<CMenuMain>> saved;
  manager->SaveMenuStack(saved);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].Get(), b);
  manager->CloseMenus();
  manager->RestoreMenuStack(saved);
  EXPECT_EQ(manager->GetCurrentPage(), b);
  EXPECT_EQ(manager->GetStackPage(1), a);
  // Clearing the stack and changing the current page are separate: after this call the depth is 0
  // while B is still current. Restoring an empty list, by contrast, also sets the current page to
  // null.
  manager->ClearMenuStack();
  EXPECT_EQ(manager->GetStackDepth(), 0u);
  EXPECT_EQ(manager->GetCurrentPage(), b) << "clearing keeps the current page";
  manager->RestoreMenuStack({});
  EXPECT_EQ(manager->GetCurrentPage(), nullptr);
}

// LookupItem goes through a table across the pages, which an item enters by its kind: choice and
// key items are found, an item of the default kind is not. A second "SAME" does not replace the
// first, so a repeated identifier leads to the item made earlier.
TEST_F(MenuManagerTest, TheFirstItemOfAnIdentifierKeepsItAndOnlyValueKindsJoin) {
  CMenuMain* a = Page("A");
  RecordingItem* first = Item(a, "SAME", {}, CMenuItem::kKindChoice);
  Item(a, "SAME", {}, CMenuItem::kKindSlider);
  Item(a, "PLAIN");
  Item(a, "KEY", {}, CMenuItem::kKindKey);
  EXPECT_EQ(manager->LookupItem("SAME"), first);
  EXPECT_EQ(manager->LookupItem("PLAIN"), nullptr);
  EXPECT_NE(manager->LookupItem("KEY"), nullptr);
  EXPECT_EQ(manager->FindMenu("A"), a);
  EXPECT_EQ(manager->FindMenu("a"), nullptr) << "page names are exact";
}

TEST_F(MenuManagerTest, TheFirstUpdateAppliesEveryPageWithProgressThenOpensTheHomePage) {
  CMenuMain* loading = Page("Chargement");
  Item(loading, "l");
  CMenuMain* home = Page("Accueil");
  Item(home, "h");
  Page("Other");
  manager->OpenMenu(loading, 8, true);
  // Opening the loading page has already committed its item, and that line would spoil the count
  // below.
  log.clear();
  Step(0);
  // The three commits are one for each of the two items when the values are applied, plus a second
  // one for "h" when the home page opens and focuses it.
  EXPECT_EQ(Logged("l.Commit").size() + Logged("h.Commit").size(), 3u) << "applied, then the home page focused";
  EXPECT_EQ(engine.progressSet.size(), 3u);
  // Each of the three pages gives one progress report, and the share is counted from the pages
  // already done: the third report is 2 x 0.95 / 3, about 0.633, so this pass stays below 0.95.
  EXPECT_FLOAT_EQ(engine.progressSet[2].first, 2.0f * 0.95f / 3.0f);
  EXPECT_EQ(engine.progressResets, 1);
  EXPECT_FALSE(manager->IsStartingUp());
  EXPECT_EQ(manager->GetCurrentPage(), home);
  EXPECT_EQ(manager->GetStackDepth(), 1u) << "the loading page left the stack";
  Step(10);
  EXPECT_EQ(engine.progressSet.size(), 3u) << "once";
}

// While a capture runs the page gets no input step, which shows in its open delay staying at 3.
// Pressing Escape does not end the capture; the release does, with no command as the result, and
// the same step already lets the page count down to 2.
TEST_F(MenuManagerTest, AKeyCaptureHoldsThePageUntilTheInputManagerEndsIt) {
  CMenuMain* a = Page("A");
  Item(a, "a");
  manager->OpenMenu(a, 8, true);
  CInputCommand command(4096);
  manager->StartKeyCapture(&command);
  Step(0);
  EXPECT_EQ(a->GetOpenDelay(), 3u) << "no input step during the capture";
  input.source.Press(keys::kEscape);
  Step(10);
  EXPECT_TRUE(manager->IsCapturingKey());
  input.source.Release(keys::kEscape);
  Step(20);
  EXPECT_FALSE(manager->IsCapturingKey()) << "Escape released ends it";
  EXPECT_EQ(manager->GetCaptureResult(), nullptr);
  EXPECT_EQ(a->GetOpenDelay(), 2u) << "the page's input runs again in the same frame";
}

// The special page is found by Build, so it has to exist before that call. Build also opens it as
// the first page, hence CloseMenus: the first case must start with nothing open.
TEST_F(MenuManagerTest, TheLoadingPageOpensWhileARaceLoadsAndClosesWhenItHasLoaded) {
  CMenuMain* loading = Page("Chargement");
  ASSERT_TRUE(manager->Build());
  manager->CloseMenus();
  struct Case {
    float progress;
    bool open;
  };
  // The page is open strictly between 0 and 1. The order matters: 0.99 leaves it open, so the last
  // case shows that 1.0 closes it and not merely that it fails to open.
  for (const Case& c : {Case{0.0f, false}, Case{0.5f, true}, Case{0.99f, true}, Case{1.0f, false}}) {
    SCOPED_TRACE(c.progress);
    engine.progress = c.progress;
    manager->Render(device);
    EXPECT_EQ(manager->GetCurrentPage() == loading, c.open);
  }
}

TEST_F(MenuManagerTest, EscapeOpensTheInRaceMenuUnlessTheSessionConsumedIt) {
  CMenuMain* inGame = Page("MenuInGame");
  ASSERT_TRUE(manager->Build());
  manager->CloseMenus();
  const NodRef<CPartie> session = NodRef<CPartie>::Adopt(new CPartie());
  engine.session = session.Get();
  session->SetEscapeConsumed();
  input.source.Press(keys::kEscape);
  input.Poll();
  manager->Render(device);
  EXPECT_EQ(manager->GetCurrentPage(), nullptr);
  // Taking the flag resets it, so a false here means that Render has already taken it; otherwise
  // the flag would also swallow the next press.
  EXPECT_FALSE(session->TakeEscapeConsumed()) << "the flag was taken";
  input.Poll();
  manager->Render(device);
  EXPECT_EQ(manager->GetCurrentPage(), nullptr) << "a held key is no new press";
  // The release needs its own poll. Without one between release and press, the input would see the
  // key held throughout and report no new press.
  input.source.Release(keys::kEscape);
  input.Poll();
  input.source.Press(keys::kEscape);
  input.Poll();
  manager->Render(device);
  EXPECT_EQ(manager->GetCurrentPage(), inGame);
  // The session is a local reference and dies with the test body, while the engine belongs to the
  // fixture and lives on; its plain pointer must not outlast the session.
  engine.session = nullptr;
}

TEST_F(MenuManagerTest, DrawingStartsAtTheTopmostFullScreenPageAndRestoresTheBlendMode) {
  CMenuMain* bottom = Page("bottom");
  CMenuMain* covered = Page("covered", {0.1f, 0.1f, 0.5f, 0.5f});
  CMenuMain* full = Page("full");
  CMenuMain* top = Page("top", {0.2f, 0.2f, 0.5f, 0.5f});
  Item(top, "shown");
  Item(covered, "hidden");
  // Opened from bottom to top. Drawing looks down from the top and stops at "full", so "covered"
  // and "bottom" lie below it and are left out.
  for (CMenuMain* page : {bottom, covered, full, top}) manager->OpenMenu(page, 8, true);
  device.SetBlendMode(1);
  // Forgets the blend mode set just above, so that the record holds only Render's own changes: 3
  // for the drawing, then back to the caller's 1.
  device.ClearRecord();
  manager->Render(device);
  const std::vector<const CQuads2D*> expected{&full->GetBackground().GetQuads(), &top->GetBackground().GetQuads()};
  ASSERT_GE(device.lists.size(), 2u);
  EXPECT_EQ(device.lists[0], expected[0]);
  EXPECT_EQ(std::count(device.lists.begin(), device.lists.end(), &covered->GetBackground().GetQuads()), 0);
  EXPECT_EQ(device.lists.back(), &manager->GetQuads()) << "the pointer last";
  EXPECT_EQ(Logged("shown.Draw").size(), 1u);
  EXPECT_TRUE(Logged("hidden.Draw").empty());
  EXPECT_EQ(device.blendModes, (std::vector<std::uint8_t>{3, 1}));
  EXPECT_EQ(device.GetBlendMode(), 1);
}

TEST_F(MenuManagerTest, WithoutAFullScreenPageTheWholeStackIsDrawn) {
  // A height of 0.99 is already too little for a full-screen page, so the search finds none and
  // drawing begins at the lowest page of the stack.
  CMenuMain* lower = Page("lower", {0.0f, 0.0f, 1.0f, 0.99f});
  CMenuMain* upper = Page("upper", {0.5f, 0.0f, 0.5f, 1.0f});
  manager->OpenMenu(lower, 8, true);
  manager->OpenMenu(upper, 8, true);
  manager->SetPointerFlag(false);
  manager->Render(device);
  EXPECT_EQ(device.lists[0], &lower->GetBackground().GetQuads());
  EXPECT_EQ(std::count(device.lists.begin(), device.lists.end(), &manager->GetQuads()), 0) << "no pointer";
}

// Build has opened "A", the first page. A depth of 1 afterwards shows that "A" was closed and not
// just covered by the end page.
TEST_F(MenuManagerTest, TheEndOfARaceClosesThePagesAndOpensItsPage) {
  Page("A");
  CMenuMain* end = Page("MenuEndGame");
  ASSERT_TRUE(manager->Build());
  manager->ShowEndGameMenu();
  EXPECT_EQ(manager->GetCurrentPage(), end);
  EXPECT_EQ(manager->GetStackDepth(), 1u);
}

TEST_F(MenuManagerTest, TheDestructionWritesTheProfile) {
  // The result is dropped because no page is defined and the build reports that as a failure; the
  // profile must be written all the same.
  static_cast<void>(manager->Build());
  manager->SetProfileName("Skipper");
  // Gives up the fixture's reference, which runs the destructor and its writing. The pointer is
  // cleared at once, so that nothing reaches the destroyed manager through it.
  manager->Release();
  manager = nullptr;
  EXPECT_EQ(CMenuManager::Get(), nullptr);
  // The file holds the name's seven letters with no terminator or line end. The settings go to a
  // separate file named after the profile.
  EXPECT_EQ(platform::fs::ReadWholeFile(engine.Base() / "Menu" / "Profile.dat"),
            (std::vector<std::uint8_t>{'S', 'k', 'i', 'p', 'p', 'e', 'r'}));
  EXPECT_TRUE(std::filesystem::is_regular_file(engine.Base() / "Menu" / "Skipper.cfg"));
}

}  // namespace
