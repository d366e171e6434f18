// Tests of the lip envelope processor.
#include "sound/CProcLips.h"

#include <gtest/gtest.h>

#include "sound/CSampleBuffer16.h"
#include "sound/CSampleBuffer8.h"
#include "tests/support/WaveFiles.h"

namespace {

class CProcLipsTest : public ::testing::Test {
 protected:
  // The rate is fixed at 8000 samples a second, so a window of 320 frames lasts 320 / 8000 = 0.04
  // seconds. Tests call it before Run.
  void Configure(uint16_t channels, uint16_t bits) {
    CWaveFormat format;
    format.SetFields(soundtest::Pcm(channels, bits, 8000));
    ASSERT_EQ(m_lips.SetFormats(&format, 0, 0, 0), 1);
  }
  // Runs one block through and checks it is handed on untouched.
  void Run(CSampleBuffer* block) {
    // The test's own reference covers the pushing, comparing and dropping of the block; the
    // Release at the end gives it back. Callers hand in a fresh block and do not use it
    // afterwards.
    block->AddRef();
    std::vector<int32_t> before(block->GetCount());
    for (int i = 0; i < block->GetCount(); ++i) block->GetAt(&before[i], i);
    ASSERT_EQ(m_lips.PushInput(block), 1);
    ASSERT_EQ(m_lips.Process(), 1);
    EXPECT_EQ(m_lips.PeekOutput(), block);
    for (int i = 0; i < block->GetCount(); ++i) {
      int32_t v = 0;
      block->GetAt(&v, i);
      ASSERT_EQ(v, before[i]);
    }
    m_lips.DropOutput();
    block->Release();
  }
  CProcLips m_lips;
};

CSampleBuffer8* Bytes(int count, int32_t (*value)(int)) {
  auto* block = new CSampleBuffer8();
  block->Allocate(count);
  for (int i = 0; i < count; ++i) block->SetAt(value(i), i);
  return block;
}

TEST_F(CProcLipsTest, OneValuePerWholeWindow) {
  Configure(1, 8);
  EXPECT_FLOAT_EQ(m_lips.GetWindowSeconds(), 320.0f / 8000.0f);
  struct Case {
    int samples;
    int windows;
  };
  // Whole windows count: 640 / 320 = 2, 639 leaves 319 samples over and gives 1, and 319 alone
  // gives none and an empty envelope.
  for (const Case c : {Case{640, 2}, Case{639, 1}, Case{319, 0}}) {
    Run(Bytes(c.samples, [](int) { return 128; }));
    EXPECT_EQ(m_lips.GetWindowCount(), c.windows) << c.samples;
    EXPECT_TRUE(m_lips.GetEnvelope().empty() == (c.windows == 0));
  }
}

TEST_F(CProcLipsTest, SilenceIsZeroAndFullSwingIsNearlyOne) {
  Configure(1, 8);
  Run(Bytes(640, [](int i) { return i < 320 ? 128 : (i % 2 == 0 ? 0 : 255); }));
  ASSERT_EQ(m_lips.GetWindowCount(), 2);
  EXPECT_FLOAT_EQ(m_lips.GetEnvelope()[0], 0.0f);
  // In unsigned 8-bit sound 128 is silence, so 255 lies 127 above it and 0 lies 128 below: 255 /
  // 256 in all.
  EXPECT_FLOAT_EQ(m_lips.GetEnvelope()[1], (127.0f + 128.0f) / 256.0f);
}

TEST_F(CProcLipsTest, StereoUsesTheFirstChannel) {
  Configure(2, 8);
  // Left silent, right at full swing: the envelope hears only the left.
  Run(Bytes(1280, [](int i) { return i % 2 == 0 ? 128 : (i % 4 == 1 ? 0 : 255); }));
  // 1280 bytes of stereo are 640 frames, and windows are counted in frames, hence two rather than
  // four.
  ASSERT_EQ(m_lips.GetWindowCount(), 2);
  EXPECT_FLOAT_EQ(m_lips.GetEnvelope()[1], 0.0f);
}

TEST_F(CProcLipsTest, SixteenBitFramesAreReadWhole) {
  Configure(1, 16);
  auto* block = new CSampleBuffer16();
  block->Allocate(640);
  for (int i = 0; i < 640; ++i) block->SetAt(i < 320 ? 1000 : (i % 2 == 0 ? -32768 : 32767), i);
  Run(block);
  ASSERT_EQ(m_lips.GetWindowCount(), 2);
  // A steady 1000 has no spread between its samples yet gives 1000 / 65535, because the swing is
  // measured from zero outwards.
  EXPECT_FLOAT_EQ(m_lips.GetEnvelope()[0], 1000.0f / 65535.0f);
  EXPECT_FLOAT_EQ(m_lips.GetEnvelope()[1], 1.0f);
}

TEST_F(CProcLipsTest, NextBlockReplacesTheEnvelope) {
  Configure(1, 8);
  Run(Bytes(960, [](int) { return 200; }));
  // The cursor is moved to the last of three windows so that the reset to 0 by the shorter block
  // shows.
  m_lips.SetCursor(2);
  Run(Bytes(320, [](int i) { return i == 5 ? 0 : 128; }));
  EXPECT_EQ(m_lips.GetWindowCount(), 1);
  EXPECT_EQ(m_lips.GetCursor(), 0);
  EXPECT_FLOAT_EQ(m_lips.GetEnvelope()[0], 128.0f / 256.0f);
  EXPECT_EQ(m_lips.Process(), 1);  // nothing queued
}

TEST_F(CProcLipsTest, FormatWithoutAByteRateHasNoWindowDuration) {
  CWaveFormat format;
  ASSERT_EQ(m_lips.SetFormats(&format, 0, 0, 0), 1);
  EXPECT_EQ(m_lips.GetWindowSeconds(), 0.0f);
}

}  // namespace
