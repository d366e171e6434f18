// The game's music and intro movie: the site tables, the disc's request rules, the chosen track
// heard through OpenAL Soft's loopback device and silenced by StopMusic, a start folder without music
// that changes nothing else, and the intro movie of the start folder in the main window.
#include "app/CCdAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "app/detail/MusicTracks.h"
#include "app/tests/EngineTestDoubles.h"
#include "platform/audio/AudioDevice.h"
#include "platform/fs/Fs.h"
#include "platform/log/Log.h"
#include "platform/media/MovieWriter.h"
#include "platform/window/Window.h"
#include "tests/support/AudioTestBackend.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaveFiles.h"

namespace engine_test {
namespace {

namespace stdfs = std::filesystem;

// Each track of a test disc has a tone of its own.
double TrackTone(int track) { return 300.0 + 100.0 * track; }

// Writes Music/TrackNN.wav in `start` for each track: 0.6 s of its tone, 16-bit mono.
void WriteDisc(const stdfs::path& start, const std::set<int>& tracks) {
  stdfs::create_directories(start / "Music");
  for (const int track : tracks) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 22050 * 6 / 10; ++i) {
      soundtest::PutU16(bytes, static_cast<uint16_t>(static_cast<int16_t>(
                                   16000 * std::sin(2 * std::numbers::pi * TrackTone(track) * i / 22050))));
    }
    char name[16];
    std::snprintf(name, sizeof name, "Track%02d.wav", track);
    ASSERT_TRUE(
        platform::fs::WriteFileAtomic(start / "Music" / name, soundtest::MakeWave(soundtest::Pcm(1, 16), bytes)));
  }
}

// The game engine with its music and movie calls as the game makes them.
class MediaEngine : public TestEngine {
 public:
  using TestEngine::TestEngine;
  void RaceMusic(std::string_view name) { CQRNEngine::PlayMusic(name); }
  void FlybyMusic(std::string_view path) { CQRNEngine::PlayFlybyMusic(path); }
  void Silence() { CQRNEngine::StopMusic(); }
  void IntroMovie() { CQRNEngine::PlayIntroMovie(); }
};

// Runs the test in a start folder of its own (the archive manager takes the working folder).
class MediaFixture : public EngineFixture {
 protected:
  void SetUp() override {
    m_previous = stdfs::current_path();
    stdfs::current_path(m_start.Path());
  }
  void TearDown() override {
    ReleaseEngine();
    stdfs::current_path(m_previous);
  }
  MediaEngine* MakeMediaEngine() {
    auto* made = new MediaEngine(log, clock);
    engine = made;
    engine->AddRef();
    engine->Init();
    return made;
  }

  test_support::TempFolder m_start;
  stdfs::path m_previous;
};

TEST(MusicTracksTest, SitesChooseTheirTracksInTableOrder) {
  struct Case {
    const char* text;
    int race;
    int flyby;
  };
  for (const Case c :
       {Case{"BaseAuckland2\\Composite\\Auckland2.qrn", 6, 5}, Case{"BaseAuckland1\\Composite\\Flyby_fr.qrn", 6, 4},
        Case{"MUSIC_GENERIQUE", 2, 0}, Case{"basecowes1\\composite\\cowes1.qrn", 9, 7}, Case{"Cowes2", 9, 8},
        Case{"Trinite", 11, 10}, Case{"BaseTutorial\\Composite\\Tutorial.qrn", 12, 0}, Case{"SanDiego", 18, 17},
        Case{"BaseNowhere\\Composite\\Nowhere.qrn", 0, 0}, Case{"", 0, 0}}) {
    EXPECT_EQ(detail::RaceMusicTrack(c.text), c.race) << c.text;
    EXPECT_EQ(detail::FlybyMusicTrack(c.text), c.flyby) << c.text;
  }
}

TEST(CCdAudioTest, RequestsFollowTheDiscRules) {
  test_support::TempFolder start;
  WriteDisc(start.Path(), {1, 6, 7, 11});
  auto device = platform::audio::AudioDevice::Open();
  CCdAudio cd;
  EXPECT_EQ(cd.GetTrackCount(), -1);
  EXPECT_EQ(cd.Play(6, 1), -1) << "a closed disc played";
  EXPECT_EQ(cd.Stop(), -1);
  ASSERT_EQ(cd.Open(device.get(), start / "Music"), 0);
  EXPECT_EQ(cd.Open(device.get(), start / "Music"), -1) << "opened twice";
  EXPECT_EQ(cd.GetTrackCount(), 11);
  EXPECT_EQ(cd.Play(6, 1), 0);
  EXPECT_EQ(cd.GetEndTrack(), 7) << "one track ends at the start of the next";
  EXPECT_EQ(cd.GetCurrentTrack(), 6);
  EXPECT_EQ(cd.Play(11, 1), 0);
  EXPECT_EQ(cd.GetEndTrack(), 0) << "past the last track the request plays to the end";
  EXPECT_EQ(cd.Play(6, 0), 0);
  EXPECT_EQ(cd.GetEndTrack(), 0);
  EXPECT_EQ(cd.Play(12, 1), -1);
  EXPECT_EQ(cd.Play(3, 1), -1) << "a gap of the disc played";
  EXPECT_EQ(cd.Play(2147483647, 1), -1);
  EXPECT_EQ(cd.Stop(), 0);
  EXPECT_EQ(cd.GetCurrentTrack(), 0);
  CCdAudio empty;
  EXPECT_EQ(empty.Open(device.get(), start / "NoMusic"), -1);
  EXPECT_FALSE(empty.IsOpen());
}

// Each step's call, then 0.4 s of sound rendered before the next, as the frames would feed it.
std::vector<int16_t> HearTheEngineMusic(MediaEngine& engine, platform::audio::testing::LoopbackAudio& output) {
  const auto hear = [&](const std::function<void()>& call) {
    call();
    EXPECT_TRUE(output.Render(0.4));
    engine.GetCdAudio().Update();
  };
  hear([&] { engine.RaceMusic("BaseAuckland2\\Composite\\Auckland2.qrn"); });
  hear([&] { engine.FlybyMusic("BaseAuckland2\\Composite\\Auckland2.qrn"); });
  hear([&] { engine.RaceMusic("MUSIC_GENERIQUE"); });
  hear([&] { engine.Silence(); });
  hear([&] { engine.RaceMusic("BaseNowhere\\Composite\\Nowhere.qrn"); });
  return output.Take();
}

TEST_F(MediaFixture, ChosenTrackIsHeardAndStopMusicSilencesIt) {
  platform::audio::testing::LoopbackAudio output;
  WriteDisc(m_start.Path(), {2, 5, 6, 12});
  const std::vector<int16_t> heard = HearTheEngineMusic(*MakeMediaEngine(), output);
  ReleaseEngine();  // closes the device, before the loopback output goes
  constexpr size_t kWindow = platform::audio::testing::kMixRate / 10;
  const size_t frames = heard.size() / 2;
  // Each step had 0.4 s: the loudest tenth of a second of each track tells what played.
  std::set<int> tracks;
  for (const int track : {2, 5, 6, 12}) {
    for (size_t from = 0; from + kWindow <= frames; from += kWindow / 2) {
      if (platform::audio::testing::ToneAmplitude(heard, TrackTone(track), from, from + kWindow) > 3000.0) {
        tracks.insert(track);
      }
    }
  }
  EXPECT_EQ(tracks, (std::set<int>{2, 5, 6}));
  // The last 0.6 s (after the stop and the unmatched name) are silent.
  for (const int track : {2, 5, 6, 12}) {
    const size_t tail = frames > kWindow * 6 ? frames - kWindow * 6 : 0;
    EXPECT_LT(platform::audio::testing::ToneAmplitude(heard, TrackTone(track), tail, frames), 100.0)
        << "track " << track << " heard after StopMusic";
  }
}

TEST_F(MediaFixture, MissingMusicFolderChangesNothingElse) {
  // What the media layer says; the subsystems not built yet have their own lines.
  std::vector<std::string> said;
  platform::SetLogSink([&](std::string_view tag, std::string_view text) {
    if (tag == "media") said.push_back(std::string(tag) + ": " + std::string(text));
  });
  MediaEngine* media = MakeMediaEngine();
  EXPECT_EQ(log, (Log{"network.Init", "rules.Make", "archive.OpenDefaultBase", "network.GetLobbyConnection", "movie"}));
  EXPECT_FALSE(media->GetCdAudio().IsOpen());
  media->RaceMusic("BaseAuckland2\\Composite\\Auckland2.qrn");
  media->FlybyMusic("BaseAuckland2\\Composite\\Auckland2.qrn");
  media->Silence();
  engine->SetRendererKind(4);
  EXPECT_EQ(engine->Start(), 0);
  EXPECT_EQ(engine->Run(), 0);
  platform::SetLogSink({});
  EXPECT_EQ(said, std::vector<std::string>{"media: no music track in " + (m_start / "Music").string() +
                                           ": the music is silent"});
}

// A short movie of one colour, as the start folder's intro movie.
void WriteMovie(const stdfs::path& file, uint8_t red, uint8_t green, uint8_t blue) {
  const platform::media::MovieFormat format{64, 48, 25, 5, 22050};
  const auto paint = [&](int, std::span<uint8_t> rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
      rgba[i] = red;
      rgba[i + 1] = green;
      rgba[i + 2] = blue;
      rgba[i + 3] = 255;
    }
  };
  std::string error;
  ASSERT_TRUE(platform::media::WriteMovie(file, format, paint, {}, &error)) << error;
}

TEST_F(MediaFixture, IntroMovieOfTheStartFolderFillsTheMainWindowAndBrokenOnesAreSkipped) {
  auto window = platform::Window::Open("Quarnel", 200, 150);
  ASSERT_TRUE(window);
  MediaEngine* media = MakeMediaEngine();
  media->SetMainWindow(window.get());
  WriteMovie(m_start / "presentation.AVI", 240, 200, 10);
  media->IntroMovie();
  const platform::FrameImage shown = window->ReadPixels();
  ASSERT_EQ(shown.width, 200);
  for (const size_t at : {size_t{0}, shown.rgba.size() / 2, shown.rgba.size() - 4}) {
    EXPECT_NEAR(shown.rgba[at], 240, 16);
    EXPECT_NEAR(shown.rgba[at + 1], 200, 16);
    EXPECT_NEAR(shown.rgba[at + 2], 10, 16);
  }
  // Cut short, then missing: no movie, and the engine goes on to start and run.
  const auto bytes = platform::fs::ReadWholeFile(m_start / "presentation.AVI");
  ASSERT_TRUE(bytes);
  ASSERT_TRUE(platform::fs::WriteFileAtomic(m_start / "presentation.AVI", std::span(bytes->data(), 200)));
  media->IntroMovie();
  stdfs::remove(m_start / "presentation.AVI");
  media->IntroMovie();
  engine->SetRendererKind(4);
  EXPECT_EQ(engine->Start(), 0);
  EXPECT_EQ(engine->Run(), 0);
}

}  // namespace
}  // namespace engine_test
