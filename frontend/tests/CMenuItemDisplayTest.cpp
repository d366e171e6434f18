// The display items: a static item following its source choice (or a text set on it), progress
// bars clamped and growing from their left edge, the loading bar following the engine, and tables
// whose rows fit the sprite or hide, filled from their list binding (the network players).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frontend/CMenuItemArray.h"
#include "frontend/CMenuItemEnum.h"
#include "frontend/CMenuItemLoadProgress.h"
#include "frontend/CMenuItemProgress.h"
#include "frontend/CMenuItemStatic.h"
#include "frontend/MenuLook.h"
#include "frontend/tests/ItemFixture.h"
#include "network/CDPlayQRNEngine.h"
#include "network/NetFunctions.h"
#include "platform/net/Endpoint.h"
#include "tests/support/FreePort.h"

namespace {

using frontend_test::ItemFixture;

class DisplayTest : public ItemFixture {
 protected:
  // The quads of the view the item draws last in its current state.
  std::uint32_t LastDrawnQuads(CMenuItem& item) {
    device.ClearRecord();
    item.Draw(device);
    return device.lists.empty() ? 0u : device.lists.back()->GetCount();
  }
};

TEST_F(DisplayTest, AStaticItemShowsItsSourcesValueAfterEveryStepOrATextSetOnIt) {
  // The two translations differ in length, so counting glyphs is enough to tell which one is
  // shown.
  engine.WriteLanguageFile("ANGLAIS.txt", "ONE(\"1\")\r\nTHREE(\"333\")\r\n");
  ASSERT_TRUE(manager->LoadLanguageFile("ANGLAIS"));
  auto* choice = Add(new CMenuItemEnum(page, "COUNT", "ONE|THREE", "", true));
  // The link is by name: this item follows the choice because both are called COUNT, while NOPE
  // names no item on the page.
  auto* shown = Add(new CMenuItemStatic(page, "COUNT", ""));
  auto* lost = Add(new CMenuItemStatic(page, "NOPE", ""));
  // Links are resolved once all items are on the page. The one that finds nothing is reported in a
  // single message box and its item then draws no value.
  manager->ResolveMenuLinks();
  ASSERT_EQ(engine.boxes.size(), 1u);
  EXPECT_EQ(engine.boxes[0].second,
            "Dans le menu \"P\",\nle lien sur l'item \"NOPE\" n'a pu \xC3\xAAtre r\xC3\xA9solu");
  EXPECT_EQ(LastDrawnQuads(*shown), 1u) << "\"1\"";
  choice->OnKey(CMenuItem::kRightKey, 0, "");
  EXPECT_EQ(LastDrawnQuads(*shown), 3u) << "\"333\", at once";
  // The choice has two entries, so a second step to the right wraps round to the first.
  choice->OnKey(CMenuItem::kRightKey, 0, "");
  EXPECT_EQ(LastDrawnQuads(*shown), 1u);
  shown->SetValueText("THREE");
  // Five glyphs are the raw word THREE; had the text gone through the language file there would be
  // three.
  EXPECT_EQ(LastDrawnQuads(*shown), 5u) << "shown as it is";
  EXPECT_EQ(LastDrawnQuads(*lost), 0u);
  EXPECT_EQ(shown->GetKind(), CMenuItem::kKindStatic);
}

TEST_F(DisplayTest, AProgressBarIsClampedAndGrowsFromItsLeftEdge) {
  MenuLook& look = manager->GetLook();
  look.barLength = 0.2f;
  look.barHeight = 0.02f;
  look.barTint = {10.0f, 20.0f, 30.0f, 40.0f};
  auto* bar = Add(new CMenuItemProgress(page, "bar", 2.0f, ""), 0.1f, 0.5f);
  EXPECT_FALSE(bar->IsEnabled());
  EXPECT_FLOAT_EQ(bar->GetFraction(), 1.0f) << "clamped when made";
  device.ClearRecord();
  bar->Draw(device);
  ASSERT_EQ(device.lists.size(), 3u) << "sprite, label, bar";
  const CQuad2D& quad = device.lists.back()->GetQuads()[0];
  // Centred in state 0's sprite (0.25 x 0.05 at (0.1, 0.5)).
  EXPECT_FLOAT_EQ(quad.corners[0].x, 0.1f + (0.25f - 0.2f) / 2.0f);
  EXPECT_FLOAT_EQ(quad.corners[0].y, 0.5f + (0.05f - 0.02f) / 2.0f);
  EXPECT_NEAR(quad.corners[1].y - quad.corners[0].y, 0.02f, 1e-6f);
  EXPECT_EQ(quad.corners[0].alpha, 40.0f);
  struct Case {
    float fraction;
    float length;
  };
  // Fractions are held to 0 to 1 before they scale the 0.2 length. A NaN fails every comparison,
  // so an ordinary clamp could let it through; it has to come out as an empty bar.
  for (const Case c :
       {Case{1.5f, 0.2f}, Case{-0.2f, 0.0f}, Case{0.5f, 0.1f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    SCOPED_TRACE(c.fraction);
    bar->SetFraction(c.fraction);
    // Both states are drawn after one SetFraction, so the new length must reach the bar whichever
    // state is showing.
    for (int state = 0; state < 2; ++state) {
      bar->SetState(state);
      device.ClearRecord();
      bar->Draw(device);
      const CQuad2D& drawn = device.lists.back()->GetQuads()[0];
      // Corners 2 and 3 are the bottom and top of the right edge; both must move together or the
      // bar would be skewed.
      EXPECT_NEAR(drawn.corners[2].x - drawn.corners[0].x, c.length, 1e-6f);
      EXPECT_NEAR(drawn.corners[3].x - drawn.corners[0].x, c.length, 1e-6f);
    }
  }
}

TEST_F(DisplayTest, TheLoadingBarFollowsTheEnginesProgressWhenDrawn) {
  auto* bar = Add(new CMenuItemLoadProgress(page, "load", ""));
  EXPECT_FLOAT_EQ(bar->GetFraction(), 0.0f);
  engine.progress = 0.4f;
  // The engine's progress is picked up by the drawing itself: the bar is still at 0 until this
  // call.
  bar->Draw(device);
  EXPECT_FLOAT_EQ(bar->GetFraction(), 0.4f);
  EXPECT_EQ(bar->GetKind(), CMenuItem::kKindProgress);
}

// A table whose list binding gives the test's text; without a text it has no list binding.
class ListedTable : public CMenuItemArray {
 public:
  ListedTable(CMenuMain* page, const char* text) : CMenuItemArray(page, "TABLE", "") {
    if (text == nullptr) return;
    // The text is copied into the function, so the caller's pointer need not last. It is appended
    // to the string the table passes by reference; a value of another type is ignored.
    m_listBinder.Set2([text = std::string(text)](const MenuValue& value, const MenuValue&) {
      if (auto* filled = std::get_if<std::reference_wrapper<std::string>>(&value)) filled->get() += text;
    });
  }
};

TEST_F(DisplayTest, ATableShowsTheRowsThatFitItsSpriteInEqualColumns) {
  // Label and value lines 0.02 high and a 0.01 margin in a sprite 0.18 high from 0.1: row r starts
  // at 0.14 + 0.02 r and shows while it ends above 0.27, so rows 0-5 show.
  CButtonStyle& style = SelectButtonStyle("");
  for (CButtonState& state : style.states) {
    state.height = 0.18f;
    state.width = 0.4f;
    state.offsetX = state.offsetY = 0.0f;
    state.labelFont.SetMetrics(0.02f, 0.02f, 0.1f);
    state.valueFont.SetMetrics(0.02f, 0.02f, 0.1f);
  }
  auto* table = Add(new CMenuItemArray(page, "TABLE", ""), 0.1f, 0.1f);
  EXPECT_FALSE(table->IsEnabled());
  EXPECT_EQ(table->GetStateLook(0).textAlignH, 1) << "label centred";
  EXPECT_EQ(table->GetStateLook(0).textAlignV, 0) << "at the top";
  // The columns have to be set before any row is added, since setting them drops the rows, as the
  // end of this test shows.
  table->SetColumns(4);
  const std::vector<std::string> header{"TITLE", "TITLE", "TITLE", "TITLE"};
  table->AddRow(true, header);
  for (int row = 1; row < 10; ++row) {
    // Five cells for four columns: the last must be dropped, and TITLE must stay untranslated
    // because this is not a header row.
    const std::vector<std::string> cells{"A", std::to_string(row), "TITLE", "D", "ignored"};
    table->AddRow(false, cells);
  }
  ASSERT_EQ(table->GetRowCount(), 10u);
  // Row 5 runs from 0.24 to 0.26 and fits; row 6 would end at 0.28, past the limit of 0.27, so it
  // and the rows after it are hidden.
  for (std::size_t row = 0; row < 10; ++row) EXPECT_EQ(table->IsRowShown(row), row < 6) << row;
  EXPECT_EQ(table->GetRowText(0), "Sails|Sails|Sails|Sails") << "a header row is resolved";
  EXPECT_EQ(table->GetRowText(1), "A|1|TITLE|D") << "the first four cells, as they are";
  device.ClearRecord();
  table->Draw(device);
  // Hidden rows still hand their lists to the device, so all ten are counted. List 2 is therefore
  // the header and list 3 the first ordinary row.
  ASSERT_EQ(device.lists.size(), 12u) << "sprite, label and ten rows";
  const CQuads2D& first = *device.lists[3];
  ASSERT_EQ(first.GetCount(), 1u + 1u + 5u + 1u) << "A, 1, TITLE, D";
  // Column j is 0.1 wide from 0.1 + 0.1 j, a one-glyph cell (0.02) centred in it; row 1 at 0.16.
  EXPECT_NEAR(first.GetQuads()[0].corners[0].x, 0.1f + 0.04f, 1e-5f);
  // Quad 7 is the D, after one glyph for A, one for 1 and five for TITLE. Its column starts at 0.1
  // + 3 * 0.1 = 0.4, and centring adds (0.1 - 0.02) / 2 = 0.04.
  EXPECT_NEAR(first.GetQuads()[7].corners[0].x, 0.4f + 0.04f, 1e-5f);
  EXPECT_NEAR(first.GetQuads()[0].corners[0].y, 0.16f, 1e-5f);
  table->SetColumns(2);
  EXPECT_EQ(table->GetRowCount(), 0u) << "new columns, no rows";
}

TEST_F(DisplayTest, ATableIsRefilledFromItsListBindingOneRowPerPiece) {
  struct Case {
    const char* text;  // null: no list binding
    std::vector<std::string> rows;
  };
  // The text is cut at each bar and the pieces are trimmed. A leading bar gives an empty first
  // row, and an empty text still gives one empty row rather than none; only an unbound table is
  // left as it was.
  const Case cases[] = {
      {"|Bob|Ann", {"", "Bob", "Ann"}},
      {" Bob | Ann ", {"Bob", "Ann"}},
      {"", {""}},
      {nullptr, {"kept"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "unbound");
    auto* table = Add(new ListedTable(page, c.text));
    table->SetColumns(1);
    const std::string kept = "kept";
    // The row put in beforehand shows the difference between a refill, which replaces it, and no
    // refill, which keeps it.
    table->AddRow(false, {&kept, 1});
    table->RefreshList();
    std::vector<std::string> rows;
    for (std::size_t row = 0; row < table->GetRowCount(); ++row) rows.push_back(table->GetRowText(row));
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(DisplayTest, ThePlayerTableListsTheNetworkSessionsPlayers) {
  auto* players = Add(new CMenuItemArray(page, "NET_PLAYER", ""));
  // Refreshed before any network engine exists, so the table has to cope with having no session to
  // ask.
  players->RefreshList();
  ASSERT_EQ(players->GetRowCount(), 1u) << "no network engine: one empty row";
  EXPECT_EQ(players->GetRowText(0), "");
  CDPlayQRNEngine network;
  network.SetPlayerName("Bob");
  network.SetSidePort(0);
  NetConnect();
  int role = -1;
  // A port found free can be taken by another program before the session opens on it, so hosting
  // is tried up to five times, each with a newly chosen port. The settings go in before the
  // provider is selected and the session opened.
  for (int attempt = 0; attempt < 5 && role != 1; ++attempt) {
    network.SetTransportSettings({test_support::FreeUdpPort(), platform::net::kLoopbackAddress});
    NetSelectProvider(network.GetSelectedProvider());
    role = NetOpenSession(1, 0, 0, 0, 0);
  }
  ASSERT_EQ(role, 1) << "hosting on the loopback";
  // The same table is refilled: the host's own player takes the place of the empty row, so the
  // count stays at 1.
  players->RefreshList();
  ASSERT_EQ(players->GetRowCount(), 1u);
  EXPECT_EQ(players->GetRowText(0), "Bob");
}

}  // namespace
