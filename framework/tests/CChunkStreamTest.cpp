// Tests of the chunk format through the memory and file streams: writing and size patching across
// the 256-byte window, the reading walk, sticky failures and hostile chunk sizes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/io/CFileChunkStream.h"
#include "framework/io/CMemChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "platform/fs/Fs.h"
#include "tests/support/Fifo.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace framework;
using test_support::TempFolder;
using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::filesystem::path& path) { return platform::fs::ReadWholeFile(path).value_or(Bytes{}); }

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutU32(Bytes& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The sample file: root "ROOT" (version 1) holding a "PADD" chunk of `padding` raw bytes, an "ITEM"
// chunk (version 1, u32 id, a text, `body` bytes, a nested "SUBC" chunk with one u16) and an empty
// "NULL" chunk of size 8. The padding moves the ITEM's size word across the window boundary.
constexpr uint32_t kItemId = 0xA1B2C3D4;
const char kItemText[] = "mainsail";

void WriteSample(CChunkStream& s, uint32_t padding, uint32_t body) {
  const uint32_t root = s.GetPosition();
  s.BeginChunk("ROOT", 0);
  s.WriteU16(1);
  const uint32_t pad = s.GetPosition();
  s.BeginChunk("PADD", 0);
  for (uint32_t i = 0; i < padding; ++i) s.WriteU8(static_cast<uint8_t>(i));
  s.EndChunk(pad);
  const uint32_t item = s.GetPosition();
  s.BeginChunk("ITEM", 0);
  s.WriteU16(1);
  s.WriteU32(kItemId);
  s.WriteString(kItemText);
  for (uint32_t i = 0; i < body; ++i) s.WriteU8(static_cast<uint8_t>(i * 7));
  const uint32_t sub = s.GetPosition();
  s.BeginChunk("SUBC", 0);
  s.WriteU16(1);
  s.WriteU16(0x5150);
  s.EndChunk(sub);
  s.EndChunk(item);
  const uint32_t empty = s.GetPosition();
  s.BeginChunk("NULL", 0);
  s.EndChunk(empty);
  s.EndChunk(root);
}

struct Sample {
  uint32_t rootSize = 0;
  uint32_t itemSize = 0;
  uint32_t id = 0;
  std::string text;
  Bytes body;
  uint16_t sub = 0;
  bool sawItem = false;
};

// A reader of the sample following the reading walk; kErrWrongTag (0x10010013) for a wrong root tag and
// kErrChunkRead (0x10010012) for a failed stream, as object readers answer.
uint32_t ReadSample(CChunkStream& s, uint32_t body, Sample& out) {
  ChunkHeader root;
  s.ReadChunkHeader(&root);
  s.ReadVersion(&root);
  if (s.IsFailed()) return kErrChunkRead;
  if (!root.HasTag("ROOT")) return kErrWrongTag;
  out.rootSize = root.size;
  s.ReadNestedChunks(root, [&](ChunkHeader& item) {
    if (!item.HasTag("ITEM")) return;
    s.ReadVersion(&item);
    s.ReadU32(out.id);
    s.ReadString(out.text);
    out.body.resize(body);
    s.Read(out.body.data(), body);
    s.ReadNestedChunks(item, [&](ChunkHeader& sub) {
      if (sub.HasTag("SUBC") && s.ReadVersion(&sub)) s.ReadU16(out.sub);
    });
    out.itemSize = item.size;
    out.sawItem = true;
  });
  return s.IsFailed() ? kErrChunkRead : 0;
}

Bytes BuildInMemory(uint32_t padding, uint32_t body) {
  CMemChunkStream mem;
  mem.OpenWrite();
  WriteSample(mem, padding, body);
  EXPECT_EQ(mem.GetErrorCode(), 0u);
  return mem.GetData();
}

class ChunkFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const char* name) const { return (m_folder / name).string(); }

  Bytes WriteThroughFile(uint32_t padding, uint32_t body) {
    CFileChunkStream file;
    EXPECT_EQ(file.OpenWrite(PathOf("sample.bin")), 0u);
    WriteSample(file, padding, body);
    EXPECT_EQ(file.CloseWrite(), 0u);
    return ReadBytes(m_folder / "sample.bin");
  }

  TempFolder m_folder;
};

// Every placement of the ITEM chunk around the 256-byte boundary, with bodies that end inside the
// window and far past it: the file stream's patched sizes equal those built in memory, byte for
// byte, and read back as the written lengths.
TEST_F(ChunkFileTest, FileBytesEqualMemoryBytesAcrossTheWindowBoundary) {
  for (uint32_t padding = 215; padding <= 245; ++padding) {
    for (uint32_t body : {0u, 20u, 300u}) {
      SCOPED_TRACE("padding " + std::to_string(padding) + ", body " + std::to_string(body));
      const Bytes memory = BuildInMemory(padding, body);
      ASSERT_EQ(WriteThroughFile(padding, body), memory);

      CFileChunkStream reader;
      uint32_t length = 0;
      ASSERT_EQ(reader.OpenRead(PathOf("sample.bin"), &length), 0u);
      Sample sample;
      ASSERT_EQ(ReadSample(reader, body, sample), 0u);
      EXPECT_EQ(sample.rootSize, length);
      // ITEM: header 8, version 2, id 4, text 9, body, SUBC 12.
      EXPECT_EQ(sample.itemSize, 8 + 2 + 4 + sizeof kItemText + body + 12);
      EXPECT_EQ(sample.id, kItemId);
      EXPECT_EQ(sample.text, kItemText);
      EXPECT_EQ(sample.sub, 0x5150);
      for (uint32_t i = 0; i < body; ++i) ASSERT_EQ(sample.body[i], static_cast<uint8_t>(i * 7));
      reader.Close();
    }
  }
}

TEST(ChunkMemoryTest, EmptyChunkIsEightBytesAndVersionOnlyChunkTen) {
  CMemChunkStream s;
  s.OpenWrite();
  s.BeginChunk("NULL", 0);
  s.EndChunk(0);
  s.BeginChunk("VERS", 0);
  s.WriteU16(1);
  s.EndChunk(8);
  const Bytes expected = {'N', 'U', 'L', 'L', 8, 0, 0, 0, 'V', 'E', 'R', 'S', 10, 0, 0, 0, 1, 0};
  EXPECT_EQ(s.GetData(), expected);
}

TEST(ChunkMemoryTest, FieldsAreLittleEndian) {
  CMemChunkStream s;
  s.OpenWrite();
  s.WriteU16(0x1234);
  s.WriteI16(-2);
  s.WriteU32(0x89ABCDEF);
  s.WriteI32(-1);
  s.WriteF32(1.0f);
  s.WriteVect3(CVect3(1.0f, -2.0f, 0.5f));
  s.WriteVect4(CVect4(0.0f, 0.0f, 0.0f, 2.0f));
  const Bytes& b = s.GetData();
  ASSERT_EQ(b.size(), 2u + 2 + 4 + 4 + 4 + 12 + 16);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 16),
            (Bytes{0x34, 0x12, 0xFE, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F}));

  CMemChunkStream r;
  ASSERT_EQ(r.OpenRead(b), 0u);
  uint16_t u16 = 0;
  int16_t i16 = 0;
  uint32_t u32 = 0;
  int32_t i32 = 0;
  float f = 0;
  CVect3 v3;
  CVect4 v4;
  r.ReadU16(u16);
  r.ReadI16(i16);
  r.ReadU32(u32);
  r.ReadI32(i32);
  r.ReadF32(f);
  r.ReadVect3(&v3);
  EXPECT_TRUE(r.ReadVect4(&v4));
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(i16, -2);
  EXPECT_EQ(u32, 0x89ABCDEFu);
  EXPECT_EQ(i32, -1);
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(v3.x, 1.0f);
  EXPECT_EQ(v3.y, -2.0f);
  EXPECT_EQ(v3.z, 0.5f);
  EXPECT_EQ(v4.w, 2.0f);
}

TEST(ChunkMemoryTest, ShortReadCopiesWhatIsLeftThenStaysFailedUntilReopened) {
  CMemChunkStream s;
  ASSERT_EQ(s.OpenRead(Bytes{1, 2, 3, 4}), 0u);
  uint8_t buf[10] = {};
  EXPECT_EQ(s.Read(buf, 10), 4u);
  EXPECT_EQ(buf[3], 4);
  EXPECT_TRUE(s.IsFailed());
  EXPECT_EQ(s.GetErrorCode(), kErrPastEnd);
  EXPECT_EQ(s.Read(buf, 1), 0u);
  EXPECT_FALSE(s.WriteU8(1));

  ASSERT_EQ(s.OpenRead(Bytes{9}), 0u);
  EXPECT_FALSE(s.IsFailed());
  EXPECT_EQ(s.GetErrorCode(), 0u);
  EXPECT_EQ(s.Read(buf, 1), 1u);
  EXPECT_EQ(buf[0], 9);
}

TEST(ChunkMemoryTest, TextOfSeventyNineCharactersRoundTrips) {
  const std::string text(kMaxTextLength, 'x');
  CMemChunkStream s;
  s.OpenWrite();
  ASSERT_TRUE(s.WriteString(text));
  ASSERT_TRUE(s.WriteString(""));
  CMemChunkStream r;
  r.OpenRead(s.GetData());
  char buf[kMaxTextBytes];
  std::string empty = "not empty";
  ASSERT_TRUE(r.ReadString(buf));
  ASSERT_TRUE(r.ReadString(empty));
  EXPECT_EQ(std::string(buf), text);
  EXPECT_EQ(empty, "");
}

TEST(ChunkMemoryTest, OverlongTextIsRefusedOnWritingAndOnReading) {
  CMemChunkStream w;
  w.OpenWrite();
  EXPECT_FALSE(w.WriteString(std::string(kMaxTextBytes, 'y')));
  EXPECT_EQ(w.GetErrorCode(), kErrChunkWrite);
  EXPECT_TRUE(w.GetData().empty());

  // 80 bytes and no NUL: the reader stops within its buffer and the stream fails.
  CMemChunkStream r;
  r.OpenRead(Bytes(200, 'z'));
  char buf[kMaxTextBytes];
  EXPECT_FALSE(r.ReadString(buf));
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(r.GetErrorCode(), kErrChunkRead);

  // A text cut by the end of the data.
  CMemChunkStream cut;
  cut.OpenRead(Bytes{'a', 'b'});
  std::string text = "old";
  EXPECT_FALSE(cut.ReadString(text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(cut.GetErrorCode(), kErrPastEnd);
}

// Hostile size words: each case gives its code at once and the walk ends.
TEST(ChunkMemoryTest, HostileChunkSizesFailWithoutLooping) {
  struct Case {
    const char* what;
    uint32_t size;
    uint32_t expected;
  };
  const Case cases[] = {
      {"size 0", 0, kErrChunkRead},
      {"size 4", 4, kErrChunkRead},
      {"size 7", 7, kErrChunkRead},
      {"end wraps past 4 GiB", 0xFFFFFFFC, kErrPastEnd},
      {"end past the data", 1000, kErrPastEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A root of 30 bytes holding one child at position 10 with the hostile size.
    Bytes bytes = {'R', 'O', 'O', 'T', 30, 0, 0, 0, 1, 0, 'K', 'I', 'D', 'S', 0, 0, 0, 0, 1, 0};
    bytes.resize(30, 0);
    PutU32(bytes, 14, c.size);
    CMemChunkStream s;
    s.OpenRead(bytes);
    ChunkHeader root;
    ASSERT_TRUE(s.ReadChunkHeader(&root));
    ASSERT_TRUE(s.ReadVersion(&root));
    int visits = 0;
    EXPECT_FALSE(s.ReadNestedChunks(root, [&](ChunkHeader&) { ++visits; }));
    EXPECT_EQ(visits, 0);
    EXPECT_EQ(s.GetErrorCode(), c.expected);
  }
}

TEST(ChunkMemoryTest, ChildEndingBeyondItsParentIsSkippedUnreadAndEndsTheWalk) {
  // ROOT of 30 bytes: child A (12 bytes, inside), child B claiming 20 bytes (to 42, past the
  // parent but within the data), then data up to 50.
  Bytes bytes(50, 0);
  const Bytes head = {'R', 'O', 'O', 'T', 30, 0, 0, 0,   1,   0,   'A', 'A', 'A', 'A', 12,
                      0,   0,   0,   1,   0,  7, 7, 'B', 'B', 'B', 'B', 20,  0,   0,   0};
  std::copy(head.begin(), head.end(), bytes.begin());
  CMemChunkStream s;
  s.OpenRead(bytes);
  ChunkHeader root;
  s.ReadChunkHeader(&root);
  s.ReadVersion(&root);
  std::vector<std::string> seen;
  EXPECT_TRUE(s.ReadNestedChunks(root, [&](ChunkHeader& c) { seen.emplace_back(c.tag, 4); }));
  EXPECT_EQ(seen, std::vector<std::string>{"AAAA"});
  EXPECT_EQ(s.GetPosition(), 42u);
}

TEST(ChunkMemoryTest, EmptyChildListReadsNothingBeyondTheParent) {
  CMemChunkStream w;
  w.OpenWrite();
  w.BeginChunk("ROOT", 0);
  w.WriteU16(1);
  w.EndChunk(0);
  CMemChunkStream s;
  s.OpenRead(w.GetData());
  ChunkHeader root;
  s.ReadChunkHeader(&root);
  s.ReadVersion(&root);
  EXPECT_TRUE(s.ReadNestedChunks(root, [](ChunkHeader&) { FAIL(); }));
  EXPECT_EQ(s.GetErrorCode(), 0u);
}

TEST_F(ChunkFileTest, UnknownTagIsSkippedAndTheNextKnownChunkRead) {
  // Rename PADD, which comes before ITEM: still unknown to the reader, so it is skipped.
  Bytes bytes = BuildInMemory(40, 5);
  bytes[10] = 'Q';
  WriteBytes(m_folder / "sample.bin", bytes);
  CFileChunkStream reader;
  ASSERT_EQ(reader.OpenRead(PathOf("sample.bin"), nullptr), 0u);
  Sample sample;
  EXPECT_EQ(ReadSample(reader, 5, sample), 0u);
  EXPECT_TRUE(sample.sawItem);
  EXPECT_EQ(sample.id, kItemId);
}

TEST_F(ChunkFileTest, FlippedRootTagGivesWrongTag) {
  Bytes bytes = BuildInMemory(10, 5);
  bytes[1] ^= 0x20;
  WriteBytes(m_folder / "sample.bin", bytes);
  CFileChunkStream reader;
  ASSERT_EQ(reader.OpenRead(PathOf("sample.bin"), nullptr), 0u);
  Sample sample;
  EXPECT_EQ(ReadSample(reader, 5, sample), kErrWrongTag);
}

// Every truncation of a valid file gives an error code, never a crash or a read past the data.
TEST_F(ChunkFileTest, EveryTruncationGivesAnError) {
  const Bytes whole = BuildInMemory(240, 30);
  for (size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    WriteBytes(m_folder / "cut.bin", Bytes(whole.begin(), whole.begin() + length));
    CFileChunkStream reader;
    const uint32_t opened = reader.OpenRead(PathOf("cut.bin"), nullptr);
    if (length == 0) {
      EXPECT_EQ(opened, kErrPastEnd);
      continue;
    }
    ASSERT_EQ(opened, 0u);
    Sample sample;
    EXPECT_NE(ReadSample(reader, 30, sample), 0u);
    EXPECT_TRUE(reader.IsFailed());
  }
}

TEST_F(ChunkFileTest, LastChildEndingAtTheEndOfTheFileIsSkippedWithoutError) {
  const Bytes bytes = BuildInMemory(3, 0);
  WriteBytes(m_folder / "sample.bin", bytes);
  CFileChunkStream reader;
  uint32_t length = 0;
  ASSERT_EQ(reader.OpenRead(PathOf("sample.bin"), &length), 0u);
  ChunkHeader root;
  reader.ReadChunkHeader(&root);
  reader.ReadVersion(&root);
  int children = 0;
  EXPECT_TRUE(reader.ReadNestedChunks(root, [&](ChunkHeader&) { ++children; }));
  EXPECT_EQ(children, 3);
  EXPECT_EQ(reader.GetPosition(), length);
  EXPECT_EQ(reader.GetErrorCode(), 0u);
}

TEST_F(ChunkFileTest, OpenFailuresLeaveTheStreamFailed) {
  CFileChunkStream s;
  EXPECT_EQ(s.OpenRead(PathOf("missing.bin"), nullptr), kErrOpenFailed);
  EXPECT_TRUE(s.IsFailed());
  uint8_t byte = 0;
  EXPECT_EQ(s.Read(&byte, 1), 0u);

  std::filesystem::create_directory(m_folder / "folder.bin");
  EXPECT_EQ(s.OpenRead(PathOf("folder.bin"), nullptr), kErrOpenFailed);

  WriteBytes(m_folder / "empty.bin", {});
  EXPECT_EQ(s.OpenRead(PathOf("empty.bin"), nullptr), kErrPastEnd);
  EXPECT_TRUE(s.IsFailed());

  EXPECT_EQ(s.OpenWrite(PathOf("no-such-folder/x.bin")), kErrOpenFailed);
  EXPECT_TRUE(s.IsFailed());
}

// A pipe where a file is expected must not hold the game waiting for its other end, for reading
// (loads) or writing (saves).
TEST_F(ChunkFileTest, APipeIsRefusedWithoutWaitingForItsOtherEnd) {
  const std::filesystem::path fifo = m_folder / "pipe.bin";
  ASSERT_TRUE(test_support::MakeFifo(fifo));
  struct Case {
    const char* what;
    uint32_t (*open)(CFileChunkStream&, const std::string&);
  };
  const Case cases[] = {
      {"read", [](CFileChunkStream& s, const std::string& path) { return s.OpenRead(path, nullptr); }},
      {"write", [](CFileChunkStream& s, const std::string& path) { return s.OpenWrite(path); }},
  };
  for (const Case& c : cases) {
    CFileChunkStream s;
    uint32_t result = 0;
    const auto open = [&] { result = c.open(s, PathOf("pipe.bin")); };
    EXPECT_TRUE(test_support::ReturnsWithoutTheOtherEnd(fifo, open)) << c.what << " waited";
    EXPECT_EQ(result, kErrOpenFailed) << c.what;
    EXPECT_TRUE(s.IsFailed()) << c.what;
  }
}

TEST_F(ChunkFileTest, PathsAreMatchedWithoutRegardToCase) {
  std::filesystem::create_directories(m_folder / "Data" / "Sound");
  WriteBytes(m_folder / "Data" / "Sound" / "Wind.BIN", {5, 6, 7});
  CFileChunkStream s;
  uint32_t length = 0;
  ASSERT_EQ(s.OpenRead((m_folder / "data\\SOUND\\wind.bin").string(), &length), 0u);
  EXPECT_EQ(length, 3u);
  s.Close();
  // Writing reuses the existing name instead of making a second file.
  ASSERT_EQ(s.OpenWrite((m_folder / "DATA/sound/WIND.bin").string()), 0u);
  s.WriteU8(1);
  EXPECT_EQ(s.CloseWrite(), 0u);
  EXPECT_EQ(ReadBytes(m_folder / "Data" / "Sound" / "Wind.BIN"), Bytes{1});
  EXPECT_EQ(platform::fs::ListFolder(m_folder / "Data" / "Sound").size(), 1u);
}

// Moving to a chunk end outside the window refills it, backwards as well as forwards.
TEST_F(ChunkFileTest, EndReadChunkRefillsTheWindowInBothDirections) {
  Bytes bytes(1000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
  WriteBytes(m_folder / "data.bin", bytes);
  CFileChunkStream s;
  ASSERT_EQ(s.OpenRead(PathOf("data.bin"), nullptr), 0u);
  for (uint32_t to : {700u, 10u, 255u, 256u, 999u, 300u, 0u}) {
    ChunkHeader h;
    h.end = to;
    ASSERT_TRUE(s.EndReadChunk(&h));
    uint8_t b = 0;
    ASSERT_EQ(s.Read(&b, 1), 1u) << to;
    EXPECT_EQ(b, bytes[to]) << to;
  }
  ChunkHeader atEnd;
  atEnd.end = 1000;
  EXPECT_TRUE(s.EndReadChunk(&atEnd));
  ChunkHeader past;
  past.end = 1001;
  EXPECT_FALSE(s.EndReadChunk(&past));
  EXPECT_EQ(s.GetErrorCode(), kErrPastEnd);
}

TEST_F(ChunkFileTest, ReadsSpanningManyWindowsMatchTheFile) {
  Bytes bytes(2000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 31) >> 3);
  WriteBytes(m_folder / "data.bin", bytes);
  CFileChunkStream s;
  ASSERT_EQ(s.OpenRead(PathOf("data.bin"), nullptr), 0u);
  Bytes got(2000);
  EXPECT_EQ(s.Read(got.data(), 3), 3u);
  EXPECT_EQ(s.Read(got.data() + 3, 1500), 1500u);
  EXPECT_EQ(s.Read(got.data() + 1503, 497), 497u);
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(s.GetErrorCode(), 0u);
}

}  // namespace
