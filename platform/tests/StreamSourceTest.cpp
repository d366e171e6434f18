// Tests of the streamed voice on OpenAL Soft's loopback device: blocks play in order, a stream that
// ran dry starts again with the next block (and never replays old ones), Stop silences at once
// and gives every block back, the gain scales what is heard, and what cannot be queued is refused.
#include "platform/audio/StreamSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "tests/support/AudioTestBackend.h"

namespace platform::audio {
namespace {

constexpr uint32_t kRate = 22050;
constexpr PcmFormat kMono16{1, kRate, 16};
// Windows of 20 ms when looking for a tone through a recording.
constexpr size_t kWindow = testing::kMixRate / 50;

// `milliseconds` of a `hz` tone at half scale, as 16-bit little-endian mono bytes.
std::vector<uint8_t> ToneBytes(double hz, uint32_t milliseconds) {
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < kRate * milliseconds / 1000; ++i) {
    const auto v = static_cast<int16_t>(16000 * std::sin(2 * std::numbers::pi * hz * i / kRate));
    bytes.push_back(static_cast<uint8_t>(v & 0xff));
    bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
  }
  return bytes;
}

// How many 20 ms windows of the recording carry the tone clearly.
int WindowsWithTone(const std::vector<int16_t>& heard, double hz) {
  int count = 0;
  for (size_t from = 0; from + kWindow <= heard.size() / 2; from += kWindow) {
    if (testing::ToneAmplitude(heard, hz, from, from + kWindow) > 3000.0) ++count;
  }
  return count;
}

// The tone's amplitude in its loudest 20 ms window.
double LoudestWindow(const std::vector<int16_t>& heard, double hz) {
  double loudest = 0.0;
  for (size_t from = 0; from + kWindow <= heard.size() / 2; from += kWindow / 4) {
    loudest = std::max(loudest, testing::ToneAmplitude(heard, hz, from, from + kWindow));
  }
  return loudest;
}

class StreamSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_device = AudioDevice::Open(kRate);
    ASSERT_TRUE(m_device->IsOpen());
    m_stream = m_device->CreateStream(kMono16);
    ASSERT_TRUE(m_stream);
  }
  bool RenderUntilDrained() {
    return m_output.RenderUntil([&] { return !m_stream->IsBusy(); });
  }

  testing::LoopbackAudio m_output;
  std::unique_ptr<AudioDevice> m_device;
  std::unique_ptr<StreamSource> m_stream;
};

TEST_F(StreamSourceTest, StreamThatRanDryPlaysTheNextBlockAndNeverTheOldOnes) {
  ASSERT_TRUE(m_stream->Queue(ToneBytes(440, 200)));
  m_stream->Play();
  EXPECT_TRUE(m_stream->IsBusy());
  ASSERT_TRUE(RenderUntilDrained()) << "the block never finished";
  m_stream->Play();
  EXPECT_FALSE(m_stream->IsBusy()) << "a drained stream started over";
  EXPECT_EQ(m_stream->FreeBlocks(), StreamSource::kBlockCount);
  ASSERT_TRUE(m_stream->Queue(ToneBytes(880, 200)));
  EXPECT_TRUE(m_stream->IsBusy());
  ASSERT_TRUE(RenderUntilDrained());
  ASSERT_TRUE(m_output.Render(0.1));
  const auto heard = m_output.Take();
  // Each 200 ms block is heard once: ten windows, give or take the edges.
  EXPECT_NEAR(WindowsWithTone(heard, 440), 10, 2);
  EXPECT_NEAR(WindowsWithTone(heard, 880), 10, 2);
}

TEST_F(StreamSourceTest, StopSilencesAtOnceAndGivesEveryBlockBack) {
  for (size_t i = 0; i < StreamSource::kBlockCount; ++i) ASSERT_TRUE(m_stream->Queue(ToneBytes(440, 250)));
  EXPECT_EQ(m_stream->FreeBlocks(), 0u);
  EXPECT_FALSE(m_stream->Queue(ToneBytes(440, 10))) << "a full queue took another block";
  m_stream->Play();
  ASSERT_TRUE(m_output.Render(0.2));
  m_stream->Stop();
  EXPECT_FALSE(m_stream->IsBusy());
  EXPECT_EQ(m_stream->FreeBlocks(), StreamSource::kBlockCount);
  ASSERT_TRUE(m_output.Render(0.3));
  const auto heard = m_output.Take();
  const size_t end = heard.size() / 2;
  ASSERT_GT(end, kRate / 4);
  EXPECT_GT(WindowsWithTone(heard, 440), 0);
  EXPECT_LT(testing::ToneAmplitude(heard, 440, end - kRate / 5, end), 50.0) << "still heard after Stop";
}

TEST_F(StreamSourceTest, StoppedStreamPlaysWhatIsQueuedAfterTheStop) {
  ASSERT_TRUE(m_stream->Queue(ToneBytes(440, 1000)));
  m_stream->Play();
  ASSERT_TRUE(m_output.Render(0.1));
  m_stream->Stop();
  ASSERT_TRUE(m_stream->Queue(ToneBytes(880, 200)));
  EXPECT_FALSE(m_stream->IsBusy()) << "a stopped stream played before Play";
  m_stream->Play();
  EXPECT_TRUE(m_stream->IsBusy());
  ASSERT_TRUE(RenderUntilDrained());
  const auto heard = m_output.Take();
  EXPECT_NEAR(WindowsWithTone(heard, 880), 10, 2);
  EXPECT_LT(WindowsWithTone(heard, 440), 25) << "the stopped block played on";
}

TEST_F(StreamSourceTest, GainScalesWhatIsHeard) {
  // Each gain plays its own tone, so the two are told apart in the recording.
  const auto play = [&](float gain, double hz) {
    m_stream->SetGain(gain);
    EXPECT_TRUE(m_stream->Queue(ToneBytes(hz, 300)));
    m_stream->Play();
    EXPECT_TRUE(RenderUntilDrained());
  };
  play(1.0f, 440);
  play(0.25f, 660);
  EXPECT_FLOAT_EQ(m_stream->GetGain(), 0.25f);
  m_stream->SetGain(7.0f);
  EXPECT_FLOAT_EQ(m_stream->GetGain(), 1.0f);
  const auto heard = m_output.Take();
  const double full = LoudestWindow(heard, 440);
  ASSERT_GT(full, 3000.0);
  EXPECT_NEAR(LoudestWindow(heard, 660) / full, 0.25, 0.05);
}

TEST_F(StreamSourceTest, WhatCannotBePlayedIsRefused) {
  EXPECT_FALSE(m_stream->Queue({}));
  EXPECT_FALSE(m_stream->Queue(std::vector<uint8_t>{1})) << "half a frame was queued";
  EXPECT_FALSE(m_device->CreateStream({3, kRate, 16}));
  EXPECT_FALSE(m_device->CreateStream({1, kRate, 12}));
  EXPECT_FALSE(m_device->CreateStream({2, 0, 16}));
  EXPECT_TRUE(m_device->CreateStream({2, 44100, 16}));
  // Nothing was played: the stream is not busy.
  m_stream->Play();
  EXPECT_FALSE(m_stream->IsBusy());
}

}  // namespace
}  // namespace platform::audio
