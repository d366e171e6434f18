// The game's menus as a player meets them on an X display (the e2e_menus tests run this on a
// private virtual one): the real game on a generated game folder, driven only by key presses sent
// through the X server and watched through its window's pixels and its log. Screenshots go to
// QUARNEL_TEST_OUTPUT as PPM files, each named in the test's output.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/MenuGameFixture.h"

namespace {

using namespace menu_e2e;
// Before X11's own Region.
using test_pictures::Picture;
using test_pictures::Region;
using namespace std::chrono_literals;

TEST_F(MenuDisplayTest, TheHomePageShowsTheFrenchThenTheEnglishLabelsInsideItsItemsOnly) {
  std::vector<Picture> homes;
  for (const char* language : {"FR", "EN"}) {
    StartAtHome(language);
    if (HasFatalFailure()) return;
    homes.push_back(Screenshot(std::string("home-") + language));
    for (const char* key : kGoldEntries) {
      EXPECT_GE(CountColour(homes.back(), PixelsOf(homes.back(), HomeBox(key)), kLabel), kLetterPixels)
          << language << ": " << key << " in the label colour";
    }
    m_game.reset();
  }
  const Picture& french = homes[0];
  const Picture& english = homes[1];
  ASSERT_EQ(french.pixels.size(), english.pixels.size());

  // Each entry's label is as wide as its text in that language: equal texts draw equal pixels,
  // and the longer text of a pair draws the wider label.
  const stdfs::path menu = Game() / "base" / "Menu";
  for (const char* key : kGoldEntries) {
    const std::string frenchText = LanguageText(menu / "FRANCAIS.txt", key);
    const std::string englishText = LanguageText(menu / "ANGLAIS.txt", key);
    ASSERT_FALSE(frenchText.empty() || englishText.empty()) << key;
    const int frenchWidth = ColourWidth(french, PixelsOf(french, HomeBox(key)), kLabel);
    const int englishWidth = ColourWidth(english, PixelsOf(english, HomeBox(key)), kLabel);
    if (frenchText == englishText) {
      EXPECT_EQ(frenchWidth, englishWidth) << key << ": \"" << frenchText << "\" in both";
    } else if (frenchText.size() > englishText.size() + 1) {
      EXPECT_GT(frenchWidth, englishWidth) << key << ": \"" << frenchText << "\" against \"" << englishText << "\"";
    } else if (englishText.size() > frenchText.size() + 1) {
      EXPECT_LT(frenchWidth, englishWidth) << key << ": \"" << frenchText << "\" against \"" << englishText << "\"";
    }
  }

  // The pictures differ inside the entries and the help line, and match everywhere else.
  std::vector<Region> items;
  for (const HomeEntry& entry : kHomeEntries) items.push_back(PixelsOf(french, entry.box, 2));
  items.push_back(PixelsOf(french, kHomeHelpLine, 2));
  int differingInside = 0, differingOutside = 0;
  for (int y = 0; y < french.height; ++y) {
    for (int x = 0; x < french.width; ++x) {
      if (Same(french.At(x, y), english.At(x, y))) continue;
      (Inside(x, y, items) ? differingInside : differingOutside) += 1;
    }
  }
  EXPECT_GT(differingInside, 500) << "the labels are the same in both languages";
  EXPECT_EQ(differingOutside, 0) << "the page changed outside its items";
}

// The quick race played by keys in each language: the start sequence shortened to its shortest,
// the player's boat steered for a minute of race time.
class RaceByKeysTest : public MenuDisplayTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Holds the helm hard over with an arrow key until `end`, as a player turning away from the start
  // does: the boats wait there nearly head to wind, where they barely move and turn slowly.
  void SteerUntil(std::chrono::steady_clock::time_point end, const std::string& key) {
    while (std::chrono::steady_clock::now() < end) ASSERT_TRUE(m_keys->Tap(key, kHoldMs));
  }
  // The place and heading the game logged for the player's boat at `moment`.
  std::optional<BoatPlace> LoggedPlace(const std::string& moment) const {
    const std::string output = m_game->Output();
    const std::string head = "player boat " + moment + ": ";
    const std::size_t at = output.find(head);
    BoatPlace place;
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at + head.size(), "x %lf z %lf heading %lf", &place.x, &place.z, &place.heading) != 3)
      return std::nullopt;
    return place;
  }

  static constexpr int kHoldMs = 1500;
};

TEST_P(RaceByKeysTest, KeysStartTheQuickRaceSteerTheBoatAndLeaveThroughTheInRaceMenu) {
  const std::string language = GetParam();
  StartAtHome(language, {"QUARNEL_START_DELAY=1000"});
  if (HasFatalFailure()) return;
  const Picture home = Screenshot("race-home-" + language);
  // Down from the first entry focuses "QUICK_RACE"; Enter starts the race: the loading page (it
  // opened once when the menus were built).
  TapUntilItemShows("Down", HomeBox("QUICK_RACE"), kFocusedLabel);
  TapUntilLogged("Return", "page Chargement opened", 2);
  ASSERT_TRUE(WaitForPicture(
      [](const Picture& p) { return CountColour(p, PixelsOf(p, kLoadingLabel), kLabel) >= kLetterPixels; },
      kRaceDeadline))
      << "the loading page is not drawn";
  Screenshot("race-loading-" + language, false);

  // Then the race scene, with no page open.
  ASSERT_TRUE(test_support::WaitUntil([&] { return m_game->SaidAfter("page Chargement opened", "pages closed"); },
                                      kRaceDeadline))
      << "the race never left its loading page:\n"
      << m_game->Output();
  ASSERT_TRUE(WaitForPicture([](const Picture& p) {
    return CountColour(p, PixelsOf(p, kLoadingLabel), kLabel) == 0 &&
           CountColour(p, PixelsOf(p, HomeBox("QUICK_RACE")), kLabel) == 0;
  })) << "a page is still drawn over the race";
  const Picture race = Screenshot("race-scene-" + language, false);
  EXPECT_FALSE(m_game->SaidAfter("pages closed", " opened")) << "a page over the race:\n" << m_game->Output();
  int changed = 0;
  for (std::size_t i = 0; i < race.pixels.size() && i < home.pixels.size(); ++i) {
    changed += Same(race.pixels[i], home.pixels[i]) ? 0 : 1;
  }
  EXPECT_GT(changed, static_cast<int>(race.pixels.size() / 2)) << "the race scene is not drawn";

  // The first Escape ends the fly-by, the second opens the in-race menu over the race.
  TapUntilLogged("Escape", "fly-by ended by the player");
  EXPECT_EQ(m_game->Count("page MenuInGame opened"), 0) << "the fly-by's Escape also opened the in-race menu";

  // A second-long start sequence, then a minute of the race steered by the arrow keys: the
  // radar's marks move, and the boat's place and heading change.
  ASSERT_TRUE(m_game->WaitForText("player boat at the start signal", kStepDeadline)) << m_game->Output();
  const auto started = std::chrono::steady_clock::now();
  // Once the fly-by ends the race is seen from the player's first camera, the one behind the
  // player's boat, without a camera key.
  ASSERT_TRUE(WaitForPicture([](const Picture& p) {
    return test_pictures::CoveredPixels(p, PixelsOf(p, kPlayerBoat), IsScenery) >= kBoatPixels;
  })) << "no view of the player's boat after the fly-by";
  const Picture early = RacePicture("race-steered-0s-" + language);
  SteerUntil(started + 30s, "Left");
  if (HasFatalFailure()) return;
  const Picture later = RacePicture("race-steered-30s-" + language);
  EXPECT_GT(test_pictures::ChangedPixels(early, later, PixelsOf(early, kRadar)), kRadarChange)
      << "the radar is the same after 30 s of sailing";
  SteerUntil(started + 60s, "Left");
  if (HasFatalFailure()) return;
  TapUntilLogged("Escape", "page MenuInGame opened");
  const std::optional<BoatPlace> start = LoggedPlace("at the start signal");
  const std::optional<BoatPlace> end = LoggedPlace("as the in-race menu opens");
  ASSERT_TRUE(start && end) << m_game->Output();
  std::printf("player boat: x %.2f z %.2f heading %.3f at the start signal, x %.2f z %.2f heading %.3f a minute on\n",
              start->x, start->z, start->heading, end->x, end->z, end->heading);
  EXPECT_GT(std::hypot(end->x - start->x, end->z - start->z), kSailedMetres) << "the boat did not sail";
  EXPECT_GT(std::fabs(std::remainder(end->heading - start->heading, 2 * std::numbers::pi)), kTurnedRadians)
      << "the boat did not turn";
  ASSERT_TRUE(WaitForPicture([](const Picture& p) {
    return CountColour(p, PixelsOf(p, kInGameContinue, 4), kFocusedLabel) >= kLetterPixels &&
           CountColour(p, PixelsOf(p, kInGameQuit, 4), kLabel) >= kLetterPixels;
  })) << "the in-race menu's entries are not drawn";
  Screenshot("race-menu-" + language, false);

  // Its "QUITTER" brings the home page back. (The race goes on behind the menu: the focus is seen
  // on the entry itself.)
  TapUntilItemShows("Down", kInGameQuit, kFocusedLabel);
  TapUntilLogged("Return", "page Accueil back");
  ASSERT_TRUE(WaitForPicture([](const Picture& p) {
    return CountColour(p, PixelsOf(p, HomeBox("QUICK_RACE")), kLabel) >= kLetterPixels;
  })) << "the home page is not drawn again";
  Screenshot("race-home-again-" + language);

  // Quit: "QUITTER", then "OUI" on the quit page. The game ends well and keeps its profile.
  FocusDownTo(HomeBox("QUITTER"));
  TapUntilLogged("Return", "page Quitter opened");
  FocusDownTo(kQuitYes);
  ASSERT_TRUE(m_keys->TapUntil("Return", [&] { return m_game->Ended().has_value(); }, kStepDeadline));
  EXPECT_EQ(m_game->Ended(), std::optional<int>(0)) << m_game->Output();
  const auto profileName = platform::fs::ReadWholeFile(Game() / "base" / "Menu" / "Profile.dat");
  ASSERT_TRUE(profileName);
  EXPECT_EQ(std::string(profileName->begin(), profileName->end()), "NewProfile");
  const auto profile = platform::fs::ReadWholeFile(Game() / "base" / "Menu" / "NewProfile.cfg");
  ASSERT_TRUE(profile);
  // The last record: the window's keyboard bound every key item.
  EXPECT_NE(std::string(profile->begin(), profile->end()).find("VKEY_WIND_ARROW"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Languages, RaceByKeysTest, ::testing::Values("EN", "FR"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The six credits pages, opened from the home page before any race and again after a quick race
// left through its in-race menu: none shows the race console through its translucent page, and each
// looks after the race as it did before. Where the console lies is read off the race's own
// picture: its panel's pixels in their navy.
class CreditsTest : public MenuDisplayTest {
 protected:
  // From the home page, each credits page in turn ("CONTINUER" leads on), its screenshot named
  // after `when` and checked, then back home.
  void ReadTheCredits(const std::string& when) {
    FocusDownTo(HomeBox("CREDITS"));
    if (HasFatalFailure()) return;
    for (std::size_t page = 1; page <= kCreditsPages; ++page) {
      const std::string opened = "page Credits" + std::to_string(page) + " opened";
      TapUntilLogged("Return", opened, m_game->Count(opened) + 1);
      if (HasFatalFailure()) return;
      const std::string name = "credits-" + std::to_string(page) + "-" + when;
      m_pages.emplace_back(name, Screenshot(name));
    }
    // "RETOUR" below the text, left of "CONTINUER", goes home.
    FocusDownTo(kCreditsBack);
    TapUntilLogged("Return", "page Accueil opened", m_game->Count("page Accueil opened") + 1);
  }

  // How far the console shows through `page`: row by row across the console's place, the mean
  // colour of the pixels where `race` shows its panel against that of the others, summed over the
  // channels, averaged over the rows.
  static double ConsoleContrast(const Picture& race, const Picture& page) {
    const Region box = PixelsOf(race, kConsole);
    double contrast = 0;
    int rows = 0;
    for (int y = box.top; y < box.bottom; ++y) {
      std::array<double, 2> sums[3] = {};
      std::array<int, 2> counts{};
      for (int x = box.left; x < box.right; ++x) {
        const int panel = IsConsolePanel(race.At(x, y)) ? 1 : 0;
        const Rgb& p = page.At(x, y);
        sums[0][panel] += p.red;
        sums[1][panel] += p.green;
        sums[2][panel] += p.blue;
        ++counts[panel];
      }
      if (counts[0] < kLeastRowPixels || counts[1] < kLeastRowPixels) continue;
      for (const auto& sum : sums) contrast += std::fabs(sum[1] / counts[1] - sum[0] / counts[0]);
      ++rows;
    }
    return rows > 0 ? contrast / rows : 0.0;
  }
  static bool IsConsolePanel(const Rgb& p) { return p.red < 35 && p.green < 55 && p.blue > 75 && p.blue < 105; }

  static constexpr Box kCreditsBack{0.05, 0.875, 0.25, 0.1};
  static constexpr Box kConsole{0.27, 0.825, 0.33, 0.15};
  static constexpr int kLeastRowPixels = 5;
  // The panel covers about 17000 pixels of the race at 800 x 600. Drawn under a credits page, it
  // showed with a contrast of about 20; the page alone, its stripes and its "RETOUR", makes about 5.
  static constexpr int kLeastPanelPixels = 5000;
  static constexpr double kMostContrast = 10.0;

  static constexpr std::size_t kCreditsPages = 6;
  // The pages' screenshots in the order taken: the six before the race, then the six after it.
  std::vector<std::pair<std::string, Picture>> m_pages;
};

TEST_F(CreditsTest, TheCreditsPagesShowNothingOfTheRaceBeforeOrAfterIt) {
  StartAtHome("EN", {"QUARNEL_START_DELAY=1000"});
  if (HasFatalFailure()) return;
  ReadTheCredits("before-race");
  if (HasFatalFailure()) return;
  // A quick race into its start, its console seen, left through the in-race menu.
  TapUntilItemShows("Up", HomeBox("QUICK_RACE"), kFocusedLabel);
  TapUntilLogged("Return", "page Chargement opened", 2);
  ASSERT_TRUE(test_support::WaitUntil([&] { return m_game->SaidAfter("page Chargement opened", "pages closed"); },
                                      kRaceDeadline))
      << m_game->Output();
  TapUntilLogged("Escape", "fly-by ended by the player");
  ASSERT_TRUE(m_game->WaitForText("player boat at the start signal", kStepDeadline)) << m_game->Output();
  const Picture race = Screenshot("credits-race", false);
  TapUntilLogged("Escape", "page MenuInGame opened");
  TapUntilItemShows("Down", kInGameQuit, kFocusedLabel);
  TapUntilLogged("Return", "page Accueil back");
  if (HasFatalFailure()) return;
  ReadTheCredits("after-race");
  ASSERT_GE(test_pictures::CoveredPixels(race, PixelsOf(race, kConsole), [](const Rgb& p) { return !IsConsolePanel(p); }),
            kLeastPanelPixels)
      << "no console in the race";
  ASSERT_EQ(m_pages.size(), 2 * kCreditsPages);
  for (std::size_t i = 0; i < m_pages.size(); ++i) {
    const auto& [name, page] = m_pages[i];
    const double contrast = ConsoleContrast(race, page);
    std::printf("%s: console contrast %.2f\n", name.c_str(), contrast);
    EXPECT_LT(contrast, kMostContrast) << name << ": the console shows through the page";
    // Nothing else of the race stays on the page either: it looks as it did before the race.
    if (i >= kCreditsPages) {
      EXPECT_TRUE(SamePicture(page, m_pages[i - kCreditsPages].second)) << name << " differs from before the race";
    }
  }
}

}  // namespace
