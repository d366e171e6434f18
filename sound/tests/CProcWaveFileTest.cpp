// Tests of the WAVE reader: sample counts, kept blocks, streaming, coded formats and bad files.
#include "sound/CProcWaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "sound/CSampleBuffer.h"
#include "tests/support/WaveFiles.h"

namespace {

using soundtest::MakeWave;
using soundtest::Pcm;

class CProcWaveFileTest : public ::testing::Test {
 protected:
  // A reader held as its chain would hold it, on a file of the folder.
  CProcWaveFile& Reader(const std::filesystem::path& path) {
    // Call this once a test: a second call would overwrite m_reader and leave the first reader's
    // reference unreleased.
    m_reader = new CProcWaveFile();
    m_reader->AddRef();
    m_reader->SetPath(path.string());
    return *m_reader;
  }
  // Runs before the fixture's members are destroyed, so the reader is released while its folder
  // object still exists. Tests with a reader on the stack leave m_reader null.
  void TearDown() override {
    if (m_reader != nullptr) m_reader->Release();
  }
  soundtest::TempFolder m_folder;
  CProcWaveFile* m_reader = nullptr;
};

TEST_F(CProcWaveFileTest, PcmLayoutsGiveTheirSampleCounts) {
  struct Case {
    uint16_t channels, bits;
    int kind;
    int samples;
  };
  // The data is 10000 bytes in all four cases. Samples are counted across channels, so stereo does
  // not halve them: 10000 bytes at 16 bits are 5000 samples, at 8 bits 10000.
  for (const Case c : {Case{1, 16, CSampleBuffer::kBits16, 5000}, Case{1, 8, CSampleBuffer::kBits8, 10000},
                       Case{2, 16, CSampleBuffer::kBits16, 5000}, Case{2, 8, CSampleBuffer::kBits8, 10000}}) {
    SCOPED_TRACE(::testing::Message() << c.channels << " channels, " << c.bits << " bits");
    const auto path = m_folder.Write("tone.wav", MakeWave(Pcm(c.channels, c.bits), soundtest::Ramp(10000)));
    CProcWaveFile reader;
    reader.SetPath(path.string());
    ASSERT_EQ(reader.SetFormats(nullptr, 0, 0, 0), 1);
    // The out parameter is the size of the sound in bytes here, so it does not vary with the
    // layout.
    EXPECT_EQ(reader.GetOutParam(), 10000);
    EXPECT_EQ(reader.GetOutFormat()->Fields().channels, c.channels);
    EXPECT_EQ(reader.GetOutFormat()->GetValidMask(), CWaveFormat::kAllValid);
    ASSERT_EQ(reader.Process(), 1);
    CSampleBuffer* block = reader.PeekOutput();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetKind(), c.kind);
    EXPECT_EQ(block->GetCount(), c.samples);
    int32_t second = 0;
    block->GetAt(&second, 1);
    EXPECT_EQ(second, c.bits == 16 ? 0x0302 : 1);  // ramp bytes 2, 3 or byte 1
  }
}

TEST_F(CProcWaveFileTest, KeptBlockOutlivesTheFile) {
  const auto path = m_folder.Write("kept.wav", MakeWave(Pcm(1, 8), soundtest::Ramp(300)));
  CProcWaveFile& reader = Reader(path);
  ASSERT_EQ(reader.SetFormats(nullptr, 0, 0, 0), 1);
  ASSERT_EQ(reader.Process(), 1);
  // The first output is dropped so that the block seen after the second Process must come from
  // that pass, which has no file left to read.
  reader.DropOutput();
  std::filesystem::remove(path);
  ASSERT_EQ(reader.Process(), 1);
  ASSERT_NE(reader.PeekOutput(), nullptr);
  EXPECT_EQ(reader.PeekOutput()->GetCount(), 300);
  // Without keeping, the file is needed every pass.
  CProcWaveFile forgetful;
  forgetful.SetKeepBlock(0);
  forgetful.SetPath(m_folder.Write("once.wav", MakeWave(Pcm(1, 8), soundtest::Ramp(30))).string());
  // Process is called without SetFormats first here, and still reads the file itself.
  ASSERT_EQ(forgetful.Process(), 1);
  std::filesystem::remove(m_folder.Path() / "once.wav");
  EXPECT_EQ(forgetful.Process(), 0);
}

// First byte of each streamed block and where it wraps, for a 12000-byte sound: 0-4999,
// 5000-9999, 10000-11999 then 0-2999, then 3000-7999.
TEST_F(CProcWaveFileTest, StreamingLoopsOverTheData) {
  std::vector<uint8_t> data(12000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i / 1000);  // thousands
  CProcWaveFile& reader = Reader(m_folder.Write("stream.wav", MakeWave(Pcm(1, 8), data)));
  reader.SetStreaming(1);
  ASSERT_EQ(reader.SetFormats(nullptr, 0, 0, 0), 1);
  EXPECT_EQ(reader.GetOutParam(), CProcWaveFile::kStreamBlockBytes);
  struct Expect {
    int at;
    int32_t thousands;
  };
  // The third block starts at byte 10000 with 2000 bytes left, so its sample 1999 is byte 11999,
  // sample 2000 is byte 0 and sample 4999 is byte 2999. The fourth goes on from byte 3000, not
  // from the start.
  const std::vector<std::vector<Expect>> blocks = {
      {{0, 0}, {4999, 4}}, {{0, 5}, {4999, 9}}, {{0, 10}, {1999, 11}, {2000, 0}, {4999, 2}}, {{0, 3}, {4999, 7}}};
  for (const auto& expected : blocks) {
    ASSERT_EQ(reader.Process(), 1);
    CSampleBuffer* block = reader.PeekOutput();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetCount(), 5000);
    for (const Expect e : expected) {
      int32_t v = -1;
      block->GetAt(&v, e.at);
      EXPECT_EQ(v, e.thousands) << "sample " << e.at;
    }
    reader.DropOutput();
  }
}

TEST_F(CProcWaveFileTest, StreamingASoundShorterThanABlockRepeatsIt) {
  CProcWaveFile& reader = Reader(m_folder.Write("short.wav", MakeWave(Pcm(1, 16), soundtest::Ramp(100))));
  reader.SetStreaming(1);
  ASSERT_EQ(reader.SetFormats(nullptr, 0, 0, 0), 1);
  ASSERT_EQ(reader.Process(), 1);
  CSampleBuffer* block = reader.PeekOutput();
  ASSERT_NE(block, nullptr);
  // A block of 5000 bytes is filled by going round the 100-byte sound 50 times, which makes 2500
  // samples of two bytes.
  EXPECT_EQ(block->GetCount(), 2500);
  int32_t v = 0;
  block->GetAt(&v, 50);  // bytes 100, 101 are bytes 0, 1 again
  EXPECT_EQ(v, 0x0100);
}

TEST_F(CProcWaveFileTest, CodedFilesAreDecodedTo16BitPcm) {
  for (const char* name : {"ima_adpcm.wav", "ms_adpcm.wav"}) {
    SCOPED_TRACE(name);
    CProcWaveFile reader;
    reader.SetPath(soundtest::TestData(name).string());
    ASSERT_EQ(reader.SetFormats(nullptr, 0, 0, 0), 1);
    const WaveFormatFields f = reader.GetOutFormat()->Fields();
    EXPECT_EQ(f.formatTag, kWaveFormatPcm);
    EXPECT_EQ(f.bitsPerSample, 16);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.samplesPerSec, 8000u);
    EXPECT_EQ(f.blockAlign, 2);
    ASSERT_EQ(reader.Process(), 1);
    CSampleBuffer* block = reader.PeekOutput();
    ASSERT_NE(block, nullptr);
    // 1000 frames of a tone were written; block codecs pad the last block.
    EXPECT_GE(block->GetCount(), 1000);
    EXPECT_LT(block->GetCount(), 1100);
    // The out parameter counts decoded bytes, two for one 16-bit mono sample, not the coded size
    // of the file.
    EXPECT_EQ(reader.GetOutParam(), 2 * block->GetCount());
    int32_t peak = 0;
    // The peak is taken over the 1000 written frames, leaving out the padding; a decoder giving
    // silence would pass the count checks but not this one.
    for (int i = 0; i < 1000; ++i) {
      int32_t v = 0;
      block->GetAt(&v, i);
      peak = std::max(peak, v);
    }
    EXPECT_GT(peak, 8000);
  }
}

TEST_F(CProcWaveFileTest, GamePathsAreFoundWithoutRegardToCase) {
  std::filesystem::create_directories(m_folder.Path() / "Data" / "Sound");
  m_folder.Write("Data/Sound/Bell.WAV", MakeWave(Pcm(1, 8), soundtest::Ramp(10)));
  CProcWaveFile reader;
  // The names on disk have capitals and the path asked for has backslashes and small letters, so
  // on a case-sensitive file system a plain open would not find it.
  reader.SetPath((m_folder.Path() / "data\\sound\\bell.wav").string());
  ASSERT_EQ(reader.SetFormats(nullptr, 0, 0, 0), 1);
  EXPECT_EQ(reader.GetOutParam(), 10);
  ASSERT_EQ(reader.Process(), 1);
  ASSERT_NE(reader.PeekOutput(), nullptr);
  EXPECT_EQ(reader.PeekOutput()->GetCount(), 10);
}

TEST_F(CProcWaveFileTest, UnreadableFilesFailTheStep) {
  // The header claims 1000 more data bytes than the file holds.
  auto lying = MakeWave(Pcm(1, 16), soundtest::Ramp(100), {.dataSizeDelta = 1000});
  // The other cases are a file that does not exist, a format chunk declared as 4096 bytes and a
  // folder in place of a file.
  const auto paths = {m_folder.Path() / "missing.wav", m_folder.Write("lying.wav", lying),
                      m_folder.Write("fat.wav", MakeWave(Pcm(1, 16), soundtest::Ramp(10), {.fmtChunkSize = 4096})),
                      m_folder.Path()};
  for (const auto& path : paths) {
    CProcWaveFile reader;
    reader.SetPath(path.string());
    EXPECT_EQ(reader.SetFormats(nullptr, 0, 0, 0), 0) << path;
    // Process is tried even after the failed SetFormats: it must fail too and leave no output
    // behind.
    EXPECT_EQ(reader.Process(), 0) << path;
    EXPECT_EQ(reader.PeekOutput(), nullptr);
  }
}

}  // namespace
