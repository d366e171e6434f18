// A menu page: its layout and title, its items found by identifier and occurrence, the focus on
// opening, the position codes, and the input step: the first three steps swallowed, keys to the
// focused item, Tab and the arrows, the mouse's focus and buttons, Escape; drawing, with the notes
// a draw recorder is told; profile records.
#include "frontend/CMenuMain.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine3d/render/DrawRecorder.h"
#include "frontend/MenuError.h"
#include "frontend/tests/MenuFixture.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

namespace {

using frontend_test::MenuFixture;
using frontend_test::RecordingItem;
namespace keys = input_test::keys;

// A page "P" over the whole screen with three items one under the other, opened with its input
// live.
class MenuPageTest : public MenuFixture {
 protected:
  // The items' rectangles are given as left, top, right, bottom, with gaps between them. Opening
  // the page focuses "one" and writes to the log, so the log is emptied last, and the open delay
  // is set to zero so that the first Input of a test is already handled.
  void SetUp() override {
    page = Page("P");
    one = Item(page, "one", {0.1f, 0.1f, 0.4f, 0.2f});
    two = Item(page, "two", {0.1f, 0.3f, 0.4f, 0.4f});
    three = Item(page, "three", {0.1f, 0.5f, 0.4f, 0.6f});
    manager->OpenMenu(page, 8, true);
    page->SetOpenDelay(0);
    log.clear();
  }
  // One input step of the page at the time given (ms).
  void Input(double ms) {
    // The order matters: the time is set before the poll that uses it, and the page then reads
    // what the poll found. The page is called directly, so these steps reach "page" even when
    // another page is open over it.
    input.source.SetTime(ms);
    input.Poll();
    page->HandleInput();
  }
  // A key pressed in one step and released in the next.
  void Tap(int code, double ms) {
    // Press and release need a step each, because a key that goes down and up between two polls
    // would not be seen. The 10 ms between them stay well below the 250 ms after which a held key
    // repeats.
    input.source.Press(code);
    Input(ms);
    input.source.Release(code);
    Input(ms + 10);
  }
  std::string Focused() const { return page->GetFocusedItem() ? page->GetFocusedItem()->GetIdentifier() : "none"; }

  CMenuMain* page = nullptr;
  RecordingItem* one = nullptr;
  RecordingItem* two = nullptr;
  RecordingItem* three = nullptr;
};

TEST_F(MenuPageTest, APageIgnoresItsFirstThreeInputSteps) {
  // SetUp removed the delay; this puts the real one back. Each HandleInput takes one off, so the
  // steps at 0, 10 and 20 ms bring it to zero and the one at 30 ms is the first handled.
  page->SetOpenDelay(CMenuMain::kOpenDelay);
  input.source.Press(keys::kDown);
  Input(0);
  input.source.Release(keys::kDown);
  Input(10);
  Input(20);
  EXPECT_EQ(page->GetOpenDelay(), 0u);
  EXPECT_TRUE(log.empty()) << "three steps swallowed, a press among them";
  input.source.Press(keys::kDown);
  Input(30);
  EXPECT_EQ(Focused(), "two") << "the fourth step is handled";
  // The hook is called in the first handled step and not in the swallowed ones, as the empty log
  // above shows. Later steps do not call it again.
  EXPECT_EQ(Logged("one.FirstInput").size(), 1u);
  input.source.Release(keys::kDown);
  Input(40);
  EXPECT_EQ(Logged("one.FirstInput").size(), 1u) << "once";
}

TEST_F(MenuPageTest, TabMovesDownAndWithShiftUpWrappingAtTheEnds) {
  struct Step {
    int key;
    bool shift;
    const char* focused;
  };
  double ms = 0;
  // The focus starts on "one". Shift+Tap from "one" wraps up to "three", Down wraps from there to
  // "one", Up wraps back to "three", and a letter key leaves it there.
  for (const Step& s :
       {Step{keys::kTab, false, "two"}, Step{keys::kTab, true, "one"}, Step{keys::kTab, true, "three"},
        Step{keys::kDown, false, "one"}, Step{keys::kUp, false, "three"}, Step{keys::kA, false, "three"}}) {
    SCOPED_TRACE(s.focused);
    // Shift goes down before the tap so that both arrive in the same poll. ReleaseAll lets it go
    // afterwards, or the next step would move upwards too.
    if (s.shift) input.source.Press(keys::kLeftShift);
    Tap(s.key, ms += 100);
    input.source.ReleaseAll();
    EXPECT_EQ(Focused(), s.focused);
  }
  // The item gains, loses and regains the focus, one state change each time. The letter key adds
  // no fourth entry.
  EXPECT_EQ(Logged("three.State"), (std::vector<std::string>{"three.State 1", "three.State 0", "three.State 1"}));
}

TEST_F(MenuPageTest, NavigationSkipsItemsThatCannotTakeTheFocus) {
  // Down from "one" passes over the disabled "two". Once "one" is hidden as well, the search from
  // "three" goes round past both and must stop where it began instead of turning forever.
  two->SetEnabled(false);
  Tap(keys::kDown, 0);
  EXPECT_EQ(Focused(), "three");
  one->SetVisible(false);
  Tap(keys::kDown, 100);
  EXPECT_EQ(Focused(), "three") << "a whole turn finds no other";
}

TEST_F(MenuPageTest, APageWithoutAFocusableItemTakesNoInput) {
  for (RecordingItem* item : {one, two, three}) item->SetEnabled(false);
  page->FocusFirst();
  // FocusFirst writes to the log, so it is emptied again to leave only what the tap causes.
  log.clear();
  Tap(keys::kDown, 0);
  EXPECT_EQ(page->GetFocusIndex(), CMenuMain::kNoFocus);
  // The first-input hook reaches disabled items too and does not depend on the focus. The tap
  // makes two steps, yet the hook shows once for each item.
  EXPECT_EQ(log, (std::vector<std::string>{"one.FirstInput", "two.FirstInput", "three.FirstInput"}))
      << "the first step's hook, then nothing";
}

TEST_F(MenuPageTest, KeysGoToTheFocusedItemAndAHeldKeyRepeatsItsRelease) {
  input.source.Press(keys::kReturn);
  // Steps at 0, 20, up to 600 ms make 31, which is the number of KeyRepeat entries expected.
  for (double ms = 0; ms <= 600; ms += 20) Input(ms);
  input.source.Release(keys::kReturn);
  Input(620);
  const std::string enter = std::to_string(keys::kReturn);
  // The press, then a repeat every 250 ms counting as a press and a release; the real release.
  EXPECT_EQ(Logged("one.KeyDown").size(), 3u);
  // The space after "Key" keeps the KeyDown and KeyRepeat entries out of this count. The three are
  // two repeats and the real release at 620 ms.
  EXPECT_EQ(Logged("one.Key " + enter).size(), 3u);
  EXPECT_EQ(Logged("one.KeyRepeat " + enter).size(), 31u) << "every step while held";
  EXPECT_TRUE(Logged("two.Key").empty());
}

TEST_F(MenuPageTest, EscapeGoesBackOnePage) {
  CMenuMain* over = Page("over");
  Item(over, "x");
  manager->OpenMenu(over, 8, true);
  over->SetOpenDelay(0);
  // The step is written out here because Input would hand it to the page underneath.
  input.source.Press(keys::kEscape);
  input.Poll();
  over->HandleInput();
  EXPECT_EQ(manager->GetCurrentPage(), page);
}

TEST_F(MenuPageTest, APressedItemIsFocusedAgainOnceEnterIsUpAndNothingIsUnderTheMouse) {
  // Sets the pressed state by hand. While Enter is down the page leaves it alone; the first step
  // that finds Enter up takes the item back to 1, the focused state.
  one->SetState(2);
  input.source.Press(keys::kReturn);
  Input(0);
  EXPECT_EQ(one->GetState(), 2) << "Enter held";
  input.source.Release(keys::kReturn);
  Input(10);
  EXPECT_EQ(one->GetState(), 1);
}

TEST_F(MenuPageTest, TheMouseTakesTheFocusWhenItMovesOrClicksAndTheButtonGoesToTheFocusedItem) {
  engine.width = 2000;  // a pixel is 0.0005 of the width
  engine.height = 1000;
  // 500 / 2000 and 350 / 1000 give the same point, so the first step sees no movement. The cursor
  // is already over "two", which shows that merely lying over an item does not take the focus.
  manager->LastPointer() = {0.25f, 0.35f};
  input.source.SetCursor(500, 350);
  Input(0);
  EXPECT_EQ(Focused(), "one") << "no movement over an item";
  input.source.SetCursor(501, 350);
  Input(10);
  EXPECT_EQ(Focused(), "one") << "a movement of 0.0005 leaves the focus";
  // The pointer is now at 0.2525, still over "two", but this time it has moved far enough to
  // count.
  input.source.SetCursor(505, 350);
  Input(20);
  EXPECT_EQ(Focused(), "two");
  input.source.SetCursor(505, 550);
  Input(30);
  ASSERT_EQ(Focused(), "three");
  log.clear();
  // The button goes down and the cursor jumps to "one" in the same step. The press must go to the
  // item that had the focus before the jump, so the button is dealt with before the focus moves.
  input.source.SetButton(0, true);
  input.source.SetCursor(505, 150);
  Input(40);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "three.MouseDown") << "the item focused when the step began";
  EXPECT_EQ(log[1], "three.MouseMove");
  EXPECT_EQ(Focused(), "one");
  // The button stays down for this step and comes up in the next. Over both, "one" gets a single
  // move and then the release, although the press itself went to "three".
  Input(50);
  input.source.SetButton(0, false);
  Input(60);
  EXPECT_EQ(Logged("one.Mouse"), (std::vector<std::string>{"one.MouseMove", "one.MouseUp"}));
  EXPECT_EQ(input.Mouse().GetAxisMode(), 1) << "the mouse's mode comes back";
}

TEST_F(MenuPageTest, TheCursorQuadFollowsTheMouse) {
  CSpriteRef sprite;
  // The manager's first quad serves as the cursor, so there must be one before the step. On a
  // screen of 800 by 600, the cursor at (400, 150) gives offsets of 0.5 and 0.25.
  manager->AddSprite(sprite, 0, 0, 0.1f, 0.1f, 255, 255, 255, 255, 0, 0, 0, 1);
  input.source.SetCursor(400, 150);
  Input(0);
  const CQuad2D& cursor = manager->GetQuads().GetQuads()[0];
  EXPECT_FLOAT_EQ(cursor.offsetX, 0.5f);
  EXPECT_FLOAT_EQ(cursor.offsetY, 0.25f);
}

TEST_F(MenuPageTest, ItemsAreFoundByIdentifierAndOccurrence) {
  RecordingItem* first = Item(page, "dup");
  RecordingItem* second = Item(page, "dup");
  // Occurrences count from 1, which is also the default, in the order the items were added. One
  // past the last gives null, and capitals matter.
  EXPECT_EQ(page->FindItem("dup"), first);
  EXPECT_EQ(page->FindItem("dup", 2), second);
  EXPECT_EQ(page->FindItem("dup", 3), nullptr);
  EXPECT_EQ(page->FindItem("DUP"), nullptr);
}

TEST_F(MenuPageTest, OpeningFocusesTheFirstItemThatCanTakeItAndCommitsEveryItem) {
  one->SetVisible(false);
  page->FocusFirst();
  // Each item goes through refresh, state and commit before the next one starts. The hidden "one"
  // takes part as well but gets state 0, so the focus falls on "two".
  EXPECT_EQ(log,
            (std::vector<std::string>{"one.RefreshList", "one.State 0", "one.Commit", "two.RefreshList", "two.State 1",
                                      "two.Commit", "three.RefreshList", "three.State 0", "three.Commit"}));
  // The item goes back to state 0, but the page still remembers its index, so GetFocusedItem keeps
  // answering with it.
  page->Unfocus();
  EXPECT_EQ(log.back(), "two.State 0");
  EXPECT_EQ(Focused(), "two") << "unfocusing keeps the place";
}

TEST_F(MenuPageTest, APositionCodeShowsTheItemsOfThatCodeAndIsTheChampionshipsGameType) {
  std::array<bool, 8> mask{};
  mask[4] = true;
  two->SetVisibleAt(mask);
  page->SetPositionCode(3);
  EXPECT_TRUE(one->IsVisible());
  EXPECT_FALSE(two->IsVisible());
  EXPECT_EQ(engine.championship->GetGameType(), 3);
  page->SetPositionCode(4);
  EXPECT_TRUE(two->IsVisible());
  EXPECT_EQ(engine.championship->GetGameType(), 4);
  // Hides "two" again first, so that its showing under code 8 cannot be left over from code 4. The
  // mask has entries 0 to 7 only; 8 lies past them and stands for no filtering.
  page->SetPositionCode(3);
  EXPECT_EQ(engine.championship->GetGameType(), 3);
  page->SetPositionCode(8);
  EXPECT_TRUE(two->IsVisible()) << "code 8 shows everything";
  EXPECT_EQ(manager->GetPositionCode(), 8);
  EXPECT_EQ(engine.championship->GetGameType(), 8);
}

TEST_F(MenuPageTest, TheLayoutPlacesTheBackgroundAndTellsAFullScreenPage) {
  struct Case {
    std::array<float, 4> rect;
    bool fullScreen;
  };
  // Set before the pages are made, because the background takes its colour during layout. Its
  // alpha of 190 is what the quad is checked for.
  manager->GetLook().pageColour = {255, 255, 255, 190};
  for (const Case& c :
       {Case{{0, 0, 1, 1}, true}, Case{{0, 0, 1, 0.99f}, false}, Case{{0.25f, 0.5f, 0.5f, 0.25f}, false}}) {
    SCOPED_TRACE(c.rect[3]);
    CMenuMain* laid = Page("laid", c.rect);
    EXPECT_EQ(laid->IsFullScreen(), c.fullScreen);
    const CQuads2D& quads = laid->GetBackground().GetQuads();
    // The origin is in pixels, for instance 800 x 0.25 = 200 and 600 x 0.5 = 300. The factor stays
    // that of the whole screen whatever the page's size, so the quad's corners are screen
    // fractions counted from the page's own corner.
    EXPECT_FLOAT_EQ(quads.GetOriginX(), 800.0f * c.rect[0]);
    EXPECT_FLOAT_EQ(quads.GetOriginY(), 600.0f * c.rect[1]);
    EXPECT_FLOAT_EQ(quads.GetFactorX(), 799.99f);
    ASSERT_EQ(quads.GetCount(), 1u);
    EXPECT_FLOAT_EQ(quads.GetQuads()[0].corners[2].x, c.rect[2]);
    EXPECT_FLOAT_EQ(quads.GetQuads()[0].corners[2].y, c.rect[3]);
    EXPECT_EQ(quads.GetQuads()[0].corners[0].alpha, 190.0f);
  }
  CMenuMain* broken = new CMenuMain("broken");
  // The test keeps a reference of its own to this page and gives it back after the catch, whether
  // or not the layout threw.
  broken->AddRef();
  try {
    broken->Layout(0, 0, 1, 1, "maps_menus256|nothing", "TITLE");
    ADD_FAILURE() << "no error";
  } catch (const MenuError& error) {
    EXPECT_STREQ(error.what(), "maps_menus256|nothing") << "the error names the sprite";
  }
  broken->Release();
}

TEST_F(MenuPageTest, TheTitleIsLaidOutInThePagesBoxWithTheTitleFont) {
  CMenuMain* titled = Page("titled", {0.25f, 0.5f, 0.5f, 0.25f});
  CSizableFont& font = manager->GetLook().titleFont;
  font.InitGrid(engine.AddTexture("title", 64, 64, [](std::uint32_t, std::uint32_t) { return 255; }));
  // The font is ready before the language is loaded, which lays the title out. Five characters of
  // 0.02 take 0.1 of the page's 0.5, so the title starts at 0.2.
  font.SetMetrics(0.02f, 0.05f, 0.0f);
  ASSERT_TRUE(manager->LoadLanguageFile("ANGLAIS"));
  const CQuads2D& title = titled->GetTitleView().GetQuads();
  ASSERT_EQ(title.GetCount(), 5u) << "\"Sails\"";
  EXPECT_FLOAT_EQ(title.GetOriginX(), 200.0f) << "the page's origin";
  EXPECT_FLOAT_EQ(title.GetOriginY(), 300.0f);
  EXPECT_FLOAT_EQ(title.GetQuads()[0].corners[0].x, (0.5f - 0.1f) / 2.0f) << "centred";
  EXPECT_FLOAT_EQ(title.GetQuads()[0].corners[0].y, 0.01f) << "at the top, below the margin";
}

TEST_F(MenuPageTest, OnlyVisibleItemsAreDrawnAfterTheBackgroundAndTheTitle) {
  two->SetVisible(false);
  page->Render(device);
  ASSERT_EQ(device.lists.size(), 2u);
  EXPECT_EQ(device.lists[0], &page->GetBackground().GetQuads());
  EXPECT_EQ(device.lists[1], &page->GetTitleView().GetQuads());
  // Recording items write to the log instead of giving the device a list, which is why only the
  // background and the title are counted above.
  EXPECT_EQ(log, (std::vector<std::string>{"one.Draw", "three.Draw"}));
}

// A draw recorder keeping the notes it is told.
class KeptNotes : public engine3d::DrawRecorder {
 public:
  // Recording lasts as long as the object does. The destructor leaves no recorder installed at
  // all, not an earlier one, so two of these must not be nested.
  KeptNotes() { engine3d::InstallDrawRecorder(this); }
  ~KeptNotes() override { engine3d::InstallDrawRecorder(nullptr); }
  void Quad(const engine3d::RecordedQuad&) override {}
  // The note is only a view, so its characters are copied into a string that outlives the call.
  void Note(std::string_view note) override { notes.emplace_back(note); }
  std::vector<std::string> notes;
};

TEST_F(MenuPageTest, AnInstalledDrawRecorderIsToldOfThePageAndOfEachItemDrawnThenOfTheMenusEnd) {
  two->SetVisible(false);
  KeptNotes kept;
  manager->Render(device);
  // An item is numbered by its place on the page, not among those drawn: "three" stays item 2
  // although the hidden item 1 leaves no note.
  EXPECT_EQ(kept.notes, (std::vector<std::string>{"page P 1 0.00 0.00 799.99 599.99",
                                                  "item 0 one 0 1 0.00 0.00 0.00 0.00",
                                                  "item 2 three 0 0 0.00 0.00 0.00 0.00", "menus end"}));
}

TEST_F(MenuPageTest, SavedItemsWriteAndCheckTheirRecordsAndReset) {
  one->SetSaved(true);
  three->SetSaved(true);
  std::vector<std::uint8_t> file;
  platform::ByteWriter writer(file);
  page->SaveItems(writer);
  // A record is the identifier's length in four bytes, lowest first, then its characters and a
  // zero that the length does not count. "one" takes 4 + 3 + 1 = 8 bytes. "two" is not marked as
  // saved and is passed over in saving, loading and resetting.
  EXPECT_EQ(file, (std::vector<std::uint8_t>{3, 0, 0, 0, 'o', 'n', 'e', 0, 5, 0, 0, 0, 't', 'h', 'r', 'e', 'e', 0}));
  platform::ByteReader reader(file);
  EXPECT_TRUE(page->LoadItems(reader).IsRead());
  EXPECT_TRUE(reader.AtEnd());
  page->ResetItems();
  EXPECT_EQ(Logged(""), (std::vector<std::string>{"one.Reset", "three.Reset"}));
  using Status = RecordResult::Status;
  struct Case {
    std::vector<std::uint8_t> record;
    Status status;
    const char* error;
  };
  // The bytes 0, 4, 0, 0 read as 1024, the longest identifier accepted; 1024 characters and the
  // closing zero follow. It gets as far as the comparison and fails there. The next record says
  // 1025 and is refused for its length.
  std::vector<std::uint8_t> longest{0, 4, 0, 0};
  longest.resize(4 + 1025, 'x');
  std::vector<std::uint8_t> tooLong{1, 4, 0, 0};
  tooLong.resize(4 + 1026, 'x');
  for (const Case& c :
       {Case{{3, 0, 0, 0, 'o', 'n', 'x', 0}, Status::kWrongIdentifier, "one : Identificateur de texte non attendu"},
        Case{longest, Status::kWrongIdentifier, "one : Identificateur de texte non attendu"},
        Case{tooLong, Status::kIdentifierTooLong, "one : Identificateur texte trop long"},
        Case{{3, 0, 0, 0, 'o'}, Status::kCut, "one : Identificateur de texte non attendu"},
        Case{{3, 0}, Status::kCut, "one : Identificateur de texte non attendu"}}) {
    SCOPED_TRACE(c.error);
    platform::ByteReader bad(c.record);
    const RecordResult result = page->LoadItems(bad);
    // A cut record and a wrong identifier share the same text, so only the status tells them
    // apart. Each text names "one", the first saved item, where the loading stopped.
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.text, c.error);
  }
}

}  // namespace
