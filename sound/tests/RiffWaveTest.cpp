// Tests of the RIFF WAVE layout parser on right, lying and broken files.
#include "sound/detail/RiffWave.h"

#include <gtest/gtest.h>

#include "tests/support/WaveFiles.h"

namespace {

using sound::detail::ParseRiffWave;
using soundtest::MakeWave;
using soundtest::Pcm;
using soundtest::WaveLayout;

// The parser has to step over an unknown chunk to find the format. The data offset counts from the
// start of the file: byte 7 of the ramp is 7, and offset plus 400 lands exactly on the end.
TEST(RiffWaveTest, FindsFormatAndDataPastOtherChunks) {
  const auto file = MakeWave(Pcm(2, 16), soundtest::Ramp(400), {.junkBeforeFmt = true});
  const auto wave = ParseRiffWave(file);
  ASSERT_TRUE(wave.has_value());
  EXPECT_EQ(wave->format.GetValidMask(), CWaveFormat::kAllValid);
  EXPECT_EQ(wave->format.Fields().channels, 2);
  EXPECT_EQ(wave->format.Fields().bitsPerSample, 16);
  EXPECT_EQ(wave->dataSize, 400u);
  EXPECT_EQ(file[wave->dataOffset + 7], 7);
  EXPECT_EQ(wave->dataOffset + 400, file.size());
}

// A 50-byte format chunk is accepted; the 4096-byte one in the next test is not.
TEST(RiffWaveTest, LargestFormatBlockFits) {
  const auto wave = ParseRiffWave(MakeWave(Pcm(1, 8), soundtest::Ramp(10), {.fmtChunkSize = 50}));
  ASSERT_TRUE(wave.has_value());
  EXPECT_EQ(wave->dataSize, 10u);
}

TEST(RiffWaveTest, LyingOrBrokenFilesAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  // Two 16-bit channels need 4 bytes for a frame, so 3 contradicts the other fields.
  auto oddAlign = Pcm(2, 16);
  oddAlign.blockAlign = 3;
  auto bits24 = Pcm(1, 24);
  auto noChannels = Pcm(1, 8);
  noChannels.channels = 0;
  auto codedNoBlock = Pcm(1, 4);
  codedNoBlock.formatTag = 0x11;
  codedNoBlock.blockAlign = 0;
  auto truncated = MakeWave(Pcm(1, 8), soundtest::Ramp(100));
  // The first 20 bytes are the RIFF header and the head of the fmt chunk, so 30 leaves 10 of its
  // 16 bytes.
  truncated.resize(30);
  auto notWave = MakeWave(Pcm(1, 8), soundtest::Ramp(10));
  // Byte 8 is the first letter of "WAVE".
  notWave[8] = 'X';
  auto fmtPastEnd = MakeWave(Pcm(1, 16), {});
  fmtPastEnd[16] = 200;  // declared fmt size, with far fewer bytes after it
  auto noData = MakeWave(Pcm(1, 8), {});
  // With no data the last 8 bytes are just the head of the data chunk, so cutting them removes it
  // whole.
  noData.resize(noData.size() - 8);
  // A 14-byte fmt chunk stops short of the bits per sample. The 24-bit case has 99 bytes, 33 whole
  // samples, so a partial sample is not what gets it refused.
  const Case cases[] = {
      {"4 KiB fmt chunk", MakeWave(Pcm(1, 16), soundtest::Ramp(100), {.fmtChunkSize = 4096})},
      {"fmt chunk past the end", fmtPastEnd},
      {"short fmt chunk", MakeWave(Pcm(1, 16), soundtest::Ramp(100), {.fmtChunkSize = 14})},
      {"data size past the end", MakeWave(Pcm(1, 16), soundtest::Ramp(100), {.dataSizeDelta = 1})},
      {"huge data size", MakeWave(Pcm(1, 16), soundtest::Ramp(100), {.dataSizeDelta = 0x7fff0000})},
      {"odd block alignment", MakeWave(oddAlign, soundtest::Ramp(100))},
      {"24-bit PCM", MakeWave(bits24, soundtest::Ramp(99))},
      {"no channels", MakeWave(noChannels, soundtest::Ramp(10))},
      {"coded without block size", MakeWave(codedNoBlock, soundtest::Ramp(10))},
      {"truncated", truncated},
      {"not WAVE", notWave},
      {"no data chunk", noData},
      {"empty", {}},
  };
  for (const Case& c : cases) EXPECT_FALSE(ParseRiffWave(c.file).has_value()) << c.what;
}

// A fmt chunk cut short by the end of the file, with sizes that would overflow 32-bit sums.
TEST(RiffWaveTest, SizesNearTheLimitDoNotWrap) {
  auto file = MakeWave(Pcm(1, 8), soundtest::Ramp(10));
  file[16] = file[17] = file[18] = file[19] = 0xff;  // fmt size 0xffffffff
  // In 32 bits the chunk's end would be 20 + 0xffffffff = 19, which looks as if it were inside the
  // file, so a wrapped sum would pass the check.
  EXPECT_FALSE(ParseRiffWave(file).has_value());
}

}  // namespace
