// Tests of the catalogue file, the process-wide main and runtime catalogues and new object ids.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/io/CMemChunkStream.h"
#include "framework/io/CPakCatalog.h"
#include "framework/io/Catalogs.h"
#include "framework/io/StreamResultCodes.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace framework;
using test_support::TempFolder;
using Bytes = std::vector<uint8_t>;

// An ELEM chunk of the main catalogue: version 1, id, name, 0, 0.
Bytes MainElement(uint32_t id, const std::string& name) {
  CMemChunkStream s;
  s.OpenWrite();
  s.BeginChunk("ELEM", 0);
  s.WriteU16(1);
  s.WriteU32(id);
  s.WriteString(name);
  s.WriteU32(0);
  s.WriteU32(0);
  s.EndChunk(0);
  // The bytes include the chunk's own tag and size, so CatalogFile can put them into a file as
  // they are.
  return s.GetData();
}

// A catalogue file with the given root tag and count around the given entry chunks.
Bytes CatalogFile(const char* tag, uint32_t count, const std::vector<Bytes>& elements) {
  CMemChunkStream s;
  s.OpenWrite();
  s.BeginChunk(tag, 0);
  s.WriteU16(1);
  // The count is whatever the caller passes and is not checked against elements, which lets a test
  // write a count that disagrees with the entries.
  s.WriteU32(count);
  for (const Bytes& e : elements) s.Write(e.data(), static_cast<uint32_t>(e.size()));
  s.EndChunk(0);
  return s.GetData();
}

uint32_t ReadInto(CMainCatalog& catalog, const Bytes& bytes) {
  CMemChunkStream s;
  s.OpenRead(bytes);
  return catalog.ReadCatalog(s);
}

// Keys come out in the catalogue's own iteration order, unsorted here, so comparing them also
// checks that order.
std::vector<uint32_t> Keys(const CMainCatalog& catalog) {
  std::vector<uint32_t> keys;
  for (const auto& [key, entry] : catalog.GetEntries()) keys.push_back(key);
  return keys;
}

TEST(CCatalogTest, MainCatalogFileLayout) {
  CMainCatalog catalog;
  catalog.Set(0x1a, CatalogEntry{"b_0x0001a", 0, 0});
  CMemChunkStream s;
  s.OpenWrite();
  // Chunk sizes include the 8 bytes of tag and size. The entry is 8 + 2 (version) + 4 (id) + 10
  // (title with its NUL) + 8 (two values) = 32, and the root is 8 + 2 + 4 (count) + 32 = 46.
  ASSERT_EQ(catalog.WriteCatalog(s), 0u);
  // clang-format off
  const Bytes expected = {
      'C', 'A', 'T', ' ', 46, 0, 0, 0, 1, 0,  1, 0, 0, 0,              // root, version, count
      'E', 'L', 'E', 'M', 32, 0, 0, 0, 1, 0,  0x1a, 0, 0, 0,           // entry, version, id
      'b', '_', '0', 'x', '0', '0', '0', '1', 'a', 0,                   // file title
      0, 0, 0, 0,  0, 0, 0, 0};                                         // the two values
  // clang-format on
  EXPECT_EQ(s.GetData(), expected);
}

TEST(CCatalogTest, EntriesAreWrittenAndReadInAscendingKeyOrder) {
  CMainCatalog written;
  // The ids are set out of order, so ascending order in the file must come from the catalogue and
  // not from the calls.
  for (uint32_t id : {0x30u, 0x10u, 0x20u}) written.Set(id, CatalogEntry{"o" + std::to_string(id), 0, 0});
  CMemChunkStream s;
  s.OpenWrite();
  // The entry at 14 has 8 bytes of tag and size and 2 of version, which puts the low byte of its
  // id at 14 + 10 = 24.
  written.WriteCatalog(s);
  // The first ELEM chunk (at 14) holds the lowest id.
  EXPECT_EQ(s.GetData()[24], 0x10);

  CMainCatalog read;
  ASSERT_EQ(ReadInto(read, s.GetData()), 0u);
  EXPECT_EQ(Keys(read), (std::vector<uint32_t>{0x10, 0x20, 0x30}));
  EXPECT_EQ(read.GetEntries(), written.GetEntries());
}

TEST(CCatalogTest, TextKeysRoundTripAndOrderByteWise) {
  CPakCatalog written;
  written.Set("ATOM\\SHIP\\B.QLA", CatalogEntry{"b.qla", 3, 0});
  written.Set("ATOM\\SHIP", CatalogEntry{"x", 1, 3});
  written.Set("ATOM\\Ship\\a.qla", CatalogEntry{"a.qla", 9, 4});
  CMemChunkStream s;
  s.OpenWrite();
  written.WriteCatalog(s);
  CPakCatalog read;
  CMemChunkStream r;
  r.OpenRead(s.GetData());
  ASSERT_EQ(read.ReadCatalog(r), 0u);
  std::vector<std::string> keys;
  for (const auto& [key, entry] : read.GetEntries()) keys.push_back(key);
  // A key sorts before a longer one that starts with it, and upper case 'H' sorts before lower
  // case 'h'. Keys are therefore neither folded nor compared without regard to case.
  EXPECT_EQ(keys, (std::vector<std::string>{"ATOM\\SHIP", "ATOM\\SHIP\\B.QLA", "ATOM\\Ship\\a.qla"}));
  EXPECT_EQ(read.GetEntries(), written.GetEntries());
}

TEST(CCatalogTest, LaterEntryWithTheSameKeyWins) {
  CMainCatalog catalog;
  ASSERT_EQ(ReadInto(catalog, CatalogFile("CAT ", 2, {MainElement(5, "first"), MainElement(5, "second")})), 0u);
  ASSERT_NE(catalog.Find(5), nullptr);
  EXPECT_EQ(catalog.Find(5)->name, "second");
}

TEST(CCatalogTest, CountZeroReadsAsEmpty) {
  CMainCatalog catalog;
  // The entry is present but the count says none, so the reader must go by the count.
  EXPECT_EQ(ReadInto(catalog, CatalogFile("CAT ", 0, {MainElement(5, "x")})), 0u);
  EXPECT_TRUE(catalog.GetEntries().empty());
}

TEST(CCatalogTest, OtherChunksAmongTheEntriesAreSkipped) {
  Bytes other = MainElement(6, "other");
  // This turns the tag ELEM into XLEM and leaves the size valid, so the reader can still step over
  // the chunk. The count of 3 given below includes it.
  other[0] = 'X';
  CMainCatalog catalog;
  EXPECT_EQ(ReadInto(catalog, CatalogFile("CAT ", 3, {MainElement(5, "a"), other, MainElement(7, "b")})), 0u);
  EXPECT_EQ(Keys(catalog), (std::vector<uint32_t>{5, 7}));
}

TEST(CCatalogTest, WrongRootTagFailsAndKeepsWhatWasHeld) {
  CMainCatalog catalog;
  catalog.Set(1, CatalogEntry{"kept", 0, 0});
  CMemChunkStream s;
  s.OpenRead(CatalogFile("USER", 1, {MainElement(5, "x")}));
  EXPECT_EQ(catalog.ReadCatalog(s), kErrCatalogTag);
  EXPECT_TRUE(s.IsFailed());
  // The entry held before survives, so the root tag has to be checked before the old entries are
  // cleared.
  EXPECT_EQ(Keys(catalog), std::vector<uint32_t>{1});
}

// Every truncation, and every single flipped byte, of a valid catalogue reads without a crash;
// truncations always give an error.
TEST(CCatalogTest, DamagedCatalogueFilesAreRejectedSafely) {
  const Bytes whole = CatalogFile("CAT ", 3, {MainElement(1, "one"), MainElement(2, "two"), MainElement(3, "three")});
  for (size_t length = 0; length < whole.size(); ++length) {
    CMainCatalog catalog;
    EXPECT_NE(ReadInto(catalog, Bytes(whole.begin(), whole.begin() + length)), 0u) << length;
  }
  for (size_t at = 0; at < whole.size(); ++at) {
    Bytes damaged = whole;
    damaged[at] ^= 0xFF;
    CMainCatalog catalog;
    // The result is not checked, because a changed byte inside a name, for example, can still
    // leave a readable catalogue.
    ReadInto(catalog, damaged);
    // The file has room for three entries only, so even a count damaged into a huge number must
    // not yield more.
    EXPECT_LE(catalog.GetEntries().size(), 3u) << at;
  }
}

TEST(CCatalogTest, TextKeyWithoutItsNulFailsTheRead) {
  CMemChunkStream element;
  element.OpenWrite();
  element.BeginChunk("ELEM", 0);
  element.WriteU16(1);
  const std::string longKey(100, 'K');
  // Write puts down the bare letters, whereas WriteString would add the NUL. The key then runs to
  // the end of its chunk, where the reader must stop with an error.
  element.Write(longKey.data(), static_cast<uint32_t>(longKey.size()));
  element.EndChunk(0);
  CMemChunkStream s;
  s.OpenRead(CatalogFile("PAK ", 1, {element.GetData()}));
  CPakCatalog catalog;
  EXPECT_EQ(catalog.ReadCatalog(s), kErrChunkRead);
  EXPECT_TRUE(catalog.GetEntries().empty());
}

TEST(CCatalogTest, FormatEntryName) {
  EXPECT_EQ(CMainCatalog().FormatEntryName(0x1a), "0x1a");
  EXPECT_EQ(CPakCatalog().FormatEntryName("A\\B.C"), "");
}

// The process-wide catalogues, pointed at a temporary start folder with its base.
class CatalogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the folder is made. Neither catalogue file exists yet, so the first load in each test
    // fails to open.
    std::filesystem::create_directory(m_folder / "base");
    m_mainPath = (m_folder / "base" / "main.cat").string();
    m_runtimePath = (m_folder / "Runtime.cat").string();
  }

  TempFolder m_folder;
  std::string m_mainPath;
  std::string m_runtimePath;
};

TEST_F(CatalogsTest, MissingMainCatalogIsWrittenEmptyAndThenWorks) {
  // The catalogue is shared by the whole process. This entry must be gone after the load, which
  // shows that even a load that finds no file empties it.
  SetMainCatalogName(77, "stale_0x0004d");
  EXPECT_EQ(LoadMainCatalog(m_mainPath), kErrOpenFailed);
  EXPECT_TRUE(GetMainCatalog().GetEntries().empty());
  // SaveMainCatalog takes no path: it writes to the one given to the last load, although that load
  // failed. The empty file is 14 bytes, 8 of tag and size, 2 of version and 4 of count.
  ASSERT_EQ(SaveMainCatalog(), 0u);
  EXPECT_EQ(platform::fs::ReadWholeFile(m_mainPath), (Bytes{'C', 'A', 'T', ' ', 14, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
  ASSERT_EQ(LoadMainCatalog(m_mainPath), 0u);

  SetMainCatalogName(0x1a, "buoy_0x0001a");
  // The two names differ only in case and have different ids, so the lookups below pass only if
  // names are compared exactly.
  SetMainCatalogName(0x1b, "BUOY_0x0001a");
  ASSERT_EQ(SaveMainCatalog(), 0u);
  SetMainCatalogName(0x99, "unsaved");
  ASSERT_EQ(LoadMainCatalog(m_mainPath), 0u);
  std::string name;
  EXPECT_TRUE(GetMainCatalogName(0x1a, name));
  EXPECT_EQ(name, "buoy_0x0001a");
  EXPECT_FALSE(GetMainCatalogName(0x99, name));
  uint32_t id = 5;
  EXPECT_TRUE(FindMainCatalogId("BUOY_0x0001a", &id));
  EXPECT_EQ(id, 0x1bu);
  EXPECT_TRUE(FindMainCatalogId("buoy_0x0001a", &id));
  EXPECT_EQ(id, 0x1au);
  EXPECT_FALSE(FindMainCatalogId("buoy", &id));
  // A failed lookup also sets the id to 0, so the earlier 0x1a does not linger.
  EXPECT_EQ(id, 0u);
}

TEST_F(CatalogsTest, SavingReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  LoadMainCatalog(m_mainPath);
  for (uint32_t id = 1; id <= 50; ++id) SetMainCatalogName(id, "object_" + std::to_string(id));
  ASSERT_EQ(SaveMainCatalog(), 0u);
  LoadMainCatalog(m_mainPath);
  SetMainCatalogName(3, "renamed");
  // This second save goes over an existing file, the case in which a leftover or a partly replaced
  // file would show.
  ASSERT_EQ(SaveMainCatalog(), 0u);
  ASSERT_EQ(LoadMainCatalog(m_mainPath), 0u);
  EXPECT_EQ(GetMainCatalog().GetEntries().size(), 50u);
  EXPECT_EQ(GetMainCatalog().Find(3)->name, "renamed");
  const auto entries = platform::fs::ListFolder(m_folder / "base");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "main.cat");
}

TEST_F(CatalogsTest, SaveIntoAMissingFolderFails) {
  LoadMainCatalog((m_folder / "nowhere" / "main.cat").string());
  EXPECT_EQ(SaveMainCatalog(), kErrOpenFailed);
}

TEST_F(CatalogsTest, NewIdsComeFromTheRuntimeEntryAndPersist) {
  LoadMainCatalog(m_mainPath);
  EXPECT_EQ(LoadRuntimeCatalog(m_runtimePath), kErrOpenFailed);
  // The last value is the next id to hand out. Two draws give 140 and 141, the saved entry carries
  // on with 142, and the counter ends at 143, while the 100 is never changed.
  GetRuntimeCatalog().Set(kRuntimeCatalogKey, CatalogEntry{"Runtime", 100, 140});
  EXPECT_EQ(NewRuntimeId(), 140u);
  EXPECT_EQ(NewRuntimeId(), 141u);
  ASSERT_EQ(SaveRuntimeCatalog(), 0u);
  ASSERT_EQ(LoadRuntimeCatalog(m_runtimePath), 0u);
  EXPECT_EQ(NewRuntimeId(), 142u);
  const CatalogEntry* entry = GetRuntimeCatalog().Find(kRuntimeCatalogKey);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->first, 100u);
  EXPECT_EQ(entry->second, 143u);
}

// Without a "Runtime" entry, ids start after the highest id already in the name index, so a new
// run never hands out an id a saved object carries.
TEST_F(CatalogsTest, MissingRuntimeEntryStartsAfterTheIndexedIds) {
  LoadMainCatalog(m_mainPath);
  LoadRuntimeCatalog(m_runtimePath);
  EXPECT_EQ(NewRuntimeId(), 1u);
  EXPECT_EQ(NewRuntimeId(), 2u);

  SetMainCatalogName(0x40, "mark_0x00040");
  SetMainCatalogName(0x12, "mark_0x00012");
  // The runtime file was never saved, so this load drops the counter that stood at 3. The next
  // draw starts again from the index: the highest id is 0x40, which gives 0x41.
  LoadRuntimeCatalog(m_runtimePath);
  EXPECT_EQ(NewRuntimeId(), 0x41u);
  ASSERT_EQ(SaveRuntimeCatalog(), 0u);
  LoadRuntimeCatalog(m_runtimePath);
  EXPECT_EQ(NewRuntimeId(), 0x42u);
}

// Both catalogues come from files, so their ids and counter may hold anything: a drawn id is
// never 0 (the "no id" value) nor one the name index already gives a file.
struct IdDrawCase {
  const char* name;
  std::vector<uint32_t> indexed;
  bool withEntry;
  uint32_t counter;  // the entry's next id
  std::vector<uint32_t> drawn;
};

TEST_F(CatalogsTest, DrawnIdsSkipZeroAndIndexedIdsWhereverTheCounterStands) {
  // Counting past 0xFFFFFFFF wraps to 0, which is skipped, so the next id is 1, or 2 when 1 is
  // indexed. With 5, 6 and 8 indexed and the counter at 5, the first draw passes 5 and 6 to give
  // 7, and the second passes 8 to give 9.
  const IdDrawCase cases[] = {
      {"the index holds the highest id", {0xFFFFFFFF}, false, 0, {1, 2}},
      {"the index holds the highest id and 1", {1, 0xFFFFFFFF}, false, 0, {2, 3}},
      {"the counter stands at the highest id", {}, true, 0xFFFFFFFF, {0xFFFFFFFF, 1, 2}},
      {"the counter stands at 0", {}, true, 0, {1, 2}},
      {"the counter stands on indexed ids", {5, 6, 8}, true, 5, {7, 9}},
  };
  for (const IdDrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Nothing is saved in this test, so both loads find no file and leave empty catalogues;
    // without them, a case would inherit the ids and counter of the one before.
    LoadMainCatalog(m_mainPath);
    LoadRuntimeCatalog(m_runtimePath);
    for (const uint32_t id : c.indexed) {
      SetMainCatalogName(id, "mark");
    }
    if (c.withEntry) {
      GetRuntimeCatalog().Set(kRuntimeCatalogKey, CatalogEntry{"Runtime", 1, c.counter});
    }
    std::vector<uint32_t> drawn;
    for (std::size_t i = 0; i < c.drawn.size(); ++i) {
      drawn.push_back(NewRuntimeId());
    }
    EXPECT_EQ(drawn, c.drawn);
  }
}

TEST(CatalogKeyTest, RuntimeCatalogKey) {
  char key[16] = {};
  // The length returned counts the NUL: seven letters and one more make 8.
  EXPECT_EQ(GetRuntimeCatalogKey(key), 8u);
  EXPECT_STREQ(key, "Runtime");
}

}  // namespace
