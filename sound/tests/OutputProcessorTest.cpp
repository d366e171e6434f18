// The plain, 3-D and player outputs on OpenAL Soft's loopback device (no sound card needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "sound/CProcChain.h"
#include "sound/CProcDSound.h"
#include "sound/CProcDSound3D.h"
#include "sound/CProcPlayer.h"
#include "sound/CProcWaveFile.h"
#include "sound/CSampleBuffer16.h"
#include "sound/CSampleBuffer8.h"
#include "sound/SoundLibrary.h"
#include "tests/support/AudioTestBackend.h"
#include "tests/support/WaveFiles.h"

namespace {

using platform::audio::Apply;

CWaveFormat FormatOf(uint16_t channels, uint16_t bits) {
  CWaveFormat format;
  format.SetFields(soundtest::Pcm(channels, bits));
  return format;
}

// A block of `count` samples of the kind, sample i = value(i).
template <class Block>
Block* MakeBlock(int count, int32_t (*value)(int)) {
  // SetAt takes the value first and the index second. Callers hand the block to PushInput and do
  // not release it; a test that wants to look at it later takes a reference of its own first.
  auto* block = new Block();
  block->Allocate(count);
  for (int i = 0; i < count; ++i) block->SetAt(value(i), i);
  return block;
}

// A sine with a peak of 12000 and a period of about 63 samples, roughly 350 Hz at 22050 Hz.
int32_t Tone(int i) { return static_cast<int32_t>(12000 * std::sin(i * 0.1)); }
// Runs from 128, the silent level of unsigned 8-bit sound, up to 177 and starts over after 50
// samples.
int32_t Byte(int i) { return 128 + (i % 50); }

// Opens a device on the loopback output and hands it to the library for the test.
class OutputTest : public ::testing::Test {
 protected:
  // The library gets a plain pointer; the fixture keeps the device.
  void SetUp() override {
    m_device = platform::audio::AudioDevice::Open();
    sound::SetLibraryDevice(m_device.get());
  }
  // The outputs are released while their device still exists, and the library forgets the device
  // before the fixture destroys it.
  void TearDown() override {
    m_held.clear();
    sound::SetLibraryDevice(nullptr);
  }
  // A started output of the kind for `bytes` bytes of the format, held for the test.
  template <class Output>
  Output& Started(const CWaveFormat& format, int bytes) {
    // Held before anything is checked, so the output is released even when a step fails. The
    // reference returned is good until TearDown. What Start returns is not checked here, because
    // CProcPlayer gives 0 even when it has made its buffer.
    auto* output = new Output();
    output->AddRef();
    m_held.emplace_back(output, [](CProcessor* p) { p->Release(); });
    EXPECT_EQ(output->SetFormats(&format, 0, bytes, 0), 1);
    output->Start();
    return *output;
  }
  platform::audio::testing::LoopbackAudio m_output;
  std::unique_ptr<platform::audio::AudioDevice> m_device;
  std::vector<std::unique_ptr<CProcessor, void (*)(CProcessor*)>> m_held;
};

// Frequencies are held to 100..100000 and volumes to -10000..10000. The request is unsigned, so
// 0xFFFFFFFF is a very high frequency and ends at the upper limit, not at the lower one as -1
// would.
TEST_F(OutputTest, FrequencyAndVolumeAreClamped) {
  auto& output = Started<CProcDSound>(FormatOf(1, 16), 2000);
  ASSERT_NE(output.GetBuffer(), nullptr);
  EXPECT_EQ(output.GetFrequency(), 22050);
  struct Case {
    uint32_t asked;
    int32_t stored;
  };
  for (const Case c : {Case{50, 100}, Case{150000, 100000}, Case{0xFFFFFFFFu, 100000}, Case{11025, 11025}}) {
    output.SetFrequency(c.asked);
    EXPECT_EQ(output.GetFrequency(), c.stored) << c.asked;
  }
  // The control code has to go through the same limits as the setter.
  output.Control(CProcessor::kControlFrequency, 50);
  EXPECT_EQ(output.GetFrequency(), 100);
  output.SetVolume(-20000);
  EXPECT_EQ(output.GetVolume(), -10000);
  output.SetVolume(20000);
  EXPECT_EQ(output.GetVolume(), 10000);
}

TEST_F(OutputTest, SeekPutsTheCursorAtTheRoundedFraction) {
  // An odd size makes the rounding visible: half of 10001 is 5000.5, which goes up to 5001. With
  // 8-bit mono a frame is one byte, so no rounding to frames interferes.
  auto& output = Started<CProcDSound>(FormatOf(1, 8), 10001);
  ASSERT_NE(output.GetBuffer(), nullptr);
  float half = 0.5f;
  EXPECT_EQ(output.Control(CProcessor::kControlSeek, reinterpret_cast<std::intptr_t>(&half)), 1);
  EXPECT_EQ(output.GetSavedPosition(), 5001u);
  EXPECT_EQ(output.GetBuffer()->GetCurrentPosition(), 5001u);
  EXPECT_NEAR(output.GetPlayFraction(), 5001.0f / 10001.0f, 1e-6);
  // A negative fraction is refused with 0 and leaves the cursor where it was.
  float nonsense = -0.25f;
  EXPECT_EQ(output.Control(CProcessor::kControlSeek, reinterpret_cast<std::intptr_t>(&nonsense)), 0);
  EXPECT_EQ(output.GetBuffer()->GetCurrentPosition(), 5001u);
}

// Run with and without looping, because a resume has to start the buffer again with the flags it
// was first played with.
TEST_F(OutputTest, PauseAndResumeGoOnFromTheCursor) {
  for (const uint32_t flags : {CProcessor::kPlayLooping, 0u}) {
    SCOPED_TRACE(flags != 0 ? "looping" : "one-shot");
    auto& output = Started<CProcDSound>(FormatOf(1, 16), 44100);
    ASSERT_EQ(output.PushInput(MakeBlock<CSampleBuffer16>(22050, Tone)), 1);
    ASSERT_EQ(output.Process(), 1);
    output.Control(CProcessor::kControlPlay, flags);
    EXPECT_EQ(output.IsPlaying(), 1);
    // A quarter of 44100 bytes is 11025, which is in the middle of a 2-byte sample.
    float fraction = 0.25f;
    output.Control(CProcessor::kControlSeek, reinterpret_cast<std::intptr_t>(&fraction));
    output.Control(CProcessor::kControlPause, 0);
    EXPECT_EQ(output.IsPlaying(), 0);
    const uint32_t paused = output.GetSavedPosition();
    EXPECT_GE(paused, 11024u);  // 11025 rounded down to a whole frame
    // Resume starts from the saved position and then clears it, so the saved 0 means that no pause
    // is pending and not that the sound is at its start.
    output.Control(CProcessor::kControlResume, 0);
    EXPECT_EQ(output.IsPlaying(), 1);
    EXPECT_EQ(output.GetSavedPosition(), 0u);
    EXPECT_GE(output.GetBuffer()->GetCurrentPosition(), paused);
    EXPECT_EQ(output.GetBuffer()->IsLooping(), flags != 0);
    EXPECT_EQ(output.GetPlayFlags(), flags);
    output.Control(CProcessor::kControlStop, 0);
    EXPECT_EQ(output.IsPlaying(), 0);
  }
}

TEST_F(OutputTest, ProcessCopiesTheBlockIntoTheBuffer) {
  auto& output = Started<CProcDSound>(FormatOf(1, 16), 16);
  // Both bytes of a sample are equal (sample 2 is 0x0303), so the expected bytes hold for either
  // byte order. The block fills 8 of the 16 bytes, and byte 8 shows that the rest stays zero.
  auto* block = MakeBlock<CSampleBuffer16>(4, [](int i) { return 0x0101 * (i + 1); });
  // The test's own reference keeps the block alive after the output drops it, so that its count
  // can still be read.
  block->AddRef();
  ASSERT_EQ(output.PushInput(block), 1);
  ASSERT_EQ(output.Process(), 1);
  EXPECT_EQ(block->GetRefCount(), 1);  // dropped from the input queue
  const auto memory = output.GetBuffer()->Lock();
  const uint8_t expected[8] = {1, 1, 2, 2, 3, 3, 4, 4};
  EXPECT_EQ(std::memcmp(memory.data(), expected, 8), 0);
  EXPECT_EQ(memory[8], 0);
  output.GetBuffer()->Unlock();
  block->Release();
  // Too big, or nothing to copy.
  ASSERT_EQ(output.PushInput(MakeBlock<CSampleBuffer16>(9, Tone)), 1);
  // Nine samples are 18 bytes, two more than the buffer holds. The queue is then cleared by hand,
  // so that the next pass really meets an empty one.
  EXPECT_EQ(output.Process(), 0);
  output.ClearInputQueue();
  EXPECT_EQ(output.Process(), 0);
}

// Formats are checked without a device: a missing format or a size of 0 is refused, a proper one
// is accepted. The lack of a device shows at Start, and from there on calls give 0 or -1 instead
// of reaching for a buffer that does not exist.
TEST_F(OutputTest, WithoutADeviceNothingIsMadeAndNothingHappens) {
  sound::SetLibraryDevice(nullptr);
  CProcDSound output;
  const CWaveFormat format = FormatOf(1, 8);
  EXPECT_EQ(output.SetFormats(nullptr, 0, 100, 0), 0);
  EXPECT_EQ(output.SetFormats(&format, 0, 0, 0), 0);
  ASSERT_EQ(output.SetFormats(&format, 0, 100, 0), 1);
  EXPECT_EQ(output.Start(), 0);
  output.PushInput(MakeBlock<CSampleBuffer8>(10, Byte));
  EXPECT_EQ(output.Process(), 0);
  EXPECT_EQ(output.Control(CProcessor::kControlPlay, 0), 0);
  EXPECT_EQ(output.IsPlaying(), 0);
  EXPECT_EQ(output.GetFrequency(), -1);
  EXPECT_EQ(output.GetVolume(), -1);
  EXPECT_EQ(output.GetPlayFraction(), 0.0f);
}

TEST_F(OutputTest, PlacedSoundCrossesIntoTheMixersCoordinates) {
  auto& placed = Started<CProcDSound3D>(FormatOf(1, 16), 400);
  ASSERT_NE(placed.Get3DBuffer(), nullptr);
  // Game (1, 2, 3) is (1, 2, -3) on the left-handed card and (1, 2, 3) again in the mixer.
  placed.SetPosition({1, 2, 3}, Apply::Immediate);
  // The buffer answers in mixer coordinates, while the output's own GetPosition turns them back
  // into the game's.
  const auto mixer = placed.Get3DBuffer()->GetPosition();
  EXPECT_FLOAT_EQ(mixer.x, 1);
  EXPECT_FLOAT_EQ(mixer.y, 2);
  EXPECT_FLOAT_EQ(mixer.z, 3);
  framework::CVect3 back;
  placed.GetPosition(&back);
  EXPECT_FLOAT_EQ(back.z, 3);
  // Without the flip, z = 3 reaches the card unchanged, and the remaining mirroring into the mixer
  // makes it -3.
  placed.SetFlipZ(0);
  placed.SetPosition({1, 2, 3}, Apply::Immediate);
  EXPECT_FLOAT_EQ(placed.Get3DBuffer()->GetPosition().z, -3);
  placed.SetFlipZ(1);
  // Deferred values take effect at the commit, so reading them back has to wait for it.
  placed.SetConeOrientation(0, 0, 1, Apply::Deferred);
  placed.SetVelocity(4, 0, -2, Apply::Deferred);
  m_device->CommitDeferredSettings();
  framework::CVect3 cone;
  placed.GetConeOrientation(&cone);
  EXPECT_FLOAT_EQ(cone.x, 0);
  EXPECT_FLOAT_EQ(cone.z, 1);
  framework::CVect3 velocity;
  placed.GetVelocity(&velocity);
  EXPECT_FLOAT_EQ(velocity.x, 4);
  EXPECT_FLOAT_EQ(velocity.z, -2);
  // Stereo data cannot be placed.
  auto& stereo = Started<CProcDSound3D>(FormatOf(2, 16), 400);
  // The output still accepts the stereo format, as Started checks; the refusal shows as a missing
  // 3-D buffer, so callers have to test the pointer.
  EXPECT_EQ(stereo.Get3DBuffer(), nullptr);
}

// The buffer is four times the block: 4 * 5000 = 20000 bytes. One pass fills it with four copies
// and starts it looping without a play command.
TEST_F(OutputTest, PlayerFillsItsBufferWithCopiesAndLoops) {
  auto& player = Started<CProcPlayer>(FormatOf(1, 8), 5000);
  EXPECT_EQ(player.GetBufferBytes(), 20000u);
  EXPECT_EQ(player.Start(), 0);  // reported 0 even with a buffer
  ASSERT_NE(player.GetBuffer(), nullptr);
  ASSERT_EQ(player.PushInput(MakeBlock<CSampleBuffer8>(5000, Byte)), 1);
  ASSERT_EQ(player.Process(), 1);
  EXPECT_EQ(player.IsPlaying(), 1);
  EXPECT_TRUE(player.GetBuffer()->IsLooping());
  player.Stop();
  const auto memory = player.GetBuffer()->Lock();
  for (int copy = 0; copy < 4; ++copy) {
    // The indices cover the start, the end of the 50-sample ramp and the last byte of a copy; in
    // the fourth copy that is byte 19999, the last of the buffer.
    for (const int i : {0, 1, 49, 4999}) EXPECT_EQ(memory[copy * 5000 + i], Byte(i)) << copy << ":" << i;
  }
  player.GetBuffer()->Unlock();
  // One byte more than the buffer holds is refused, and so is the empty block after it.
  ASSERT_EQ(player.PushInput(MakeBlock<CSampleBuffer8>(20001, Byte)), 1);
  EXPECT_EQ(player.Process(), 0);
  player.ClearInputQueue();
  ASSERT_EQ(player.PushInput(MakeBlock<CSampleBuffer8>(0, Byte)), 1);
  EXPECT_EQ(player.Process(), 0);
  // A play command with flags 0 replaces the looping flag. Pause is not carried out by the player
  // and gives 0.
  EXPECT_EQ(player.Control(CProcessor::kControlPlay, 0), 1);
  EXPECT_EQ(player.GetPlayFlags(), 0u);
  EXPECT_EQ(player.Control(CProcessor::kControlPause, 0), 0);
  // Releasing the device takes the buffer away, so a later play command has nothing to start and
  // gives 0.
  EXPECT_EQ(player.ReleaseDevice(), 1);
  EXPECT_EQ(player.Control(CProcessor::kControlPlay, 0), 0);
}

// Counts the passes the player hands on to it.
class Counter : public CProcessor {
 public:
  // Returns 1 so that the pass counts as a success for the chain.
  int Process() override {
    ++passes;
    return 1;
  }
  int passes = 0;
};

// The player runs the processors after it through its owner chain, so the counter shows whether it
// did. Neither processor is released here, as the chain takes them over.
TEST_F(OutputTest, PlayerRunsTheRestOfItsChain) {
  CProcChain chain;
  auto* player = new CProcPlayer();
  auto* after = new Counter();
  chain.AddProcessor(player);
  chain.AddProcessor(after);
  const CWaveFormat format = FormatOf(1, 8);
  ASSERT_EQ(chain.SetFormats(&format, 0, 1000, 0), 1);
  EXPECT_EQ(player->GetOwnerChain(), &chain);
  chain.Start();
  ASSERT_EQ(chain.PushInput(MakeBlock<CSampleBuffer8>(1000, Byte)), 1);
  EXPECT_EQ(chain.Process(), 1);
  EXPECT_EQ(after->passes, 1);
  EXPECT_EQ(chain.IsPlaying(), 1);
  // While it plays, a pass does nothing more.
  EXPECT_EQ(chain.Process(), 1);
  EXPECT_EQ(after->passes, 1);
}

// A WAVE file read, loaded into a plain output and played: a looping sound still sounds at the end,
// and after a stop the end is silent.
TEST_F(OutputTest, LoadedSoundLoopsAndStops) {
  soundtest::TempFolder folder;
  std::vector<uint8_t> tone(2205 * 2);  // a tenth of a second of 16-bit mono
  for (size_t i = 0; i < tone.size() / 2; ++i) {
    // Going through an unsigned value gives the two's complement bits of negative samples, which
    // are then stored low byte first as WAVE files require.
    const auto v = static_cast<uint16_t>(Tone(static_cast<int>(i)));
    tone[2 * i] = static_cast<uint8_t>(v);
    tone[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  const auto path = folder.Write("loop.wav", soundtest::MakeWave(soundtest::Pcm(1, 16), tone));
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped" : "looping");
    {
      CProcChain chain;
      auto* reader = new CProcWaveFile();
      reader->SetPath(path.string());
      auto* output = new CProcDSound();
      chain.AddProcessor(reader);
      chain.AddProcessor(output);
      // A null format works here because the reader comes first and supplies the one in the file;
      // an output alone refuses it.
      ASSERT_EQ(chain.SetFormats(nullptr, 0, 0, 0), 1);
      chain.Start();
      ASSERT_EQ(chain.Process(), 1);
      chain.Control(CProcessor::kControlPlay, CProcessor::kPlayLooping);
      // The sound lasts 0.1 s, so 0.15 s takes the cursor past its end once. It can still be heard
      // after that only if it has wrapped round.
      ASSERT_TRUE(m_output.Render(0.15));
      if (stop) chain.Control(CProcessor::kControlStop, 0);
      ASSERT_TRUE(m_output.Render(0.25));
      EXPECT_EQ(chain.IsPlaying(), stop ? 0 : 1);
    }
    // The last tenth of a second of what was rendered, both channels.
    const std::vector<int16_t> heard = m_output.Take();
    // 0.4 s were rendered, with two values for each frame. Having more than 0.3 s also keeps the
    // start index of the window below from going under zero.
    ASSERT_GT(heard.size(), size_t{2 * 2205 * 3});
    int32_t peak = 0;
    for (size_t i = heard.size() - 2 * 2205; i < heard.size(); ++i) peak = std::max(peak, std::abs(int32_t{heard[i]}));
    // The limits lie far apart on purpose: silence may leave a remainder below 10, while the tone
    // with its peak of 12000 has to reach a quarter of that, whatever the mixer takes off.
    if (stop) {
      EXPECT_LT(peak, 10);
    } else {
      EXPECT_GT(peak, 3000);
    }
  }
}

}  // namespace
