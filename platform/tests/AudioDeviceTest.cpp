// Tests of the audio device and its buffers on OpenAL Soft's loopback device and its null output,
// and of a machine without a sound card.
#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#include "tests/support/AudioTestBackend.h"
#include "tests/support/LogCapture.h"

namespace platform::audio {
namespace {

constexpr uint32_t kRate = 22050;
constexpr PcmFormat kMono16{1, kRate, 16};

using testing::LoopbackAudio;
using testing::Onset;
using testing::Rms;

// Fills a mono 16-bit buffer with a 440 Hz tone at half scale.
void FillTone(AudioBuffer& buffer) {
  auto bytes = buffer.Lock();
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto v = static_cast<int16_t>(16000 * std::sin(2 * std::numbers::pi * 440 * (i / 2) / kRate));
    bytes[i] = static_cast<uint8_t>(v & 0xff);
    bytes[i + 1] = static_cast<uint8_t>((v >> 8) & 0xff);
  }
  ASSERT_TRUE(buffer.Unlock());
}

// The device on the loopback output, whose mix the test renders.
class AudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_device = AudioDevice::Open(kRate);
    ASSERT_TRUE(m_device->IsOpen());
  }
  std::unique_ptr<AudioBuffer> Tone(BufferKind kind, uint32_t milliseconds) {
    auto buffer = m_device->CreateBuffer(kMono16, kRate * 2 * milliseconds / 1000, kind);
    if (buffer) FillTone(*buffer);
    return buffer;
  }
  LoopbackAudio m_output;
  std::unique_ptr<AudioDevice> m_device;
};

// Plays a looping tone at `position` for a fifth of a second with the listener looking along
// `front`; returns the left and right loudness.
std::pair<double, double> HearPlaced(AudioDevice& device, LoopbackAudio& output, const Vec3& position,
                                     const Vec3& front) {
  auto buffer = device.CreateBuffer(kMono16, kRate * 2 / 10, BufferKind::Positioned);
  EXPECT_TRUE(buffer != nullptr);
  if (!buffer) return {0, 0};
  FillTone(*buffer);
  device.SetListenerPosition({0, 0, 0}, Apply::Deferred);
  device.SetListenerOrientation(front, {0, 1, 0}, Apply::Deferred);
  buffer->SetPosition(position, Apply::Deferred);
  device.CommitDeferredSettings();
  buffer->Play(true);
  EXPECT_TRUE(output.Render(0.2));
  const auto heard = output.Take();
  return {Rms(heard, 0, 0, heard.size() / 2), Rms(heard, 1, 0, heard.size() / 2)};
}

TEST_F(AudioDeviceTest, PlacedSoundIsLouderOnItsSideAndFollowsTheListenersTurn) {
  const auto [leftAhead, rightAhead] = HearPlaced(*m_device, m_output, {-3, 0, 0}, {0, 0, -1});
  EXPECT_GT(leftAhead, 100.0);
  EXPECT_GT(leftAhead, 2 * rightAhead);
  // Turned about, the same place is on the listener's right.
  const auto [leftTurned, rightTurned] = HearPlaced(*m_device, m_output, {-3, 0, 0}, {0, 0, 1});
  EXPECT_GT(rightTurned, 100.0);
  EXPECT_GT(rightTurned, 2 * leftTurned);
}

TEST_F(AudioDeviceTest, LoopingSoundKeepsPlayingAndOneShotEnds) {
  constexpr uint32_t kToneMs = 40;
  constexpr size_t kToneFrames = kRate * kToneMs / 1000;
  constexpr size_t kMargin = 256;  // frames after the tone that its silence need not include
  for (const bool looping : {true, false}) {
    SCOPED_TRACE(looping ? "looping" : "one-shot");
    auto buffer = Tone(BufferKind::Plain, kToneMs);
    ASSERT_TRUE(buffer);
    buffer->Play(looping);
    ASSERT_TRUE(m_output.Render(0.3));
    if (looping) {
      EXPECT_TRUE(buffer->IsPlaying());
    } else {
      EXPECT_TRUE(m_output.RenderUntil([&] { return !buffer->IsPlaying(); })) << "a one-shot sound ends by itself";
      ASSERT_TRUE(m_output.Render(0.15));  // silence after the end
    }
    buffer.reset();
    const auto heard = m_output.Take();
    const size_t end = heard.size() / 2;
    const size_t start = Onset(heard, 0);
    // One pass of the buffer and a tenth of a second after it were rendered.
    ASSERT_GT(end, start + kToneFrames + kMargin + kRate / 10);
    EXPECT_GT(Rms(heard, 0, start, start + kToneFrames), 100.0);
    if (looping) {
      EXPECT_GT(Rms(heard, 0, end - kRate / 10, end), 100.0);
    } else {
      EXPECT_LT(Rms(heard, 0, start + kToneFrames + kMargin, end), 2.0);
    }
  }
}

TEST_F(AudioDeviceTest, StopSilencesAndKeepsTheCursor) {
  auto buffer = Tone(BufferKind::Plain, 500);
  ASSERT_TRUE(buffer);
  buffer->Play(true);
  ASSERT_TRUE(m_output.RenderUntil([&] { return buffer->GetCurrentPosition() > 0; })) << "the cursor never moved";
  buffer->Stop();
  EXPECT_FALSE(buffer->IsPlaying());
  const uint32_t cursor = buffer->GetCurrentPosition();
  EXPECT_GT(cursor, 0u);
  ASSERT_TRUE(m_output.Render(0.25));
  EXPECT_EQ(buffer->GetCurrentPosition(), cursor);
  const auto heard = m_output.Take();
  const size_t end = heard.size() / 2;
  ASSERT_GT(end, kRate / 5);
  EXPECT_LT(Rms(heard, 0, end - kRate / 10, end), 2.0);
}

TEST_F(AudioDeviceTest, VolumeFrequencyAndPanAreClamped) {
  auto buffer = Tone(BufferKind::Plain, 50);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->GetFrequency(), kRate);
  EXPECT_EQ(buffer->GetVolume(), 0);
  struct Case {
    uint32_t asked, stored;
  };
  for (const Case c :
       {Case{50, 100}, Case{100, 100}, Case{150000, 100000}, Case{0xFFFFFFFFu, 100000}, Case{44100, 44100}}) {
    buffer->SetFrequency(c.asked);
    EXPECT_EQ(buffer->GetFrequency(), c.stored) << c.asked;
  }
  struct SignedCase {
    int32_t asked, stored;
  };
  for (const SignedCase c : {SignedCase{-20000, -10000}, SignedCase{20000, 10000}, SignedCase{-600, -600}}) {
    buffer->SetVolume(c.asked);
    EXPECT_EQ(buffer->GetVolume(), c.stored) << c.asked;
    buffer->SetPan(c.asked);
    EXPECT_EQ(buffer->GetPan(), c.stored) << c.asked;
  }
}

TEST_F(AudioDeviceTest, CursorMovesByWholeFramesInsideTheBuffer) {
  auto bytes8 = m_device->CreateBuffer({1, kRate, 8}, 10001, BufferKind::Plain);
  ASSERT_TRUE(bytes8);
  EXPECT_TRUE(bytes8->SetCurrentPosition(5001));
  EXPECT_EQ(bytes8->GetCurrentPosition(), 5001u);
  EXPECT_FALSE(bytes8->SetCurrentPosition(10001));
  EXPECT_EQ(bytes8->GetCurrentPosition(), 5001u);
  auto stereo16 = m_device->CreateBuffer({2, kRate, 16}, 4000, BufferKind::Plain);
  ASSERT_TRUE(stereo16);
  EXPECT_TRUE(stereo16->SetCurrentPosition(1003));
  EXPECT_EQ(stereo16->GetCurrentPosition(), 1000u);
}

TEST_F(AudioDeviceTest, PausedBufferResumesFromTheCursorItWasGiven) {
  auto buffer = Tone(BufferKind::Plain, 1000);
  ASSERT_TRUE(buffer);
  buffer->Play(false);
  buffer->Stop();
  ASSERT_TRUE(buffer->SetCurrentPosition(20000));
  EXPECT_EQ(buffer->GetCurrentPosition(), 20000u);
  buffer->Play(false);
  EXPECT_TRUE(buffer->IsPlaying());
  buffer->Stop();
  EXPECT_GE(buffer->GetCurrentPosition(), 20000u);
}

TEST_F(AudioDeviceTest, PositionedSettingsReadBack) {
  auto placed = Tone(BufferKind::Positioned, 50);
  ASSERT_TRUE(placed);
  placed->SetPosition({1, 2, -3}, Apply::Immediate);
  placed->SetVelocity({0, 0, 4}, Apply::Immediate);
  placed->SetConeOrientation({0, 0, 1}, Apply::Immediate);
  placed->SetConeAngles(90, 200, Apply::Immediate);
  placed->SetConeOutsideVolume(-2000, Apply::Immediate);
  placed->SetMinDistance(5.0f, Apply::Immediate);
  placed->SetMaxDistance(50.0f, Apply::Immediate);
  const Vec3 p = placed->GetPosition();
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.y, 2);
  EXPECT_FLOAT_EQ(p.z, -3);
  EXPECT_FLOAT_EQ(placed->GetVelocity().z, 4);
  EXPECT_FLOAT_EQ(placed->GetConeOrientation().z, 1);
  uint32_t inside = 0, outside = 0;
  placed->GetConeAngles(&inside, &outside);
  EXPECT_EQ(inside, 90u);
  EXPECT_EQ(outside, 200u);
  EXPECT_EQ(placed->GetConeOutsideVolume(), -2000);
  placed->SetConeOutsideVolume(500, Apply::Immediate);
  EXPECT_EQ(placed->GetConeOutsideVolume(), 0);
  EXPECT_FLOAT_EQ(placed->GetMinDistance(), 5.0f);
  EXPECT_FLOAT_EQ(placed->GetMaxDistance(), 50.0f);
  // Deferred settings wait for the commit.
  placed->SetPosition({7, 0, 0}, Apply::Deferred);
  m_device->SetListenerPosition({0, 0, 9}, Apply::Deferred);
  m_device->CommitDeferredSettings();
  EXPECT_FLOAT_EQ(placed->GetPosition().x, 7);
  EXPECT_FLOAT_EQ(m_device->GetListenerPosition().z, 9);
  // A plain buffer has no place.
  auto plain = Tone(BufferKind::Plain, 50);
  ASSERT_TRUE(plain);
  plain->SetPosition({1, 2, 3}, Apply::Immediate);
  EXPECT_FLOAT_EQ(plain->GetPosition().x, 0);
}

TEST_F(AudioDeviceTest, BuffersThatCannotBeMadeAreRefused) {
  EXPECT_FALSE(m_device->CreateBuffer({2, kRate, 16}, 4000, BufferKind::Positioned));
  EXPECT_FALSE(m_device->CreateBuffer({1, kRate, 4}, 4000, BufferKind::Plain));
  EXPECT_FALSE(m_device->CreateBuffer({3, kRate, 16}, 4000, BufferKind::Plain));
  EXPECT_FALSE(m_device->CreateBuffer({1, 0, 16}, 4000, BufferKind::Plain));
  EXPECT_FALSE(m_device->CreateBuffer({2, kRate, 16}, 3, BufferKind::Plain));
  EXPECT_TRUE(m_device->CreateBuffer({2, kRate, 16}, 4, BufferKind::Plain));
}

// Each buffer holds a voice of the mixer: the device asks for as many as it is told, and once
// live buffers hold them all it refuses the next buffer and says so once.
TEST_F(AudioDeviceTest, VoicesAreAskedForAndBuffersPastThemRefused) {
  m_device.reset();
  constexpr uint32_t kAsked = 300;  // more than the mixer's default
  constexpr size_t kFarMore = 1000;
  m_device = AudioDevice::Open(kRate, kAsked);
  std::vector<std::unique_ptr<AudioBuffer>> made;
  std::optional<test_support::LogCapture> log(std::in_place);
  std::unique_ptr<AudioBuffer> buffer;
  while (made.size() < kFarMore && (buffer = m_device->CreateBuffer(kMono16, 100, BufferKind::Plain))) {
    made.push_back(std::move(buffer));
  }
  const bool refusedAgain = m_device->CreateBuffer(kMono16, 100, BufferKind::Positioned) == nullptr;
  const std::string said = log->Text();
  log.reset();
  EXPECT_GE(made.size(), kAsked);
  EXPECT_LT(made.size(), kFarMore) << "no voice limit was met";
  EXPECT_TRUE(refusedAgain);
  EXPECT_EQ(said, "audio: every voice of the mixer is taken: a sound is refused\n");
  // A freed buffer gives its voice back.
  made.pop_back();
  EXPECT_TRUE(m_device->CreateBuffer(kMono16, 100, BufferKind::Plain));
  made.clear();
}

// Runs in a fresh process, since OpenAL Soft chooses its backend once per process.
TEST(AudioDeviceSilentTest, NullOutputRunsSilentAndSaysSoOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        auto first = AudioDevice::Open();
        const bool firstSilent = first->IsSilent();
        // Silent, yet buffers work, so the game runs on unchanged.
        const bool bufferMade = first->CreateBuffer(kMono16, 100, BufferKind::Plain) != nullptr;
        first.reset();
        auto second = AudioDevice::Open();
        ::_exit(firstSilent && bufferMade && second->IsSilent() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^\\[audio\\] audio goes to the null output: sound is silent\n$");
}

// A machine without a sound card: ALSA finds no card, and the user reads the one line of the game's
// own, none of ALSA's or OpenAL Soft's.
TEST(AudioDeviceSilentTest, NoSoundCardSaysSoInOneLineOfItsOwn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::setenv("ALSOFT_DRIVERS", "alsa", 1);
        ::setenv("ALSA_CARD", "QuarnelNoSuchCard", 1);
        ::unsetenv("ALSOFT_LOGLEVEL");
        auto device = AudioDevice::Open();
        ::_exit(device->IsSilent() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^\\[audio\\] no audio output device: sound is silent\n$");
}

}  // namespace
}  // namespace platform::audio
