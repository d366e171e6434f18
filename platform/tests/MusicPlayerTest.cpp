// Tests of the music disc and its player on OpenAL Soft's loopback device: a play request runs from
// its first track up to the start of its end track or on to the last one, gaps play nothing,
// Ogg Vorbis and WAVE tracks both play, Stop silences, and a missing folder or track is silence
// with one log line; so is a file that cannot be played, which is not opened again, and a rate
// above the highest.
#include "platform/media/MusicPlayer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "tests/support/AudioTestBackend.h"
#include "tests/support/TempFolder.h"

namespace platform::media {
namespace {

constexpr int kTrackRate = 22050;
constexpr double kTrackSeconds = 0.3;
// Windows of 0.1 s when looking for a track's tone.
constexpr size_t kWindow = audio::testing::kMixRate / 10;

// Each track has a tone of its own.
double TrackTone(int track) { return 300.0 + 100.0 * track; }

// Writes a short mono track of its tone, as Ogg Vorbis or 16-bit WAVE.
void WriteTrack(const std::filesystem::path& file, int track, bool ogg) {
  SF_INFO info{};
  info.samplerate = kTrackRate;
  info.channels = 1;
  info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
  std::vector<short> samples(static_cast<size_t>(kTrackRate * kTrackSeconds));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<short>(16000 * std::sin(2 * std::numbers::pi * TrackTone(track) * i / kTrackRate));
  }
  sf_writef_short(out, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(out);
}

// The tracks whose tone a recording carries clearly in some 0.1 s window.
std::set<int> TracksHeard(const std::vector<int16_t>& heard, int trackCount) {
  std::set<int> tracks;
  for (int track = 1; track <= trackCount; ++track) {
    for (size_t from = 0; from + kWindow <= heard.size() / 2; from += kWindow / 2) {
      if (audio::testing::ToneAmplitude(heard, TrackTone(track), from, from + kWindow) > 3000.0) {
        tracks.insert(track);
        break;
      }
    }
  }
  return tracks;
}

class MusicPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_device = audio::AudioDevice::Open(kTrackRate);
    ASSERT_TRUE(m_device->IsOpen());
    std::filesystem::create_directory(m_folder / "Music");
  }
  // Tracks 1 to count, the last one as Ogg Vorbis.
  void WriteDisc(int count) {
    for (int track = 1; track <= count; ++track) {
      const bool ogg = track == count;
      WriteTrack(m_folder / "Music" / ("Track" + TwoDigits(track) + (ogg ? ".ogg" : ".wav")), track, ogg);
    }
  }
  static std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
  // Renders while feeding the player, until its request is over; false when it never ends.
  bool PlayOut(MusicPlayer& player) {
    return m_output.RenderUntil([&] {
      player.Update();
      return !player.IsPlaying();
    });
  }

  test_support::TempFolder m_folder;
  audio::testing::LoopbackAudio m_output;
  std::unique_ptr<audio::AudioDevice> m_device;
};

TEST_F(MusicPlayerTest, RequestsStopAtTheStartOfTheirEndTrackOrPlayToTheLast) {
  WriteDisc(11);
  struct Case {
    int from;
    int to;  // 0: on to the last track
    std::set<int> heard;
  };
  for (const Case& c : {Case{11, 0, {11}}, Case{6, 7, {6}}, Case{10, 0, {10, 11}}, Case{9, 11, {9, 10}}}) {
    SCOPED_TRACE("Play(" + std::to_string(c.from) + ", " + std::to_string(c.to) + ")");
    {
      MusicPlayer player(m_device.get(), m_folder / "Music");
      ASSERT_EQ(player.Disc().TrackCount(), 11);
      ASSERT_TRUE(player.Play(c.from, c.to));
      EXPECT_EQ(player.CurrentTrack(), c.from);
      ASSERT_TRUE(PlayOut(player));
    }
    EXPECT_EQ(TracksHeard(m_output.Take(), 11), c.heard);
  }
}

TEST_F(MusicPlayerTest, GapsPlayNothingAndTheHighestTrackCounts) {
  for (const int track : {2, 5, 6})
    WriteTrack(m_folder / "Music" / ("Track" + TwoDigits(track) + ".wav"), track, false);
  // Names match without regard to case.
  WriteTrack(m_folder / "Music" / "TRACK12.OGG", 12, true);
  {
    MusicPlayer player(m_device.get(), m_folder / "music");
    EXPECT_EQ(player.Disc().TrackCount(), 12);
    EXPECT_FALSE(player.Play(3, 4)) << "a gap was played";
    EXPECT_FALSE(player.Play(13, 0)) << "a track off the disc was played";
    EXPECT_FALSE(player.Play(6, 6));
    ASSERT_TRUE(player.Play(5, 0));
    ASSERT_TRUE(PlayOut(player));
  }
  EXPECT_EQ(TracksHeard(m_output.Take(), 12), (std::set<int>{5, 6, 12}));
}

TEST_F(MusicPlayerTest, StopSilencesAndGainScales) {
  WriteDisc(3);
  {
    MusicPlayer player(m_device.get(), m_folder / "Music");
    player.SetGain(0.0f);
    ASSERT_TRUE(player.Play(1, 0));
    ASSERT_TRUE(PlayOut(player));
    player.SetGain(1.0f);
    ASSERT_TRUE(player.Play(2, 0));
    player.Update();
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.CurrentTrack(), 0);
    ASSERT_TRUE(m_output.Render(kTrackSeconds * 3));
  }
  const auto heard = m_output.Take();
  // Track 1 at gain 0 and everything after the stop are silent.
  EXPECT_EQ(TracksHeard(heard, 3), std::set<int>{});
}

TEST_F(MusicPlayerTest, MissingFolderOrTrackIsSilenceSaidOnce) {
  std::vector<std::string> said;
  SetLogSink([&](std::string_view tag, std::string_view text) {
    said.push_back(std::string(tag) + ": " + std::string(text));
  });
  {
    MusicPlayer player(m_device.get(), m_folder / "Nowhere");
    EXPECT_EQ(player.Disc().TrackCount(), 0);
    EXPECT_FALSE(player.Play(2, 3));
    player.Update();
    MusicPlayer again(m_device.get(), m_folder / "Nowhere");
  }
  WriteTrack(m_folder / "Music" / "Track04.wav", 4, false);
  {
    MusicPlayer player(m_device.get(), m_folder / "Music");
    EXPECT_FALSE(player.Play(2, 0));
    EXPECT_FALSE(player.Play(2, 0));
    MusicPlayer silent(nullptr, m_folder / "Music");
    EXPECT_FALSE(silent.Play(4, 0)) << "music without a device";
  }
  SetLogSink({});
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0], "media: no music track in " + (m_folder / "Nowhere").string() + ": the music is silent");
  EXPECT_EQ(said[1], "media: the music disc has no track 2: the music is silent");
}

// Rewrites the sample rate (and the byte rate with it) that a mono 16-bit WAVE file's header states.
void StateRate(const std::filesystem::path& file, uint32_t rate) {
  std::fstream wave(file, std::ios::in | std::ios::out | std::ios::binary);
  std::string head(64, '\0');
  wave.read(head.data(), static_cast<std::streamsize>(head.size()));
  const size_t format = head.find("fmt ");
  ASSERT_NE(format, std::string::npos);
  for (const auto& [offset, value] : {std::pair{format + 12, rate}, std::pair{format + 16, rate * 2}}) {
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 24)};
    wave.seekp(static_cast<std::streamoff>(offset));
    wave.write(bytes, 4);
  }
}

// Collects what is logged while it lives.
class LogLines {
 public:
  LogLines() {
    SetLogSink([this](std::string_view tag, std::string_view text) {
      lines.push_back(std::string(tag) + ": " + std::string(text));
    });
  }
  ~LogLines() { SetLogSink({}); }
  std::vector<std::string> lines;
};

TEST_F(MusicPlayerTest, RatesAboveTheHighestAreRefusedWithTheUsualLine) {
  struct Case {
    uint32_t rate;
    bool plays;
  };
  int track = 0;
  for (const Case& c : {Case{MusicPlayer::kMaxSampleRate, true}, Case{MusicPlayer::kMaxSampleRate + 1, false},
                        Case{0x7fffffff, false}}) {
    SCOPED_TRACE(c.rate);
    const auto file = m_folder / "Music" / ("Track" + TwoDigits(++track) + ".wav");
    WriteTrack(file, track, false);
    StateRate(file, c.rate);
    LogLines log;
    MusicPlayer player(m_device.get(), m_folder / "Music");
    EXPECT_EQ(player.Play(track, 0), c.plays);
    player.Stop();
    const std::string refusal = "media: the music file " + file.string() + " cannot be played";
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), refusal), c.plays ? 0 : 1);
  }
}

TEST_F(MusicPlayerTest, AFileThatCouldNotBePlayedIsNotOpenedAgain) {
  const auto file = m_folder / "Music" / "Track02.ogg";
  WriteTrack(file, 2, true);
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 3);
  LogLines log;
  MusicPlayer player(m_device.get(), m_folder / "Music");
  EXPECT_FALSE(player.Play(2, 0));
  // Whole again: this player keeps to what it found, a new one plays it.
  WriteTrack(file, 2, true);
  EXPECT_FALSE(player.Play(2, 0));
  EXPECT_EQ(log.lines, std::vector<std::string>{"media: the music file " + file.string() + " cannot be played"});
  MusicPlayer later(m_device.get(), m_folder / "Music");
  EXPECT_TRUE(later.Play(2, 0));
}

}  // namespace
}  // namespace platform::media
