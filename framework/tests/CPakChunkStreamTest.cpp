// Tests of the data tree, the folder archives written by CPakWriter and the loose-file-first
// lookup of CPakChunkStream.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/io/CDataFolder.h"
#include "framework/io/CMemChunkStream.h"
#include "framework/io/CPakChunkStream.h"
#include "framework/io/CPakWriter.h"
#include "framework/io/Catalogs.h"
#include "framework/io/StreamResultCodes.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace framework;
using test_support::TempFolder;
namespace stdfs = std::filesystem;

void WriteText(const stdfs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A base folder laid out as Atom/Ship on disk (mixed case), the working folder during each test
// as it is in the game; the previous working folder comes back afterwards.
class PakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_base = m_folder / "base";
    stdfs::create_directories(m_base / "Atom" / "Ship");
    m_previous = stdfs::current_path();
    stdfs::current_path(m_base);
  }
  void TearDown() override {
    stdfs::current_path(m_previous);
    GetDataTreeRoot().Clear();
  }

  void Pack(const std::string& folder) {
    std::string error;
    ASSERT_TRUE(CPakWriter::PackFolder(m_base, folder, nullptr, &error)) << error;
  }
  // Reloads the main catalogue of the base, which rebuilds the data tree.
  void Reload() { LoadMainCatalog("main.cat"); }

  // The bytes `path` opens to, or the error code as text.
  std::string Contents(const std::string& path) {
    CPakChunkStream s;
    uint32_t length = 0;
    const uint32_t code = s.OpenRead(path, &length);
    if (code != 0) return "error " + std::to_string(code);
    std::string text(length, '\0');
    EXPECT_EQ(s.Read(text.data(), length), length);
    s.Close();
    return text;
  }

  TempFolder m_folder;
  stdfs::path m_base;
  stdfs::path m_previous;
};

// The same path as a loose file, in the folder's own archive and in the base archive: the loose
// file wins, then the deepest archive, then the base's, whatever the case of the path.
TEST_F(PakTest, LookupOrderIsLooseThenFolderArchiveThenBaseArchive) {
  const stdfs::path loose = m_base / "Atom" / "Ship" / "Boat.qla";
  WriteText(loose, "from ship archive");
  Pack("atom/ship");
  WriteText(loose, "from base archive");
  Pack("");
  WriteText(loose, "loose");
  ASSERT_TRUE(stdfs::exists(m_base / "Atom" / "Ship" / "SHIP.CAT"));
  ASSERT_TRUE(stdfs::exists(m_base / "BASE.PAK"));
  Reload();

  for (const char* path : {"atom/ship/boat.qla", "ATOM\\SHIP\\BOAT.QLA", "Atom/Ship/bOaT.QlA"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Contents(path), "loose");
    stdfs::rename(loose, m_base / "aside");
    EXPECT_EQ(Contents(path), "from ship archive");
    stdfs::rename(m_base / "Atom" / "Ship" / "SHIP.CAT", m_base / "aside.cat");
    Reload();
    EXPECT_EQ(Contents(path), "from base archive");
    stdfs::rename(m_base / "aside.cat", m_base / "Atom" / "Ship" / "SHIP.CAT");
    stdfs::rename(m_base / "aside", loose);
    Reload();
  }
}

TEST_F(PakTest, DataTreeMirrorsTheBaseInUpperCase) {
  stdfs::create_directories(m_base / "data" / "texture");
  stdfs::create_directories(m_base / ".svn" / "tmp");
  stdfs::create_directory_symlink("..", m_base / "Atom" / "loop");
  WriteText(m_base / "Atom" / "Ship" / "x.qla", "x");
  Pack("atom/ship");
  Reload();

  const CDataFolder& root = GetDataTreeRoot();
  EXPECT_EQ(root.GetName(), "BASE");
  EXPECT_EQ(root.GetPath(), "");
  EXPECT_EQ(root.GetArchive(), nullptr);
  ASSERT_EQ(root.GetChildren().size(), 2u);
  const CDataFolder& atom = *root.GetChildren()[0];
  EXPECT_EQ(atom.GetName(), "ATOM");
  ASSERT_EQ(atom.GetChildren().size(), 1u);
  const CDataFolder& ship = *atom.GetChildren()[0];
  EXPECT_EQ(ship.GetName(), "SHIP");
  EXPECT_EQ(ship.GetPath(), "ATOM\\SHIP");
  ASSERT_NE(ship.GetArchive(), nullptr);
  EXPECT_NE(ship.GetArchive()->Find("ATOM\\SHIP\\X.QLA"), nullptr);
  EXPECT_EQ(root.GetChildren()[1]->GetPath(), "DATA");
  EXPECT_EQ(root.GetChildren()[1]->GetChildren()[0]->GetPath(), "DATA\\TEXTURE");
}

TEST_F(PakTest, UnreadableCatalogueLeavesTheFolderWithoutArchive) {
  WriteText(m_base / "Atom" / "Ship" / "x.qla", "x");
  Pack("atom/ship");
  stdfs::remove(m_base / "Atom" / "Ship" / "x.qla");
  Reload();
  EXPECT_EQ(Contents("atom/ship/x.qla"), "x");
  std::fstream cat(m_base / "Atom" / "Ship" / "SHIP.CAT", std::ios::in | std::ios::out | std::ios::binary);
  cat.put('X');
  cat.close();
  Reload();
  EXPECT_EQ(Contents("atom/ship/x.qla"), "error " + std::to_string(kErrOpenFailed));
}

// A base opened again after another one is listed again only where it changed; every change to
// its folders or archive catalogues, deep in it or at its top, shows at the next opening.
TEST_F(PakTest, ABaseOpenedAgainShowsWhatChangedInIt) {
  const stdfs::path ship = m_base / "Atom" / "Ship";
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* path;
    std::string contents;
  };
  const std::string missing = "error " + std::to_string(kErrOpenFailed);
  const Case cases[] = {
      {"nothing", [] {}, "atom/ship/x.qla", "x"},
      {"a catalogue overwritten in place",
       [&] {
         std::fstream cat(ship / "SHIP.CAT", std::ios::in | std::ios::out | std::ios::binary);
         cat.put('X');
       },
       "atom/ship/x.qla", missing},
      {"a catalogue taken out of a folder deep in the base",
       [&] { stdfs::rename(ship / "SHIP.CAT", m_base / "aside.cat"); }, "atom/ship/x.qla", missing},
      {"a folder with its archive removed", [&] { stdfs::remove_all(ship); }, "atom/ship/x.qla", missing},
      {"a folder with an archive made",
       [&] {
         stdfs::create_directories(m_base / "Data");
         WriteText(m_base / "Data" / "y.qla", "y");
         Pack("data");
         stdfs::remove(m_base / "Data" / "y.qla");
       },
       "data/y.qla", "y"},
  };
  const stdfs::path other = m_folder / "other";
  stdfs::create_directories(other);
  const auto anHourAgo = stdfs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stdfs::remove_all(m_base / "Data");
    stdfs::remove(m_base / "aside.cat");
    stdfs::create_directories(ship);
    WriteText(ship / "x.qla", "x");
    Pack("atom/ship");
    stdfs::remove(ship / "x.qla");
    // As an installed game's files are: old enough for their times to tell a later change.
    for (const stdfs::directory_entry& entry : stdfs::recursive_directory_iterator(m_base)) {
      stdfs::last_write_time(entry.path(), anHourAgo);
    }
    stdfs::last_write_time(m_base, anHourAgo);
    Reload();
    ASSERT_EQ(Contents("atom/ship/x.qla"), "x");
    LoadMainCatalog((other / "main.cat").string());
    c.change();
    Reload();
    EXPECT_EQ(Contents(c.path), c.contents);
  }
}

// An archived file reads as a file of its own: its chunks parse, and the stream ends at the
// entry's end, not in the next file of the archive.
TEST_F(PakTest, ArchivedChunkFileReadsWithinItsEntry) {
  WriteText(m_base / "Atom" / "Ship" / "a.bin", std::string(300, 'a'));
  CMemChunkStream chunk;
  chunk.OpenWrite();
  chunk.BeginChunk("GDBM", 0);
  chunk.WriteU16(1);
  chunk.WriteString("buoy");
  chunk.EndChunk(0);
  const std::vector<uint8_t>& bytes = chunk.GetData();
  WriteText(m_base / "Atom" / "Ship" / "b.qrn", std::string(bytes.begin(), bytes.end()));
  WriteText(m_base / "Atom" / "Ship" / "c.bin", std::string(50, 'c'));
  Pack("atom/ship");
  stdfs::remove(m_base / "Atom" / "Ship" / "b.qrn");
  Reload();

  CPakChunkStream s;
  uint32_t length = 0;
  ASSERT_EQ(s.OpenRead("atom/ship/b.qrn", &length), 0u);
  EXPECT_EQ(length, bytes.size());
  ChunkHeader root;
  ASSERT_TRUE(s.ReadChunkHeader(&root));
  ASSERT_TRUE(s.ReadVersion(&root));
  EXPECT_TRUE(root.HasTag("GDBM"));
  EXPECT_EQ(root.start, 300u);
  EXPECT_EQ(root.size, length);
  std::string name;
  ASSERT_TRUE(s.ReadString(name));
  EXPECT_EQ(name, "buoy");
  uint8_t next = 0;
  EXPECT_EQ(s.Read(&next, 1), 0u);
  EXPECT_EQ(s.GetErrorCode(), kErrPastEnd);
}

TEST_F(PakTest, FolderPathsAndMissingFiles) {
  WriteText(m_base / "Atom" / "Ship" / "x.qla", "x");
  Pack("");
  stdfs::remove(m_base / "Atom" / "Ship" / "x.qla");
  Reload();
  CPakChunkStream s;
  EXPECT_EQ(s.OpenRead("atom/ship", nullptr), kErrIsFolder);
  EXPECT_EQ(s.GetErrorCode(), kErrIsFolder);
  EXPECT_TRUE(s.Exists("atom/ship"));
  EXPECT_TRUE(s.Exists("atom/ship/x.qla"));
  // A path without an extension is answered as a folder, existing or not.
  EXPECT_TRUE(s.Exists("atom/harbour"));
  EXPECT_FALSE(s.Exists("atom/ship/y.qla"));
  EXPECT_EQ(s.OpenRead("atom/ship/y.qla", nullptr), kErrOpenFailed);
}

TEST_F(PakTest, WriterRefusesKeysThatCannotBeStored) {
  CPakWriter writer;
  std::string error;
  EXPECT_TRUE(writer.Add("A\\B.TXT", "b.txt", {1, 2}, &error));
  EXPECT_FALSE(writer.Add("A\\B.TXT", "B.TXT", {3}, &error));
  EXPECT_NE(error.find("A\\B.TXT"), std::string::npos);
  EXPECT_FALSE(writer.Add(std::string(80, 'K'), "k", {}, &error));
  EXPECT_EQ(writer.GetCount(), 1u);

  // Two names that differ only in case give one key: the folder cannot be packed.
  WriteText(m_base / "Atom" / "Ship" / "dup.txt", "1");
  WriteText(m_base / "Atom" / "Ship" / "DUP.TXT", "2");
  EXPECT_FALSE(CPakWriter::PackFolder(m_base, "atom/ship", nullptr, &error));
  EXPECT_FALSE(stdfs::exists(m_base / "Atom" / "Ship" / "SHIP.CAT"));
  EXPECT_FALSE(CPakWriter::PackFolder(m_base, "nowhere", nullptr, &error));
}

TEST_F(PakTest, PackingLeavesOutHiddenFilesAndArchivePairs) {
  WriteText(m_base / "Atom" / "Ship" / "x.qla", "x");
  WriteText(m_base / "top.txt", "t");
  stdfs::create_directory(m_base / ".git");
  WriteText(m_base / ".git" / "config", "c");
  Pack("atom/ship");
  size_t count = 0;
  std::string error;
  ASSERT_TRUE(CPakWriter::PackFolder(m_base, "", &count, &error)) << error;
  EXPECT_EQ(count, 2u);
  // Packing again leaves out the pair just written.
  ASSERT_TRUE(CPakWriter::PackFolder(m_base, "", &count, &error)) << error;
  EXPECT_EQ(count, 2u);
  Reload();
  const CPakCatalog* archive = GetDataTreeRoot().GetArchive();
  ASSERT_NE(archive, nullptr);
  std::vector<std::string> keys;
  for (const auto& [key, entry] : archive->GetEntries()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"ATOM\\SHIP\\X.QLA", "TOP.TXT"}));
  EXPECT_EQ(archive->Find("ATOM\\SHIP\\X.QLA")->name, "x.qla");
}

}  // namespace
