// The menus' texts as the game draws them, page by page, in each language at 800 x 600 and at
// 640 x 480: the game runs on the X display with its draw trace (QUARNEL_DRAW_TRACE), is walked by
// keys through every page a player can reach, each item focused in turn, then into the quick race,
// where the key sheet (F1) opens over the start countdown and the race menu over the race, and out.
// Every frame the trace holds is checked glyph by glyph as drawn (tests/support/TextOverlapChecks.h):
// no text leaves its item or page, and none runs into another text, a choice marker, a slider or the
// logo. A screenshot of each page is kept, named in the test's output.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/MenuGameFixture.h"
#include "tests/support/DrawTraceReader.h"
#include "tests/support/TextOverlapChecks.h"

namespace {

using namespace menu_e2e;
// Before X11's own Region.
using test_pictures::Picture;
using test_pictures::Region;
using test_support::DrawTraceFollower;
using test_support::TraceFrame;
using test_support::TraceRecord;

// A countdown long enough to open the key sheet and the race menu while it runs.
constexpr const char* kStartDelay = "QUARNEL_START_DELAY=240000";
// Every page a player can reach from the home page, and the race's pages.
const std::vector<std::string> kMenuPages{
    "Chargement", "Accueil",    "Quitter",          "Internet",     "Config",   "OptionsAffichage",
    "Commandes",  "BoatControl", "KraControl",      "InstrumentControl", "OtherControl", "Credits1",
    "Credits2",   "Credits3",   "Credits4",         "Credits5",     "Credits6"};
const std::vector<std::string> kRacePages{"F1Menu", "MenuInGame"};
// A walk takes this many focus steps at most on a page.
constexpr int kMostItems = 20;
// A tap the game did not see is tapped again after this long: the game answers a seen one at once.
constexpr std::chrono::milliseconds kRetapAfter{3000};

struct LayoutCase {
  const char* language;
  int width;
  int height;
};

// The top page of a frame and its focused item (index on the page, identifier).
struct TopOfFrame {
  std::string page;
  int focusIndex = -1;
  std::string focus;
};

TopOfFrame TopOf(const TraceFrame& frame) {
  TopOfFrame top;
  for (const TraceRecord& record : frame.records) {
    if (record.kind == TraceRecord::Kind::kPage) top = {record.name, -1, ""};
    if (record.kind == TraceRecord::Kind::kItem && record.state == 1) {
      top.focusIndex = record.index;
      top.focus = record.name;
    }
  }
  return top;
}

class MenuLayoutTest : public MenuDisplayTest, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  std::string Name() const {
    return std::string(GetParam().language) + "-" + std::to_string(GetParam().width);
  }
  stdfs::path TraceFile() const { return m_output / ("draw-trace-" + Name() + ".txt"); }

  // The top of the last frame the game wrote.
  TopOfFrame Top() {
    m_trace->Poll();
    return m_trace->Frames().empty() ? TopOfFrame{} : TopOf(m_trace->Frames().back());
  }
  // Taps `key` until the last frame written shows what `shows` wants.
  void PressUntil(const std::string& key, const std::function<bool(const TopOfFrame&)>& shows,
                  const std::string& what) {
    ASSERT_TRUE(m_keys->TapUntil(key, [&] { return shows(Top()); }, kStepDeadline, kRetapAfter))
        << key << " did not bring " << what << "; the last frame shows " << Top().page << "/" << Top().focus;
  }
  // Taps `key` until `page` is on top, and keeps a screenshot of it the first time.
  void Open(const std::string& key, const std::string& page) {
    PressUntil(key, [&](const TopOfFrame& top) { return top.page == page; }, "page " + page);
    if (m_shot.insert(page).second) Screenshot("layout-" + Name() + "-" + page, page != "F1Menu" && page != "MenuInGame");
  }
  // Moves the focus down to the item of that identifier.
  void FocusTo(const std::string& identifier) {
    PressUntil("Down", [&](const TopOfFrame& top) { return top.focus == identifier; }, "the focus on " + identifier);
  }
  // Every item of the top page focused in turn, back to the one focused first.
  void FocusEach() {
    const TopOfFrame first = Top();
    for (int step = 0; step < kMostItems; ++step) {
      const int from = Top().focusIndex;
      PressUntil("Down", [&](const TopOfFrame& top) { return top.focusIndex != from; }, "another focus");
      if (HasFatalFailure() || Top().focusIndex == first.focusIndex) return;
    }
    FAIL() << "the focus never came back to the first item of " << first.page;
  }
  // Opens the page of the focused item's link, walks its items and goes back.
  void Visit(const std::string& entry, const std::string& page, const std::string& back) {
    FocusTo(entry);
    Open("Return", page);
    FocusEach();
    Open("Escape", back);
  }

  void WalkTheMenus() {
    FocusEach();
    Visit("QUITTER", "Quitter", "Accueil");
    Visit("ONLINE", "Internet", "Accueil");
    FocusTo("CONFIGURATION");
    Open("Return", "Config");
    FocusEach();
    Visit("OPTIONSAFFICHAGE", "OptionsAffichage", "Config");
    FocusTo("COMMANDES");
    Open("Return", "Commandes");
    FocusEach();
    Visit("BATEAUCONFIG", "BoatControl", "Commandes");
    Visit("CAMERASCONFIG", "KraControl", "Commandes");
    Visit("INSTRUMENTSCONFIG", "InstrumentControl", "Commandes");
    Visit("AUTRESCONFIG", "OtherControl", "Commandes");
    Open("Escape", "Config");
    Open("Escape", "Accueil");
    // The credits go round from the first page back to it, "CONTINUER" focused on each.
    FocusTo("CREDITS");
    Open("Return", "Credits1");
    FocusEach();
    for (int page = 2; page <= 7; ++page) Open("Return", "Credits" + std::to_string((page - 1) % 6 + 1));
    FocusTo("RETOUR");
    Open("Return", "Accueil");
  }

  // The quick race: the key sheet over the start countdown, then the race menu, and home again.
  void VisitTheRace() {
    FocusTo("QUICK_RACE");
    TapUntilLogged("Return", "page Chargement opened", 2);
    ASSERT_TRUE(test_support::WaitUntil([&] { return m_game->SaidAfter("page Chargement opened", "pages closed"); },
                                        kRaceDeadline))
        << m_game->Output();
    TapUntilLogged("Escape", "fly-by ended by the player");
    Open("F1", "F1Menu");
    const int closed = m_game->Count("pages closed");
    TapUntilLogged("F1", "pages closed", closed + 1);
    Open("Escape", "MenuInGame");
    FocusEach();
    FocusTo("QUITTER");
    TapUntilLogged("Return", "page Accueil back");
    PressUntil("Down", [](const TopOfFrame& top) { return top.page == "Accueil"; }, "the home page");
  }

  void QuitTheGame() {
    FocusTo("QUITTER");
    Open("Return", "Quitter");
    FocusTo("OUI");
    ASSERT_TRUE(m_keys->TapUntil("Return", [&] { return m_game->Ended().has_value(); }, kStepDeadline));
    EXPECT_EQ(m_game->Ended(), std::optional<int>(0)) << m_game->Output();
  }

  std::unique_ptr<DrawTraceFollower> m_trace;
  std::set<std::string> m_shot;
};

TEST_P(MenuLayoutTest, EveryPageKeepsItsTextsInsideTheirBoxesAndApart) {
  UseScreen(GetParam().width, GetParam().height);
  if (HasFatalFailure()) return;
  m_trace = std::make_unique<DrawTraceFollower>(TraceFile());
  StartAtHome(GetParam().language, {"QUARNEL_DRAW_TRACE=" + TraceFile().string(), kStartDelay});
  if (HasFatalFailure()) return;
  std::printf("draw trace: %s\n", TraceFile().c_str());
  Open("Down", "Accueil");
  WalkTheMenus();
  if (HasFatalFailure()) return;
  VisitTheRace();
  if (HasFatalFailure()) return;
  QuitTheGame();

  m_trace->Poll();
  const test_support::MenuPictures pictures = test_support::MenuPicturesOf(Game() / "base" / "data" / "texture");
  std::map<std::string, int> framesOfPage;
  int faults = 0;
  for (const TraceFrame& frame : m_trace->Frames()) {
    for (const std::string& page : test_support::TracePages(frame)) ++framesOfPage[page.substr(0, page.find('/'))];
    for (const std::string& fault : test_support::TextLayoutFaults(frame, pictures)) {
      if (++faults <= 40) ADD_FAILURE() << Name() << " " << fault;
    }
  }
  EXPECT_EQ(faults, 0) << Name() << ": texts out of their boxes or into each other (the first 40 above)";
  std::string checked;
  for (const auto& [page, frames] : framesOfPage) checked += " " + page + " (" + std::to_string(frames) + ")";
  std::printf("%s: %zu frames checked, pages:%s\n", Name().c_str(), m_trace->Frames().size(), checked.c_str());
  for (const std::vector<std::string>* pages : {&kMenuPages, &kRacePages}) {
    for (const std::string& page : *pages) EXPECT_TRUE(framesOfPage.contains(page)) << Name() << ": " << page << " never seen";
  }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScreens, MenuLayoutTest,
                         ::testing::Values(LayoutCase{"EN", 800, 600}, LayoutCase{"FR", 800, 600},
                                           LayoutCase{"EN", 640, 480}, LayoutCase{"FR", 640, 480}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });

}  // namespace
