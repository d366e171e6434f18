// The item base: the states and their sounds (played from the default base's files whatever the
// working folder), the hit test on the sprite's edges, the states placed from the style with the
// position mask and cut to their page, label and value texts, and the help line shown for the
// focused item by the page's help line alone.
#include "frontend/CMenuItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "frontend/CMenuItemInfo.h"
#include "frontend/CMenuItemOneInfo.h"
#include "frontend/MenuLook.h"
#include "frontend/tests/ItemFixture.h"
#include "tests/support/TempFolder.h"

namespace {

namespace stdfs = std::filesystem;
using frontend_test::ItemFixture;

// Adds nothing to ItemFixture; the name of its own groups these tests in a suite of their own.
class MenuItemTest : public ItemFixture {};

// Each case puts a fresh item in its starting state, then asks for one change and checks the state
// reached and the files played. "past the count" asks a two-state item in state 1 for state 2: it
// stays in 1 and plays nothing.
TEST_F(MenuItemTest, EnteringAHigherStatePlaysItsSoundFromTheBaseWhateverTheWorkingFolder) {
  struct Case {
    const char* name;
    int states;
    const char* focusedSound;
    int from;
    int to;
    int after;
    const char* played;  // "" for nothing
  };
  const Case cases[] = {
      {"focus", 3, "CLIC", 0, 1, 1, "CLIC"},      {"unfocus", 3, "CLIC", 1, 0, 0, ""},
      {"press", 3, "CLIC", 1, 2, 2, "Pressed"},   {"NULL is silent", 3, "NULL", 0, 1, 1, ""},
      {"past the count", 2, "CLIC", 1, 2, 1, ""}, {"one state", 1, "CLIC", 0, 1, 0, ""},
  };
  // The working folder belongs to the whole process, so it is kept here and put back at the end.
  // The loop uses EXPECT rather than ASSERT, so a failed case still reaches the line that restores
  // it.
  const stdfs::path start = stdfs::current_path();
  test_support::TempFolder elsewhere;
  stdfs::current_path(elsewhere.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only state 1's sound varies between the cases. The press case expects "Pressed", which does
    // not come from this line.
    SelectButtonStyle("").states[1].sound = c.focusedSound;
    auto* item = Add(new CMenuItem(page, "item", c.states));
    item->SetState(c.from);
    // Reaching the starting state can play a sound itself: "unfocus" starts by entering state 1.
    // The record is emptied so that Played() tells of the next change alone.
    sounds->ReleaseAllSounds();
    item->SetState(c.to);
    EXPECT_EQ(item->GetState(), c.after);
    const std::vector<std::string> expected =
        *c.played != '\0' ? std::vector<std::string>{SoundFile(c.played).string()} : std::vector<std::string>{};
    EXPECT_EQ(Played(), expected);
  }
  stdfs::current_path(start);
}

TEST_F(MenuItemTest, APointHitsOnlyStrictlyInsideTheCurrentStatesSpriteOfAShownEnabledItem) {
  // Sizes a float holds exactly: state 0 is 0.25 x 0.0625, state 1 0.5 x 0.125 centred on it.
  CButtonStyle& style = SelectButtonStyle("");
  style.states[0].height = 0.0625f;
  style.states[1].width = 0.5f;
  style.states[1].height = 0.125f;
  // The page's corner adds to the item's: 0.25 + 0.125 = 0.375 across and 0.5 + 0.125 = 0.625
  // down. State 0 thus covers 0.375 to 0.625 by 0.625 to 0.6875 of the screen, and state 1,
  // centred on it, 0.25 to 0.75 by 0.59375 to 0.71875.
  CMenuMain* offset = Page("offset", {0.25f, 0.5f, 0.5f, 0.5f});
  auto* item = Add(new CMenuItem(offset, "item", 2), 0.125f, 0.125f);
  struct Case {
    float x;
    float y;
    int state;
    bool hit;
  };
  // Points lying exactly on the left, right, top and bottom edges of state 0 miss, while 0.376 is
  // already inside. The point at x 0.3 is outside state 0 but inside the wider state 1, so the
  // same point changes its answer with the state.
  for (const Case& c : {Case{0.375f, 0.65f, 0, false}, Case{0.376f, 0.65f, 0, true}, Case{0.624f, 0.687f, 0, true},
                        Case{0.625f, 0.65f, 0, false}, Case{0.5f, 0.625f, 0, false}, Case{0.5f, 0.6875f, 0, false},
                        Case{0.3f, 0.65f, 0, false}, Case{0.3f, 0.65f, 1, true}}) {
    item->SetState(c.state);
    EXPECT_EQ(item->HitTest(c.x, c.y), c.hit) << c.x << ", " << c.y << " in state " << c.state;
  }
  // (0.5, 0.65) is inside state 0, so a miss here comes from the flag and not from the place. The
  // item is shown again before it is disabled, so that each flag is tested alone.
  item->SetState(0);
  item->SetVisible(false);
  EXPECT_FALSE(item->HitTest(0.5f, 0.65f)) << "hidden";
  item->SetVisible(true);
  item->SetEnabled(false);
  EXPECT_FALSE(item->HitTest(0.5f, 0.65f)) << "disabled";
  // An item added to the page without Build has no placed sprite, and the hit test must answer
  // false for it.
  auto* unbuilt = new CMenuItem(offset, "unbuilt");
  offset->AddItem(unbuilt);
  EXPECT_FALSE(unbuilt->HitTest(0.5f, 0.65f));
}

TEST_F(MenuItemTest, BuildingCopiesTheStylesStatesAroundStateZeroAndTheLooksPositionMask) {
  CButtonStyle& style = SelectButtonStyle("");
  style.states[2].width = 0.4f;
  style.states[2].offsetX = 0.02f;
  style.states[1].textAlignH = 1;
  // Code 3 is the only one allowed. The mask goes into the look before the item is made, since the
  // item takes it over from there.
  std::array<bool, CMenuItem::kPositionCodes> mask{};
  mask[3] = true;
  manager->GetLook().itemMask = mask;
  auto* item = new CMenuItem(page, "item", 3);
  // The last two arguments are the horizontal and vertical text alignment for all the states: -1
  // keeps what the style says, and another value replaces it.
  ASSERT_TRUE(item->Build(0.2f, 0.3f, -1, 2));
  page->AddItem(item);
  for (int state = 0; state < 3; ++state) {
    SCOPED_TRACE(state);
    const std::array<float, 2> origin = style.StateOrigin(state, 0.2f, 0.3f);
    const CMenuItem::Rect rect = item->GetStateGeometry(state);
    EXPECT_FLOAT_EQ(rect.x0, origin[0]);
    EXPECT_FLOAT_EQ(rect.y0, origin[1]);
    EXPECT_FLOAT_EQ(rect.x1, origin[0] + style.states[state].width);
    EXPECT_FLOAT_EQ(rect.y1, origin[1] + style.states[state].height);
    EXPECT_EQ(item->GetStateLook(state).textAlignH, style.states[state].textAlignH) << "kept with -1";
    EXPECT_EQ(item->GetStateLook(state).textAlignV, 2) << "replaced";
  }
  // State 2 is 0.4 wide against 0.25 for state 0, so centring moves it left by half of 0.15, and
  // its own offset moves it right by 0.02: 0.2 - 0.075 + 0.02 = 0.145.
  EXPECT_FLOAT_EQ(item->GetStateGeometry(2).x0, 0.2f - 0.15f / 2.0f + 0.02f);
  EXPECT_FALSE(item->IsVisibleAt(2));
  EXPECT_TRUE(item->IsVisibleAt(3));
  // The right edge stays at 0.2 + 0.25 = 0.45, because the item holds the geometry worked out when
  // it was built.
  style.states[0].width = 0.9f;
  EXPECT_FLOAT_EQ(item->GetStateGeometry(0).x1, 0.45f) << "a later change of the style does not reach it";
}

TEST_F(MenuItemTest, LabelsAreResolvedAndValuesStandAgainstTheRightMargin) {
  auto* item = Add(new CMenuItem(page, "TITLE", 2), 0.2f, 0.3f);
  item->ApplyTexts();
  std::array<CGestionVue, CMenuItem::kMaxStates> values;
  // With true the text is looked up as a name; "Z" is not a known one, so it comes back as "!Z"
  // and makes two quads. With false, further down, it is laid out as given and makes one.
  item->BuildText(values, "Z", true);
  for (int state = 0; state < 2; ++state) {
    SCOPED_TRACE(state);
    const CButtonState& look = item->GetStateLook(state);
    ASSERT_EQ(values[state].GetQuads().GetCount(), 2u) << "\"!Z\"";
    const CQuad2D& last = values[state].GetQuads().GetQuads()[1];
    const float right = item->GetStateGeometry(state).x1 - look.textMarginH;
    // The last character must end at or before the margin, yet less than one character width from
    // it. The two bounds together prove right alignment without fixing the exact glyph position.
    EXPECT_LE(last.corners[2].x, right + 1e-5f);
    EXPECT_GT(last.corners[2].x, right - look.valueFont.GetCharWidth());
    EXPECT_FLOAT_EQ(values[state].GetQuads().GetOriginX(), page->GetBackground().GetQuads().GetOriginX());
  }
  EXPECT_EQ(values[2].GetQuads().GetCount(), 0u) << "a two-state item lays out two states";
  item->BuildText(values, "Z", false);
  EXPECT_EQ(values[0].GetQuads().GetCount(), 1u) << "shown as it is";
  // Empties the record so that the lists counted below come from this one draw.
  device.ClearRecord();
  item->Draw(device);
  ASSERT_EQ(device.lists.size(), 2u) << "the sprite, then the label";
  ASSERT_EQ(device.lists[1]->GetCount(), 5u) << "\"Sails\"";
  EXPECT_NEAR(device.lists[1]->GetQuads()[0].corners[0].x, 0.2f + 0.01f, 1e-5f) << "left, after the margin";
}

TEST_F(MenuItemTest, TheHelpLineShowsTheFocusedItemsHelpInTheHelpLinesLook) {
  auto* helped = Add(new CMenuItemOneInfo(page, "item", "TITLE"));
  // Help texts are laid out here, along with the labels, so the view is only read afterwards.
  manager->ApplyMenuTexts();
  CGestionVue* help = helped->GetHelpView();
  ASSERT_EQ(help->GetQuads().GetCount(), 5u) << "\"Sails\"";
  EXPECT_NEAR(help->GetQuads().GetQuads()[0].corners[0].x, info->GetStateGeometry(0).x0 + 0.01f, 1e-5f)
      << "at the left of the help line's box, after its margin";
  EXPECT_GT(help->GetQuads().GetQuads()[0].corners[0].y, info->GetStateGeometry(0).y0);
  page->FocusFirst();
  ASSERT_EQ(page->GetFocusedItem(), helped) << "the help line never takes the focus";
  info->Draw(device);
  // The device keeps the addresses of the lists it was given, so finding this one proves that the
  // item's own help view was drawn and not a copy.
  EXPECT_NE(std::find(device.lists.begin(), device.lists.end(), &help->GetQuads()), device.lists.end());
  page->Unfocus();
  auto* plain = Add(new CMenuItem(page, "plain"));
  // An item without help answers null, so a caller has to test the view before using it.
  EXPECT_EQ(plain->GetHelpView(), nullptr);
}

TEST_F(MenuItemTest, OnlyThePagesHelpLineDrawsTheHelpTheOtherInfoItemsDrawTheirPicturesAlone) {
  auto* helped = Add(new CMenuItemOneInfo(page, "item", "TITLE"));
  // A later info item becomes the page's help line; the first one is a picture now.
  auto* line = Add(new CMenuItemInfo(page), 0.05f, 0.8f);
  ASSERT_EQ(page->GetInfoItem(), line);
  manager->ApplyMenuTexts();
  page->FocusFirst();
  ASSERT_EQ(page->GetFocusedItem(), helped);
  const CQuads2D* help = &helped->GetHelpView()->GetQuads();
  device.ClearRecord();
  info->Draw(device);
  EXPECT_EQ(std::find(device.lists.begin(), device.lists.end(), help), device.lists.end()) << "the picture";
  // Nothing but its own two lists, even though an item with help has the focus.
  EXPECT_EQ(device.lists.size(), 2u) << "its sprite and its label";
  device.ClearRecord();
  line->Draw(device);
  EXPECT_EQ(std::count(device.lists.begin(), device.lists.end(), help), 1) << "the help line";
}

TEST_F(MenuItemTest, AnItemReachingPastItsPageStopsAtThePagesEdgeWithItsTextCentredInWhatIsLeft) {
  // A page half the screen wide and high; a band 0.5 x 0.125 from (0.25, 0.4375) of it, centred
  // text: its right quarter and its lower half fall outside the page.
  CButtonStyle& style = SelectButtonStyle("");
  style.states[0].width = 0.5f;
  style.states[0].height = 0.125f;
  style.states[0].textAlignH = 1;
  CMenuMain* half = Page("half", {0.25f, 0.25f, 0.5f, 0.5f});
  auto* item = Add(new CMenuItem(half, "TITLE"), 0.25f, 0.4375f);
  // Uncut, the band would reach 0.75 across and 0.5625 down. The page ends at 0.5 both ways, which
  // leaves 0.25 of the 0.5 width and 0.0625 of the 0.125 height, half of each; hence the 0.5 for u
  // and v below.
  const CMenuItem::Rect rect = item->GetStateGeometry(0);
  EXPECT_FLOAT_EQ(rect.x0, 0.25f);
  EXPECT_FLOAT_EQ(rect.x1, 0.5f);
  EXPECT_FLOAT_EQ(rect.y0, 0.4375f);
  EXPECT_FLOAT_EQ(rect.y1, 0.5f);
  item->ApplyTexts();
  device.ClearRecord();
  item->Draw(device);
  ASSERT_EQ(device.lists.size(), 2u);
  const CQuad2D& band = device.lists[0]->GetQuads()[0];
  EXPECT_FLOAT_EQ(band.corners[2].u, 0.5f) << "the sprite's window cut in proportion";
  EXPECT_FLOAT_EQ(band.corners[2].v, 0.5f);
  const CQuads2D& label = *device.lists[1];
  ASSERT_EQ(label.GetCount(), 5u) << "\"Sails\"";
  const float left = label.GetQuads()[0].corners[0].x;
  const float right = label.GetQuads()[4].corners[2].x;
  // The middle of 0.25 to 0.5 is 0.375; centring in the uncut band would give 0.5. The tolerance
  // is one character width.
  EXPECT_NEAR((left + right) / 2.0f, 0.375f, style.states[0].labelFont.GetCharWidth()) << "centred in what is left";
}

}  // namespace
