// The program as the play script starts it, on the generated folder, off-screen, with the race
// loaded by the load switch in the frame after the start's: once that frame is over the default
// site's fly-by track is heard, and not the title music of the first frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CMainFrame.h"
#include "app/CQRNApp.h"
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
// The wave file's header, and the bytes of one stereo 16-bit frame.
constexpr std::uintmax_t kWaveHeaderBytes = 44;
constexpr std::uintmax_t kFrameBytes = 4;

double ToneOf(int track) {
  for (const basegen::MusicTrack& t : basegen::MusicTracks()) {
    if (t.number == track) return t.toneHz;
  }
  return 0.0;
}

// Frames the wave backend has written so far.
std::size_t FramesWritten() {
  std::error_code error;
  const std::uintmax_t size = stdfs::file_size(audio::UseWaveBackend(), error);
  return error || size < kWaveHeaderBytes ? 0 : static_cast<std::size_t>((size - kWaveHeaderBytes) / kFrameBytes);
}

// The loudest tenth of a second of the tone from frame `from` on.
double LoudestFrom(const std::vector<int16_t>& heard, double hz, std::size_t from) {
  constexpr std::size_t kWindow = audio::kWaveBackendRate / 10;
  double loudest = 0.0;
  for (std::size_t at = from; at + kWindow <= heard.size() / 2; at += kWindow / 2) {
    loudest = std::max(loudest, audio::ToneAmplitude(heard, hz, at, at + kWindow));
  }
  return loudest;
}

// What the started program played once its start was over, as text for the parent ("" when right).
std::string HearTheStartedRace() {
  audio::UseWaveBackend();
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

  std::size_t started = 0;
  {
    CQRNApp app;
    if (!app.InitInstance()) return "the game did not start\n";
    // The race loads in the frame after the start's, as the menus would load it.
    app.GetMainWnd()->RunFrame();
    started = FramesWritten();
    // The music plays on without frames for longer than this.
    if (!audio::WaitForMixedOutput(0.5)) return "no output after the start\n";
    app.ExitInstance();
  }
  const std::vector<int16_t> heard = audio::ReadWaveOutput();
  // What was mixed before the start ended may still reach the file a little later.
  const std::size_t from = started + audio::kWaveBackendRate / 10;
  const double flyby = LoudestFrom(heard, ToneOf(kFlybyTrack), from);
  const double title = LoudestFrom(heard, ToneOf(kTitleTrack), from);
  std::string report;
  if (flyby < 3000.0) report += "the fly-by track is not heard (" + std::to_string(flyby) + ")\n";
  if (title > 300.0) report += "the title music is heard (" + std::to_string(title) + ")\n";
  return report;
}

TEST(RaceLoadMusicTest, AfterAStartThatLoadsTheRaceTheFlybyTrackPlaysAndNotTheTitleMusic) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A process of its own: OpenAL Soft takes its backend from the first device of a process.
  EXPECT_EXIT(
      {
        const std::string report = HearTheStartedRace();
        std::fputs(report.c_str(), stderr);
        ::_exit(report.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
