// The program as the play script starts it, on the generated folder, off-screen, with the race
// loaded by the load switch in the frame after the start's: once that frame is over the default
// site's fly-by track is heard, and not the title music of the first frame. The sound is rendered
// frame by frame on OpenAL Soft's loopback device, and the game clock reads its time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CMainFrame.h"
#include "app/CQRNApp.h"
#include "framework/time/GameClock.h"
#include "tests/support/AudioTestBackend.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/GameFolder.h"
#include "tools/basegen/MediaContent.h"

namespace {

namespace stdfs = std::filesystem;
namespace audio = platform::audio::testing;

constexpr int kTitleTrack = 2;
constexpr int kFlybyTrack = 5;
// The game time of one frame, rendered after it.
constexpr double kFrameSeconds = 0.02;

double ToneOf(int track) {
  for (const basegen::MusicTrack& t : basegen::MusicTracks()) {
    if (t.number == track) return t.toneHz;
  }
  return 0.0;
}

// The loudest tenth of a second of the tone from frame `from` on.
double LoudestFrom(const std::vector<int16_t>& heard, double hz, std::size_t from) {
  constexpr std::size_t kWindow = audio::kMixRate / 10;
  double loudest = 0.0;
  for (std::size_t at = from; at + kWindow <= heard.size() / 2; at += kWindow / 2) {
    loudest = std::max(loudest, audio::ToneAmplitude(heard, hz, at, at + kWindow));
  }
  return loudest;
}

// While it lives the game clock reads the time of the sound rendered.
class ClockOnRenderedSound {
 public:
  explicit ClockOnRenderedSound(const audio::LoopbackAudio& output) {
    framework::TheGameClock().SetSource([&output] { return output.Milliseconds(); });
  }
  ~ClockOnRenderedSound() { framework::TheGameClock().SetSource(&framework::GetTimeMs); }
  ClockOnRenderedSound(const ClockOnRenderedSound&) = delete;
  ClockOnRenderedSound& operator=(const ClockOnRenderedSound&) = delete;
};

// What the started program played once its start was over, as text for the parent ("" when right).
// Its sound is rendered on the loopback device, whose time is the game clock's.
std::string HearTheStartedRace() {
  test_support::TempFolder root;
  std::string error;
  if (!basegen::WriteGameFolder(root / "game", &error)) return "the game folder was not written: " + error + "\n";
  stdfs::create_directory(root / "run");
  stdfs::permissions(root / "run", stdfs::perms::owner_all);
  const test_support::ScopedEnv registry("QUARNEL_REGISTRY", (root / "registry").c_str());
  const test_support::ScopedEnv runtime("XDG_RUNTIME_DIR", (root / "run").c_str());
  const test_support::ScopedEnv video("QUARNEL_VIDEO", "offscreen");
  const test_support::ScopedEnv frames("QUARNEL_FRAMES", nullptr);
  const test_support::ScopedEnv loadRace("QUARNEL_LOAD_RACE", "1");
  stdfs::current_path(root / "game");

  audio::LoopbackAudio output;
  const ClockOnRenderedSound clock(output);
  std::size_t started = 0;
  std::vector<int16_t> heard;
  {
    CQRNApp app;
    if (!app.InitInstance()) return "the game did not start\n";
    // The start's frame has had its time; the race loads in the next frame, as the menus would load it.
    output.Render(kFrameSeconds);
    app.GetMainWnd()->RunFrame();
    started = output.FramesRendered();
    // The music plays on without frames for longer than this.
    if (!output.Render(0.5)) return "no output after the start\n";
    heard = output.Take();
    app.ExitInstance();
  }
  const double flyby = LoudestFrom(heard, ToneOf(kFlybyTrack), started);
  const double title = LoudestFrom(heard, ToneOf(kTitleTrack), started);
  std::string report;
  if (flyby < 3000.0) report += "the fly-by track is not heard (" + std::to_string(flyby) + ")\n";
  if (title > 300.0) report += "the title music is heard (" + std::to_string(title) + ")\n";
  return report;
}

TEST(RaceLoadMusicTest, AfterAStartThatLoadsTheRaceTheFlybyTrackPlaysAndNotTheTitleMusic) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A process of its own: the program changes the working folder and the game's process-wide state.
  EXPECT_EXIT(
      {
        const std::string report = HearTheStartedRace();
        std::fputs(report.c_str(), stderr);
        ::_exit(report.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
