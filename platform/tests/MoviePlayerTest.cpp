// Tests of the intro-movie player off-screen: every picture is shown at its time and a picture
// grabbed mid-movie is the one encoded; the space key ends the movie early; a close request ends
// it and waits on the queue; focus changes are kept and other input dropped; missing, cut and
// garbage files give no movie; the window's OpenGL state comes back; the sound track is heard, also
// when it turns from stereo to mono part-way.
#include "platform/media/MoviePlayer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

#include "platform/fs/Fs.h"
#include "platform/media/MovieWriter.h"
#include "platform/tests/ToneParts.h"
#include "platform/tests/WindowTestSupport.h"
#include "platform/window/OffscreenWindow.h"
#include "tests/support/AudioTestBackend.h"
#include "tests/support/TempFolder.h"

namespace platform::media {
namespace {

constexpr int kPictureWidth = 160;
constexpr int kPictureHeight = 120;
constexpr int kFrames = 25;  // one second at 25 pictures a second
constexpr int kSwapAt = kFrames / 2;
constexpr uint32_t kSoundRate = 22050;
constexpr double kSoundHz = 440.0;
constexpr int kSpaceScancode = 0x2C;
constexpr int kLetterAScancode = 0x04;

// Pictures of the first half: red on the left, blue on the right; then the other way round.
void Picture(int frame, std::span<uint8_t> rgba) {
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      const bool red = (x < kPictureWidth / 2) == (frame < kSwapAt);
      uint8_t* p = rgba.data() + (static_cast<size_t>(y) * kPictureWidth + x) * 4;
      p[0] = red ? 230 : 20;
      p[1] = 20;
      p[2] = red ? 20 : 230;
      p[3] = 255;
    }
  }
}

bool IsReddish(uint32_t rgba) { return (rgba >> 24) > 180 && ((rgba >> 8) & 0xff) < 80; }
bool IsBluish(uint32_t rgba) { return (rgba >> 24) < 80 && ((rgba >> 8) & 0xff) > 180; }

// The off-screen main window, counting the pictures shown and acting at given ones.
class RecordingWindow final : public Window {
 public:
  RecordingWindow() : m_inner(OffscreenWindow::Open(320, 200, nullptr)) {}
  bool Usable() const { return m_inner != nullptr; }

  void Move(int x, int y) override { m_inner->Move(x, y); }
  WindowPosition Position() const override { return m_inner->Position(); }
  void Resize(int width, int height) override { m_inner->Resize(width, height); }
  WindowSize ClientSize() const override { return m_inner->ClientSize(); }
  WindowSize DesktopSize() const override { return m_inner->DesktopSize(); }
  bool MakeCurrent() override { return m_inner->MakeCurrent(); }
  void SwapBuffers() override {
    ++m_shown;
    if (const auto action = m_atPicture.find(m_shown); action != m_atPicture.end()) action->second();
    m_inner->SwapBuffers();
  }

  int Shown() const { return m_shown; }
  // Runs `action` when picture `n` (from 1) has been drawn, before it is shown.
  void At(int n, std::function<void()> action) { m_atPicture[n] = std::move(action); }

 private:
  void PumpSystemEvents() override {}
  void ApplyShowState(ShowState) override {}
  void ApplyCursorHidden(bool) override {}

  std::unique_ptr<OffscreenWindow> m_inner;
  int m_shown = 0;
  std::map<int, std::function<void()>> m_atPicture;
};

class MoviePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_window.Usable());
    std::vector<int16_t> sound(kSoundRate);
    for (size_t i = 0; i < sound.size(); ++i) {
      sound[i] = static_cast<int16_t>(16000 * std::sin(2 * std::numbers::pi * kSoundHz * i / kSoundRate));
    }
    std::string error;
    ASSERT_TRUE(WriteMovie(m_movie, {kPictureWidth, kPictureHeight, 25, kFrames, kSoundRate}, Picture, sound, &error))
        << error;
  }
  MovieEnd Play(const std::filesystem::path& file, audio::AudioDevice* device = nullptr) {
    return PlayMovie(file, m_window, device);
  }
  std::vector<WindowEvent> QueuedEvents() {
    std::vector<WindowEvent> events;
    while (const auto event = m_window.PollEvent()) events.push_back(*event);
    return events;
  }

  test_support::TempFolder m_folder;
  std::filesystem::path m_movie = m_folder / "Presentation.avi";
  RecordingWindow m_window;
};

TEST_F(MoviePlayerTest, EveryPictureIsShownAtItsTimeScaledToTheClientArea) {
  std::map<int, FrameImage> grabbed;
  for (const int n : {kSwapAt / 2, kSwapAt + kSwapAt / 2})
    m_window.At(n, [&, n] { grabbed[n] = m_window.ReadPixels(); });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Play(m_movie), MovieEnd::Finished);
  // The last picture is due 24/25 s after the first.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(m_window.Shown(), kFrames);
  const FrameImage& early = grabbed[kSwapAt / 2];
  const FrameImage& late = grabbed[kSwapAt + kSwapAt / 2];
  ASSERT_EQ(early.width, 320);
  ASSERT_EQ(early.height, 200);
  // Scaled to the whole 320 x 200 area: its left and right quarters, top and bottom rows.
  for (const int y : {2, 100, 197}) {
    EXPECT_TRUE(IsReddish(test_support::PixelAt(early, 40, y))) << std::hex << test_support::PixelAt(early, 40, y);
    EXPECT_TRUE(IsBluish(test_support::PixelAt(early, 280, y))) << std::hex << test_support::PixelAt(early, 280, y);
    EXPECT_TRUE(IsBluish(test_support::PixelAt(late, 40, y))) << std::hex << test_support::PixelAt(late, 40, y);
    EXPECT_TRUE(IsReddish(test_support::PixelAt(late, 280, y))) << std::hex << test_support::PixelAt(late, 280, y);
  }
}

TEST_F(MoviePlayerTest, SpaceKeyEndsTheMovieKeepingFocusChangesAndDroppingOtherInput) {
  m_window.At(3, [&] {
    m_window.PushEvent({.type = WindowEventType::Deactivate});
    m_window.PushEvent({.type = WindowEventType::KeyDown, .scancode = kLetterAScancode});
    m_window.PushEvent({.type = WindowEventType::MouseButtonDown, .button = 1});
    m_window.PushEvent({.type = WindowEventType::Activate});
    m_window.PushEvent({.type = WindowEventType::KeyDown, .scancode = kSpaceScancode});
  });
  EXPECT_EQ(Play(m_movie), MovieEnd::Skipped);
  EXPECT_EQ(m_window.Shown(), 3);
  EXPECT_EQ(QueuedEvents(),
            (std::vector<WindowEvent>{{.type = WindowEventType::Deactivate}, {.type = WindowEventType::Activate}}));
}

TEST_F(MoviePlayerTest, CloseRequestEndsTheMovieAndWaitsOnTheQueue) {
  m_window.At(2, [&] { m_window.PushEvent({.type = WindowEventType::CloseRequest}); });
  EXPECT_EQ(Play(m_movie), MovieEnd::CloseRequested);
  EXPECT_EQ(m_window.Shown(), 2);
  EXPECT_EQ(QueuedEvents(), std::vector<WindowEvent>{{.type = WindowEventType::CloseRequest}});
}

TEST_F(MoviePlayerTest, MissingCutAndGarbageFilesGiveNoMovie) {
  const auto bytes = fs::ReadWholeFile(m_movie);
  ASSERT_TRUE(bytes);
  const auto cut = m_folder / "cut.avi";
  ASSERT_TRUE(fs::WriteFileAtomic(cut, std::span(bytes->data(), 100)));
  const auto garbage = m_folder / "garbage.avi";
  std::vector<uint8_t> noise(20000);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 % 251);
  ASSERT_TRUE(fs::WriteFileAtomic(garbage, noise));
  for (const auto& file : {m_folder / "missing.avi", cut, garbage, m_folder.Path()}) {
    SCOPED_TRACE(file.string());
    EXPECT_EQ(Play(file), MovieEnd::NoMovie);
  }
  EXPECT_EQ(m_window.Shown(), 0);
}

TEST_F(MoviePlayerTest, MovieCutInTheMiddlePlaysWhatItHoldsAndEnds) {
  const auto bytes = fs::ReadWholeFile(m_movie);
  ASSERT_TRUE(bytes);
  const auto half = m_folder / "half.avi";
  ASSERT_TRUE(fs::WriteFileAtomic(half, std::span(bytes->data(), bytes->size() / 2)));
  EXPECT_EQ(Play(half), MovieEnd::Finished);
  EXPECT_GT(m_window.Shown(), 0);
  EXPECT_LT(m_window.Shown(), kFrames);
}

TEST_F(MoviePlayerTest, WindowsOpenGlStateComesBack) {
  ASSERT_TRUE(m_window.MakeCurrent());
  glViewport(5, 6, 70, 80);
  glMatrixMode(GL_TEXTURE);
  glEnable(GL_DEPTH_TEST);
  m_window.At(1, [&] { m_window.PushEvent({.type = WindowEventType::KeyDown, .scancode = kSpaceScancode}); });
  EXPECT_EQ(Play(m_movie), MovieEnd::Skipped);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{5, 6, 70, 80}));
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_TEXTURE);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

// The movie paces itself on the sound it has had rendered.
TEST_F(MoviePlayerTest, SoundTrackIsHeard) {
  audio::testing::LoopbackAudio output;
  auto device = audio::AudioDevice::Open(kSoundRate);
  ASSERT_TRUE(device->IsOpen());
  EXPECT_EQ(Play(m_movie, device.get()), MovieEnd::Finished);
  const auto heard = output.Take();
  double loudest = 0.0;
  constexpr size_t kWindow = audio::testing::kMixRate / 10;
  for (size_t from = 0; from + kWindow <= heard.size() / 2; from += kWindow / 2) {
    loudest = std::max(loudest, audio::testing::ToneAmplitude(heard, kSoundHz, from, from + kWindow));
  }
  EXPECT_GT(loudest, 3000.0);
}

TEST_F(MoviePlayerTest, ASoundTrackTurningFromStereoToMonoPartWayPlaysEveryPictureAndItsSound) {
  const testing::PartShape parts[] = {{2, kSoundRate, 10}, {1, kSoundRate, 10}};
  const auto crafted = m_folder / "crafted.avi";
  std::string error;
  ASSERT_TRUE(WriteMovieInParts(crafted, {kPictureWidth, kPictureHeight, 25, kFrames}, Picture,
                                testing::ToneParts(parts, kSoundHz), &error))
      << error;
  audio::testing::LoopbackAudio output;
  auto device = audio::AudioDevice::Open(kSoundRate);
  ASSERT_TRUE(device->IsOpen());
  EXPECT_EQ(Play(crafted, device.get()), MovieEnd::Finished);
  EXPECT_EQ(m_window.Shown(), kFrames);
  const auto heard = output.Take();
  // A tenth of a second near the end of the track, mono by then, is heard on the left too.
  constexpr size_t kTenth = audio::testing::kMixRate / 10;
  const size_t end = audio::testing::Onset(heard, 0) + audio::testing::kMixRate;
  ASSERT_GT(heard.size() / 2, end);
  EXPECT_GT(audio::testing::ToneAmplitude(heard, kSoundHz, end - kTenth, end), 3000.0);
}

}  // namespace
}  // namespace platform::media
