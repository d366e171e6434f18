// The game's menus as a player meets them on an X display (the e2e_menus test runs this on a
// private virtual one): the real game on a generated game folder, driven only by key presses sent
// through the X server and watched through its window's pixels and its log. Screenshots go to
// QUARNEL_TEST_OUTPUT as PPM files, each named in the test's output.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/Fs.h"
#include "platform/os/Process.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/LoggedProgram.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XScreen.h"

namespace {

namespace stdfs = std::filesystem;
using namespace std::chrono_literals;
using test_pictures::Picture;
using test_pictures::Region;
using test_pictures::Rgb;

// A sanitizer build on a loaded machine starts slowly and loads a race slowly.
constexpr std::chrono::milliseconds kStartDeadline = 300s;
constexpr std::chrono::milliseconds kStepDeadline = 120s;
constexpr std::chrono::milliseconds kRaceDeadline = 600s;

constexpr std::string_view kGameKey = "Software\\Microsoft\\DirectPlay\\Applications\\Quarnel Demo";

// The label colours of the menus' entries ("BoutonCentrage", and "BoutonChoix" the same): normal
// and focused.
constexpr Rgb kLabel{255, 210, 0};
constexpr Rgb kFocusedLabel{255, 254, 169};
// Enough pixels of a label colour for a few letters.
constexpr int kLetterPixels = 40;

// An item's normal box on the screen, in fractions of its width and height.
struct Box {
  double x;
  double y;
  double width;
  double height;
};

// The home page's entries with their text keys, and its help line.
struct HomeEntry {
  const char* key;
  Box box;
};
constexpr HomeEntry kHomeEntries[] = {
    {"ENTRAINEMENT", {0, 0.265, 1, 0.05}}, {"QUICK_RACE", {0, 0.335, 1, 0.05}}, {"MONOJOUEUR", {0, 0.405, 1, 0.05}},
    {"MULTI", {0, 0.475, 1, 0.05}},        {"ONLINE", {0, 0.545, 1, 0.05}},     {"CONFIGURATION", {0, 0.615, 1, 0.05}},
    {"CREDITS", {0, 0.675, 1, 0.05}},      {"QUITTER", {0, 0.745, 1, 0.05}},
};
// The entries drawn in the label colour (the others are the grey ones).
constexpr const char* kGoldEntries[] = {"QUICK_RACE", "ONLINE", "CONFIGURATION", "CREDITS", "QUITTER"};
constexpr Box kHomeHelpLine{0.323, 0.855, 0.35, 0.08};
// The loading page's label, the in-race menu's "CONTINUER" and "QUITTER", the quit page's "OUI".
constexpr Box kLoadingLabel{0.05, 0.7, 1, 0.05};
constexpr Box kInGameContinue{0.39, 0.395, 0.4, 0.05};
constexpr Box kInGameQuit{0.39, 0.545, 0.4, 0.05};
constexpr Box kQuitYes{0.025, 0.65, 1, 0.05};
// In the race: the radar square (bottom left), a band of sea left of the boat, above the radar,
// and the player's boat ahead of the chase camera.
constexpr Box kRadar{0.0125, 0.7233, 0.195, 0.26};
constexpr Box kSeaBand{0.0, 0.55, 0.25, 0.15};
constexpr Box kPlayerBoat{0.3, 0.3, 0.4, 0.5};
// Radar pixels that change in 30 s of sailing (more than none: the boats' marks move, if slowly:
// see below), boat pixels near the player's boat (hull, sails, crew), and the least a boat steered hard over for a minute from the
// start sails (metres) and turns (radians): it starts nearly head to wind, at a few tenths of a
// knot.
constexpr int kRadarChange = 0;
constexpr int kBoatPixels = 2000;
constexpr double kSailedMetres = 2.0;
constexpr double kTurnedRadians = 0.1;

// Where the game logged the player's boat.
struct BoatPlace {
  double x = 0;
  double z = 0;
  double heading = 0;
};

// The sea and the sky are blue, the island green; the boats' hulls, white sails and crews are
// neither.
bool IsScenery(const Rgb& p) { return p.blue > p.red + 25 || (p.green > p.red + 15 && p.green > p.blue + 15); }

Box HomeBox(std::string_view key) {
  for (const HomeEntry& entry : kHomeEntries) {
    if (key == entry.key) return entry.box;
  }
  ADD_FAILURE() << "no home entry " << key;
  return {};
}

// The box in the picture's pixels, widened by `margin` pixels (a focused label grows a little).
Region PixelsOf(const Picture& picture, const Box& box, int margin = 0) {
  return test_pictures::Within(
      picture, Region{static_cast<int>(box.x * picture.width) - margin, static_cast<int>(box.y * picture.height) - margin,
                      static_cast<int>((box.x + box.width) * picture.width) + margin,
                      static_cast<int>((box.y + box.height) * picture.height) + margin});
}

bool Same(const Rgb& a, const Rgb& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

bool SamePicture(const Picture& a, const Picture& b) {
  return a.pixels.size() == b.pixels.size() && std::equal(a.pixels.begin(), a.pixels.end(), b.pixels.begin(), Same);
}

int CountColour(const Picture& picture, const Region& region, const Rgb& colour) {
  int count = 0;
  for (int y = region.top; y < region.bottom; ++y) {
    for (int x = region.left; x < region.right; ++x) count += Same(picture.At(x, y), colour) ? 1 : 0;
  }
  return count;
}

// The columns from the first to the last holding a pixel of the colour: the label's width.
int ColourWidth(const Picture& picture, const Region& region, const Rgb& colour) {
  int first = region.right, last = region.left - 1;
  for (int y = region.top; y < region.bottom; ++y) {
    for (int x = region.left; x < region.right; ++x) {
      if (!Same(picture.At(x, y), colour)) continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  return last - first + 1;
}

bool OneColour(const Picture& picture) {
  for (const Rgb& p : picture.pixels) {
    if (!Same(p, picture.pixels.front())) return false;
  }
  return true;
}

bool Inside(int x, int y, const std::vector<Region>& regions) {
  for (const Region& r : regions) {
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

// The text of `key` in a generated language file: the line KEY("text").
std::string LanguageText(const stdfs::path& file, const std::string& key) {
  const auto bytes = platform::fs::ReadWholeFile(file);
  const std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  const std::string head = "\n" + key + "(\"";
  const std::size_t at = text.find(head);
  if (at == std::string::npos) return {};
  const std::size_t from = at + head.size();
  return text.substr(from, text.find("\")", from) - from);
}

class MenuDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!m_screen.IsOpen()) GTEST_SKIP() << "needs an X display (run on a virtual display)";
    const char* quarnel = std::getenv("QUARNEL_E2E_QUARNEL");
    const char* basegen = std::getenv("QUARNEL_E2E_BASEGEN");
    ASSERT_TRUE(quarnel != nullptr && basegen != nullptr) << "QUARNEL_E2E_QUARNEL and QUARNEL_E2E_BASEGEN";
    m_quarnel = quarnel;
    const auto generator = platform::os::LaunchProcess({basegen, {Game().string()}, {}, {}});
    ASSERT_TRUE(generator);
    ASSERT_EQ(platform::os::WaitForProcess(*generator), 0);
    stdfs::create_directories(m_work / "run");
    stdfs::permissions(m_work / "run", stdfs::perms::owner_all);
    const char* output = std::getenv("QUARNEL_TEST_OUTPUT");
    m_output = output != nullptr ? stdfs::path(output) : stdfs::current_path();
    stdfs::create_directories(m_output);
  }

  stdfs::path Game() const { return m_work / "game"; }

  // Starts the game with "LANG" set to `language` under the game's key of its private registry
  // store, and waits for its home page to be drawn.
  void StartAtHome(const std::string& language, const std::vector<std::string>& switches = {}) {
    platform::registry::RegistryStore store(m_work / "registry");
    ASSERT_EQ(store.CreateKey(platform::registry::Root::Machine, kGameKey), platform::registry::Status::Ok);
    ASSERT_EQ(store.SetValue(platform::registry::Root::Machine, kGameKey, "LANG",
                             platform::registry::Value::String(language)),
              platform::registry::Status::Ok);
    ASSERT_TRUE(test_support::KeyDriver::ParkPointer());
    // The X server's GL driver is unloaded before the leak check at exit, which then blames its
    // few blocks on the game itself, beyond any suppression: the game's own leaks are checked by
    // its off-screen start-up and race tests.
    std::vector<std::string> environment{"ASAN_OPTIONS=detect_leaks=0",
                                         "QUARNEL_REGISTRY=" + (m_work / "registry").string(),
                                         "XDG_RUNTIME_DIR=" + (m_work / "run").string(),
                                         "ALSOFT_DRIVERS=null",
                                         "QUARNEL_VIDEO=",
                                         "QUARNEL_FRAMES=",
                                         "QUARNEL_LOAD_RACE="};
    environment.insert(environment.end(), switches.begin(), switches.end());
    m_game = std::make_unique<test_support::LoggedProgram>(m_quarnel, std::vector<std::string>{}, Game(), environment,
                                                           m_work / ("quarnel-" + language + ".log"));
    ASSERT_TRUE(m_game->Running());
    ASSERT_TRUE(m_game->WaitForText("page Accueil opened", kStartDeadline)) << m_game->Output();
    m_window = m_screen.WaitForWindow("Quarnel", kStepDeadline);
    ASSERT_NE(m_window, 0u) << "no window titled Quarnel";
    m_keys = std::make_unique<test_support::KeyDriver>(m_window);
    ASSERT_TRUE(m_keys->Focus());
    ASSERT_TRUE(WaitForPicture([](const Picture& p) {
      return CountColour(p, PixelsOf(p, HomeBox("QUICK_RACE")), kLabel) >= kLetterPixels;
    })) << "the home page's entries are not drawn";
  }

  // The window's picture now (empty when it cannot be read).
  Picture Grab() const { return m_screen.Grab(m_window).value_or(Picture{}); }

  // Grabs the window until `shows` holds for its picture, which it keeps.
  template <typename Shows>
  bool WaitForPicture(Shows shows, std::chrono::milliseconds deadline = kStepDeadline) {
    return test_support::WaitUntil(
        [&] {
          m_picture = Grab();
          return m_picture.width > 0 && shows(m_picture);
        },
        deadline);
  }

  // The window's picture written as `name`.ppm to the output folder and named in the test's
  // output. A menu page is taken once two grabs in a row agree (its frames have settled); a race
  // moves on, and is taken as it is.
  Picture Screenshot(const std::string& name, bool settled = true) {
    Picture last = Grab();
    m_picture = last;
    if (settled) {
      EXPECT_TRUE(WaitForPicture([&last](const Picture& p) { return SamePicture(p, std::exchange(last, p)); }))
          << name << " never settles";
    }
    const stdfs::path file = m_output / (name + ".ppm");
    EXPECT_TRUE(test_support::WritePpm(m_picture, file));
    std::printf("screenshot %s: %s\n", name.c_str(), file.c_str());
    EXPECT_FALSE(OneColour(m_picture)) << name << " is one colour";
    return m_picture;
  }

  // A race picture, with the sea in its band and boat pixels near the player's boat.
  Picture RacePicture(const std::string& name) {
    const Picture picture = Screenshot(name, false);
    const test_pictures::MeanRgb sea = test_pictures::MeanColour(picture, PixelsOf(picture, kSeaBand));
    std::printf("%s: sea band red %.0f green %.0f blue %.0f, boat pixels %d\n", name.c_str(), sea.red, sea.green,
                sea.blue, test_pictures::CoveredPixels(picture, PixelsOf(picture, kPlayerBoat), IsScenery));
    EXPECT_GT(sea.blue, sea.red + 25) << name << ": the sea band is not blue";
    EXPECT_GE(test_pictures::CoveredPixels(picture, PixelsOf(picture, kPlayerBoat), IsScenery), kBoatPixels)
        << name << ": no boat near the player's boat";
    return picture;
  }

  // Taps `key` until the item in `box` shows the label colour `colour`.
  void TapUntilItemShows(const std::string& key, const Box& box, const Rgb& colour) {
    ASSERT_TRUE(m_keys->TapUntil(
        key,
        [&] {
          m_picture = Grab();
          return m_picture.width > 0 && CountColour(m_picture, PixelsOf(m_picture, box, 4), colour) >= kLetterPixels;
        },
        kStepDeadline))
        << key << " did not bring the expected look";
  }
  // Taps `key` until the game has logged `text` `times` times.
  void TapUntilLogged(const std::string& key, const std::string& text, int times = 1) {
    ASSERT_TRUE(m_keys->TapUntil(key, [&] { return m_game->Count(text) >= times; }, kStepDeadline))
        << key << " did not bring \"" << text << "\":\n"
        << m_game->Output();
  }
  // Moves the focus down a still page to the item in `box` (wrapping round), one tap at a time.
  void FocusDownTo(const Box& box) {
    for (int step = 0; step < 12; ++step) {
      const Picture before = Grab();
      if (CountColour(before, PixelsOf(before, box, 4), kFocusedLabel) >= kLetterPixels) return;
      ASSERT_TRUE(m_keys->TapUntil(
          "Down",
          [&] {
            const Picture now = Grab();
            return now.width > 0 && !SamePicture(now, before);
          },
          kStepDeadline));
    }
    FAIL() << "the focus never reached the item";
  }

  test_support::XScreen m_screen;
  test_support::TempFolder m_work;
  stdfs::path m_quarnel;
  stdfs::path m_output;
  std::unique_ptr<test_support::LoggedProgram> m_game;
  Window m_window = 0;
  std::unique_ptr<test_support::KeyDriver> m_keys;
  Picture m_picture;
};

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
