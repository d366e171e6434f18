// Tests of the wave-format holder and the format-name parser.
#include "sound/CWaveFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An unset format has an empty mask and a zeroed buffer. Copying, by assignment as well as by
// constructor, sets the whole mask, and the assignment brings the name and the fields along.
TEST(CWaveFormatTest, NewFormatIsUndeclaredAndCopiesBecomeValid) {
  CWaveFormat format;
  EXPECT_EQ(format.GetValidMask(), 0u);
  EXPECT_EQ(format.GetName(), "UNDECLARED_FORMAT");
  for (const uint8_t byte : format.Buffer()) EXPECT_EQ(byte, 0);
  // The values agree with each other: 22050 frames of 4 bytes give 88200 bytes a second.
  format.SetFields({1, 2, 22050, 88200, 4, 16, 0});
  format.SetName("stereo");
  CWaveFormat copy;
  copy = format;
  EXPECT_EQ(copy.GetValidMask(), CWaveFormat::kAllValid);
  EXPECT_EQ(copy.GetName(), "stereo");
  EXPECT_EQ(copy.Fields().avgBytesPerSec, 88200u);
  EXPECT_EQ(CWaveFormat(format).GetValidMask(), CWaveFormat::kAllValid);
}

// The buffer has the layout of a WAVE format block: tag at byte 0, sample rate at 4, block size at
// 12, extra size at 16. Checking single bytes makes the order independent of the machine.
TEST(CWaveFormatTest, FieldsAreLittleEndianInTheBuffer) {
  CWaveFormat format;
  format.SetFields({0x31, 1, 8000, 1625, 65, 0, 2});
  const auto b = format.Buffer();
  EXPECT_EQ(b[0], 0x31);
  EXPECT_EQ(b[4], 0x40);  // 8000 = 0x1f40
  EXPECT_EQ(b[5], 0x1f);
  EXPECT_EQ(b[12], 65);
  EXPECT_EQ(b[16], 2);
}

// Four rates, two sample sizes and two channel counts make 16 names. For 44100 Hz, 16 bits and
// stereo the block is 16 / 8 * 2 = 4 bytes and the byte rate 176400.
TEST(ParseWaveFormatNameTest, EveryPcmNameGivesItsLayout) {
  for (const uint32_t rate : {8000u, 11025u, 22050u, 44100u}) {
    for (const int bits : {8, 16}) {
      for (const int channels : {1, 2}) {
        const std::string name =
            std::to_string(rate) + "Hz, " + std::to_string(bits) + "bit, " + (channels == 1 ? "Mono" : "Stereo");
        WaveFormatFields f;
        // Not zero, so the 0 below must come from the parser.
        f.extraSize = 9;
        ASSERT_EQ(ParseWaveFormatName(name.c_str(), &f), 1) << name;
        EXPECT_EQ(f.formatTag, kWaveFormatPcm);
        EXPECT_EQ(f.extraSize, 0);
        EXPECT_EQ(f.channels, channels);
        EXPECT_EQ(f.samplesPerSec, rate);
        EXPECT_EQ(f.bitsPerSample, bits);
        EXPECT_EQ(f.blockAlign, bits / 8 * channels);
        EXPECT_EQ(f.avgBytesPerSec, rate * f.blockAlign);
      }
    }
  }
}

TEST(ParseWaveFormatNameTest, TheEngineFormat) {
  WaveFormatFields f;
  ASSERT_EQ(ParseWaveFormatName("22050Hz, 16bit, Stereo", &f), 1);
  EXPECT_EQ(f.formatTag, 1);
  EXPECT_EQ(f.channels, 2);
  EXPECT_EQ(f.samplesPerSec, 22050u);
  EXPECT_EQ(f.bitsPerSample, 16);
  EXPECT_EQ(f.blockAlign, 4);
  EXPECT_EQ(f.avgBytesPerSec, 88200u);
}

// The GSM byte rates fit blocks of 65 bytes for 320 samples, rounded down: 11025 * 65 / 320 =
// 2239.45 gives 2239. Bits per sample become 0, while the channel count is not written, although
// the name says Mono; a caller has to set it.
TEST(ParseWaveFormatNameTest, CodedNamesSetOnlyTheirFields) {
  struct Case {
    const char* name;
    uint32_t rate;
    uint32_t bytes;
  };
  for (const Case c : {Case{"GSM 6.10, 8000Hz, Mono", 8000, 1625}, Case{"GSM 6.10, 11025Hz, Mono", 11025, 2239},
                       Case{"GSM 6.10, 22050Hz, Mono", 22050, 4478}, Case{"GSM 6.10, 44100Hz, Mono", 44100, 8957}}) {
    WaveFormatFields f;
    f.channels = 7;
    f.bitsPerSample = 16;
    ASSERT_EQ(ParseWaveFormatName(c.name, &f), 1) << c.name;
    EXPECT_EQ(f.formatTag, 0x31);
    EXPECT_EQ(f.samplesPerSec, c.rate);
    EXPECT_EQ(f.avgBytesPerSec, c.bytes);
    EXPECT_EQ(f.blockAlign, 65);
    EXPECT_EQ(f.bitsPerSample, 0);
    EXPECT_EQ(f.channels, 7);  // left as the caller had it
  }
  WaveFormatFields f;
  // This name sets the tag but not the rate: 1234 survives although the text says 8000Hz.
  f.samplesPerSec = 1234;
  ASSERT_EQ(ParseWaveFormatName("DSP TrueSpeech, 8000Hz, Mono", &f), 1);
  EXPECT_EQ(f.formatTag, 0x22);
  EXPECT_EQ(f.samplesPerSec, 1234u);
}

// Names match exactly, including spaces, letter case and the end of the text. A refusal still
// changes the fields: the tag becomes plain PCM and the extra size 0, so a caller cannot count on
// its old values.
TEST(ParseWaveFormatNameTest, NearMissesAreRefused) {
  for (const char* name :
       {"22050Hz,16bit,Stereo", "22050Hz, 16bit, stereo", "22050Hz, 16bit, Stereo ", "22050 Hz, 16bit, Stereo",
        "48000Hz, 16bit, Stereo", "22050Hz, 24bit, Mono", "GSM 6.10, 8000Hz, Stereo", "", "DSP TrueSpeech"}) {
    WaveFormatFields f;
    f.formatTag = 0x55;
    f.extraSize = 22;
    EXPECT_EQ(ParseWaveFormatName(name, &f), 0) << '"' << name << '"';
    EXPECT_EQ(f.formatTag, 1);
    EXPECT_EQ(f.extraSize, 0);
  }
  // A null name is refused before the null result is written to.
  EXPECT_EQ(ParseWaveFormatName(nullptr, nullptr), 0);
}

}  // namespace
