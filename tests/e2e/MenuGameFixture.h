// MenuGameFixture: the built game on a generated game folder, on the test's X display, as a player
// meets it: started in a language (and a screen size), its window's pixels grabbed and written as
// screenshots into QUARNEL_TEST_OUTPUT, each named in the test's output, and keys sent through the
// X server; with the pictures' boxes and colours the menu tests look for.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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

namespace menu_e2e {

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
inline bool IsScenery(const Rgb& p) { return p.blue > p.red + 25 || (p.green > p.red + 15 && p.green > p.blue + 15); }

inline Box HomeBox(std::string_view key) {
  for (const HomeEntry& entry : kHomeEntries) {
    if (key == entry.key) return entry.box;
  }
  ADD_FAILURE() << "no home entry " << key;
  return {};
}

// The box in the picture's pixels, widened by `margin` pixels (a focused label grows a little).
inline Region PixelsOf(const Picture& picture, const Box& box, int margin = 0) {
  return test_pictures::Within(
      picture, Region{static_cast<int>(box.x * picture.width) - margin, static_cast<int>(box.y * picture.height) - margin,
                      static_cast<int>((box.x + box.width) * picture.width) + margin,
                      static_cast<int>((box.y + box.height) * picture.height) + margin});
}

inline bool Same(const Rgb& a, const Rgb& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

inline bool SamePicture(const Picture& a, const Picture& b) {
  return a.pixels.size() == b.pixels.size() && std::equal(a.pixels.begin(), a.pixels.end(), b.pixels.begin(), Same);
}

inline int CountColour(const Picture& picture, const Region& region, const Rgb& colour) {
  int count = 0;
  for (int y = region.top; y < region.bottom; ++y) {
    for (int x = region.left; x < region.right; ++x) count += Same(picture.At(x, y), colour) ? 1 : 0;
  }
  return count;
}

// The columns from the first to the last holding a pixel of the colour: the label's width.
inline int ColourWidth(const Picture& picture, const Region& region, const Rgb& colour) {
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

inline bool OneColour(const Picture& picture) {
  for (const Rgb& p : picture.pixels) {
    if (!Same(p, picture.pixels.front())) return false;
  }
  return true;
}

inline bool Inside(int x, int y, const std::vector<Region>& regions) {
  for (const Region& r : regions) {
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

// The text of `key` in a generated language file: the line KEY("text").
inline std::string LanguageText(const stdfs::path& file, const std::string& key) {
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

  // The game opens its window width x height (its display configuration file, windowed).
  void UseScreen(int width, int height) {
    std::ofstream file(Game() / "OpenCfg.txt", std::ios::binary | std::ios::trunc);
    file << "FullScreen=0\r\nWidth=" << width << "\r\nHeight=" << height << "\r\nColorDepth=16\r\n";
    ASSERT_TRUE(file.good());
  }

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

}  // namespace menu_e2e
