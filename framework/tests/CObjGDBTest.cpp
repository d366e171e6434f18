// Persistent objects: object file names, folders and bytes, the name index, loading by name and
// by id (also from a fresh process), corrupt and truncated files, saves that must not destroy
// the previous file, embedded objects and object references.
#include "framework/objects/CObjGDB.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "framework/io/CDataFolder.h"
#include "framework/io/CMainCatalog.h"
#include "framework/io/CMemChunkStream.h"
#include "framework/io/Catalogs.h"
#include "framework/io/StreamResultCodes.h"
#include "platform/fs/Fs.h"
#include "platform/os/Process.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace framework;
using test_support::TempFolder;
namespace stdfs = std::filesystem;

constexpr char kChildBaseVariable[] = "QUARNEL_OBJGDB_CHILD_BASE";
constexpr char kChildRanMarker[] = "child-ran";  // left in the base by a child that ran

using test_support::FileBytes;

void WriteBytes(const stdfs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An object of a class that keeps its files in a category folder, as the game's classes do.
class BuoyObject : public CObjGDB {
 public:
  std::uint32_t GetDirectory(std::string& out) override {
    out = "atom/bouee/";
    return 0;
  }
  std::uint32_t GetExtension(std::string& out) override {
    out = ".qla";
    return 0;
  }
};

// An object with a class level of its own, whose chunk fails to write once its base chunk is out.
class FailingObject : public CObjGDB {
 public:
  std::uint32_t WriteChunk() override {
    const std::uint32_t base = CObjGDB::WriteChunk();
    if (base != 0) {
      return kErrChunkWrite;
    }
    GetStream()->WriteU32(0xdeadbeef);
    return kErrChunkWrite;
  }
};

// A class level of its own after the base's: a "TSTC" chunk holding one u32.
class ChainedObject : public CObjGDB {
 public:
  std::uint32_t WriteChunk() override {
    if (CObjGDB::WriteChunk() != 0) {
      return kErrChunkWrite;
    }
    CChunkStream* s = GetStream();
    const uint32_t start = s->GetPosition();
    s->BeginChunk("TSTC", 0);
    s->WriteU16(1);
    s->WriteU32(value);
    s->EndChunk(start);
    return s->IsFailed() ? kErrChunkWrite : 0;
  }
  std::uint32_t ReadChunk() override {
    if (CObjGDB::ReadChunk() != 0) {
      return kErrChunkRead;
    }
    CChunkStream* s = GetStream();
    ChunkHeader h;
    s->ReadChunkHeader(&h);
    s->ReadVersion(&h);
    if (!s->IsFailed() && !h.HasTag("TSTC")) {
      return kErrWrongTag;
    }
    return s->ReadU32(value) ? 0 : kErrChunkRead;
  }

  uint32_t value = 0;
};

// The loads of the child process: the catalogues of the base named by the environment.
void OpenBase(const stdfs::path& base) {
  stdfs::current_path(base);
  LoadMainCatalog("main.cat");
  LoadRuntimeCatalog("Runtime.cat");
}

// A temporary base folder, the working folder during each test as the archive manager makes it,
// with its main and runtime catalogues loaded (both missing at first).
class CObjGDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = stdfs::current_path();
    OpenBase(Base());
  }
  void TearDown() override {
    stdfs::current_path(m_previous);
    GetMainCatalog().Clear();
    GetRuntimeCatalog().Clear();
    GetDataTreeRoot().Clear();
  }

  const stdfs::path& Base() const { return m_folder.Path(); }

  // The file title under id in the main.cat file on disk (not the one in memory).
  std::string TitleOnDisk(uint32_t id) const {
    CMainCatalog catalog((Base() / "main.cat").string());
    if (catalog.Load() != 0) {
      return "unreadable";
    }
    const CatalogEntry* entry = catalog.Find(id);
    return entry ? entry->name : "absent";
  }

  // Saves "buoy" with id 0x1a in the base folder; returns its file.
  stdfs::path SaveBuoy() {
    CObjGDB buoy;
    buoy.SetName("buoy");
    buoy.SetId(0x1a);
    EXPECT_EQ(buoy.Save(), 0u);
    return Base() / "buoy_0x0001a.qrn";
  }

  TempFolder m_folder;
  stdfs::path m_previous;
};

TEST_F(CObjGDBTest, SaveWritesTheNamedFileAndIndexesItsId) {
  const stdfs::path file = SaveBuoy();
  ASSERT_TRUE(stdfs::is_regular_file(file));
  EXPECT_EQ(TitleOnDisk(0x1a), "buoy_0x0001a");
  // Root "GDBM" version 1 holding "OBGD" version 1 and the name with its NUL.
  const std::vector<uint8_t> expected = {'G', 'D', 'B', 'M', 25, 0, 0, 0,   1,   0,   'O', 'B', 'G',
                                         'D', 15,  0,   0,   0,  1, 0, 'b', 'u', 'o', 'y', 0};
  EXPECT_EQ(FileBytes(file), expected);
  // Only the object file and main.cat: no temporary file is left behind.
  std::vector<std::string> names;
  for (const auto& entry : platform::fs::ListFolder(Base())) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"buoy_0x0001a.qrn", "main.cat"}));
}

TEST_F(CObjGDBTest, LoadByIdGivesTheObjectBackAndRegistersIt) {
  SaveBuoy();
  EXPECT_EQ(CObjGDB::FindById(0x1a), nullptr) << "the saved object left the registry when destroyed";
  CObjGDB loaded;
  EXPECT_EQ(loaded.LoadById(0x1a), 0u);
  EXPECT_EQ(loaded.GetName(), "buoy");
  EXPECT_EQ(loaded.GetId(), 0x1a);
  EXPECT_EQ(CObjGDB::FindById(0x1a), &loaded);
  EXPECT_EQ(loaded.GetStream(), nullptr);

  // A second copy of the same object gets a fresh id above every indexed one.
  CObjGDB copy;
  EXPECT_EQ(copy.LoadById(0x1a), 0u);
  EXPECT_EQ(copy.GetName(), "buoy");
  EXPECT_GT(copy.GetId(), 0x1a);
  EXPECT_EQ(CObjGDB::FindById(copy.GetId()), &copy);
}

TEST_F(CObjGDBTest, ARefusedTitleLeavesTheNameAsItWas) {
  for (const char* title : {"../buoy", "atom/buoy", "c:buoy", ".."}) {
    SCOPED_TRACE(title);
    GetMainCatalog().Set(0x2b, {title, 0, 0});
    CObjGDB loaded;
    loaded.SetName("mark");
    EXPECT_EQ(loaded.LoadById(0x2b), kErrOpenFailed);
    EXPECT_EQ(loaded.GetName(), "mark");
  }
}

TEST_F(CObjGDBTest, LoadByNameTakesTheIdFromTheIndex) {
  SaveBuoy();
  CObjGDB loaded;
  EXPECT_EQ(loaded.Load("buoy_0x0001a"), 0u);
  EXPECT_EQ(loaded.GetName(), "buoy");
  EXPECT_EQ(loaded.GetId(), 0x1a);
}

TEST_F(CObjGDBTest, ClassFilesLiveInTheCategoryFolderWhateverItsCase) {
  stdfs::create_directories(Base() / "Atom" / "Bouee");
  {
    BuoyObject buoy;
    buoy.SetName("buoy");
    buoy.SetId(0x1a);
    ASSERT_EQ(buoy.Save(), 0u);
  }
  EXPECT_TRUE(stdfs::is_regular_file(Base() / "Atom" / "Bouee" / "buoy_0x0001a.qla"));
  BuoyObject loaded;
  EXPECT_EQ(loaded.LoadById(0x1a), 0u);
  EXPECT_EQ(loaded.GetName(), "buoy");
}

TEST_F(CObjGDBTest, SaveIntoAMissingFolderFailsAndIndexesNothing) {
  BuoyObject buoy;
  buoy.SetName("buoy");
  buoy.SetId(0x1a);
  EXPECT_EQ(buoy.Save(), kErrOpenFailed);
  EXPECT_FALSE(stdfs::exists(Base() / "main.cat"));
  std::string title;
  EXPECT_FALSE(CObjGDB::LookupName(0x1a, title));
  EXPECT_EQ(CObjGDB::FindById(0x1a), nullptr);
}

TEST_F(CObjGDBTest, LoadedByIdInAFreshProcess) {
  SaveBuoy();
  const stdfs::path self = stdfs::read_symlink("/proc/self/exe");
  platform::os::LaunchRequest request;
  request.program = self.string();
  request.arguments = {"--gtest_filter=CObjGDBChildRun.*"};
  request.environment = {std::string(kChildBaseVariable) + "=" + Base().string()};
  std::string error;
  const auto pid = platform::os::LaunchProcess(request, &error);
  ASSERT_TRUE(pid.has_value()) << error;
  EXPECT_EQ(platform::os::WaitForProcess(*pid), 0);
  // A child whose filter matched nothing would exit 0 as well.
  EXPECT_TRUE(stdfs::exists(Base() / kChildRanMarker)) << "the child never ran its load";
}

// Run only as the child of LoadedByIdInAFreshProcess.
TEST(CObjGDBChildRun, LoadsTheBuoySavedByTheParent) {
  const char* base = std::getenv(kChildBaseVariable);
  if (base == nullptr) {
    GTEST_SKIP() << "runs as the child of CObjGDBTest.LoadedByIdInAFreshProcess";
  }
  OpenBase(base);
  CObjGDB loaded;
  EXPECT_EQ(loaded.LoadById(0x1a), 0u);
  EXPECT_EQ(loaded.GetName(), "buoy");
  EXPECT_EQ(loaded.GetId(), 0x1a);
  std::ofstream(stdfs::path(base) / kChildRanMarker);
}

TEST_F(CObjGDBTest, AFlippedChunkTagGivesWrongTag) {
  const stdfs::path file = SaveBuoy();
  std::vector<uint8_t> bytes = FileBytes(file);
  bytes[10] ^= 0x01;  // the 'O' of "OBGD"
  WriteBytes(file, bytes);
  CObjGDB loaded;
  EXPECT_EQ(loaded.LoadById(0x1a), kErrWrongTag);
  EXPECT_EQ(CObjGDB::FindById(0x1a), nullptr);
  EXPECT_EQ(loaded.GetStream(), nullptr);
}

TEST_F(CObjGDBTest, EveryTruncationGivesAnError) {
  const stdfs::path file = SaveBuoy();
  const std::vector<uint8_t> whole = FileBytes(file);
  for (size_t length = 0; length < whole.size(); ++length) {
    WriteBytes(file, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length)));
    CObjGDB loaded;
    EXPECT_NE(loaded.LoadById(0x1a), 0u) << "length " << length;
    EXPECT_EQ(CObjGDB::FindById(0x1a), nullptr) << "length " << length;
  }
}

TEST_F(CObjGDBTest, AFailedSaveKeepsThePreviousFileAndTheIndex) {
  const stdfs::path file = SaveBuoy();
  const std::vector<uint8_t> good = FileBytes(file);
  const std::vector<uint8_t> index = FileBytes(Base() / "main.cat");
  {
    FailingObject failing;
    failing.SetName("buoy");
    failing.SetId(0x1a);
    EXPECT_EQ(failing.Save(), kErrChunkWrite);
    EXPECT_EQ(failing.GetStream(), nullptr);
    EXPECT_EQ(CObjGDB::FindById(0x1a), nullptr);
  }
  EXPECT_EQ(FileBytes(file), good);
  EXPECT_EQ(FileBytes(Base() / "main.cat"), index);
  EXPECT_EQ(platform::fs::ListFolder(Base()).size(), 2u);
}

TEST_F(CObjGDBTest, ClassLevelsChainTheirChunksAfterTheBase) {
  {
    ChainedObject saved;
    saved.SetName("boat");
    saved.SetId(0x40);
    saved.value = 0xa1b2c3d4;
    ASSERT_EQ(saved.Save(), 0u);
  }
  const stdfs::path file = Base() / "boat_0x00040.qrn";
  ChainedObject loaded;
  EXPECT_EQ(loaded.LoadById(0x40), 0u);
  EXPECT_EQ(loaded.GetName(), "boat");
  EXPECT_EQ(loaded.value, 0xa1b2c3d4u);

  // The reader takes the next class level's header right after the name: a byte left after the
  // name's NUL inside "OBGD" makes the file unreadable.
  std::vector<uint8_t> bytes = FileBytes(file);
  bytes.insert(bytes.begin() + 25, 0x00);
  bytes[4] += 1;   // root size
  bytes[14] += 1;  // "OBGD" size
  WriteBytes(file, bytes);
  ChainedObject padded;
  EXPECT_NE(padded.LoadById(0x40), 0u);
}

TEST_F(CObjGDBTest, NamesThatCannotBeStoredAreRefused) {
  CObjGDB unnamed;
  EXPECT_EQ(unnamed.Save(), kErrNoName);
  EXPECT_FALSE(unnamed.RegisterInIndex());
  // 80 characters do not fit the name text of the chunk: nothing is written.
  CObjGDB longName;
  longName.SetName(std::string(80, 'n'));
  EXPECT_EQ(longName.Save(), kErrChunkWrite);
  EXPECT_FALSE(stdfs::exists(Base() / "main.cat"));
  for (const auto& entry : platform::fs::ListFolder(Base())) {
    EXPECT_NE(entry.name.substr(0, 3), "nnn") << entry.name;
  }
}

TEST_F(CObjGDBTest, AnIdIsDrawnForAnObjectWithoutOne) {
  SaveBuoy();
  CObjGDB mark;
  mark.SetName("mark");
  ASSERT_EQ(mark.Save(), 0u);
  EXPECT_GT(mark.GetId(), 0x1a) << "ids never repeat one already indexed";
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "_0x%05x", static_cast<unsigned>(mark.GetId()));
  EXPECT_TRUE(stdfs::is_regular_file(Base() / ("mark" + std::string(suffix) + ".qrn")));
  EXPECT_EQ(TitleOnDisk(static_cast<uint32_t>(mark.GetId())), "mark" + std::string(suffix));
  // The runtime catalogue file keeps the counter for the next run.
  EXPECT_TRUE(stdfs::is_regular_file(Base() / "Runtime.cat"));
  EXPECT_EQ(CObjGDB::NewId(), mark.GetId() + 1);
}

TEST_F(CObjGDBTest, IndexLookupErrors) {
  CObjGDB loaded;
  EXPECT_EQ(loaded.LoadById(0x77), kErrIdNotIndexed);
  EXPECT_EQ(loaded.GetStream(), nullptr);
  EXPECT_EQ(loaded.Load("missing_0x00077"), kErrOpenFailed);
  EXPECT_EQ(loaded.GetStream(), nullptr);
  EXPECT_EQ(CObjGDB::FindById(0x77), nullptr);
  EXPECT_FALSE(CObjGDB::IndexName(0x77, ""));
  int32_t id = 5;
  EXPECT_FALSE(CObjGDB::FindIdByName("missing_0x00077", &id));
  EXPECT_EQ(id, 0);
}

// Titles in main.cat are outside input (an imported base brings its own): one that would take
// the path out of the category folder opens nothing, even where a file waits at its end.
TEST_F(CObjGDBTest, IndexedTitlesThatWouldLeaveTheFolderOpenNothing) {
  const stdfs::path saved = SaveBuoy();
  const stdfs::path game = Base() / "game";
  for (const stdfs::path& folder : {Base() / "outside", game / "outside", game}) {
    stdfs::create_directories(folder);
    stdfs::copy_file(saved, folder / "evil.qrn");
  }
  stdfs::current_path(game);
  struct TitleCase {
    std::string title;
    std::uint32_t expected;
  };
  const TitleCase cases[] = {
      {"evil", 0u},
      {"../outside/evil", kErrOpenFailed},
      {"..\\outside\\evil", kErrOpenFailed},
      {"outside/evil", kErrOpenFailed},
      {"C:evil", kErrOpenFailed},
      {"..", kErrOpenFailed},
      {std::string("evil\0x", 6), kErrOpenFailed},
      {std::string(260, 'e'), kErrOpenFailed},
  };
  std::int32_t id = 0x100;
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.title);
    SetMainCatalogName(static_cast<std::uint32_t>(++id), c.title);
    CObjGDB byId;
    EXPECT_EQ(byId.LoadById(id), c.expected);
    CObjGDB byName;
    EXPECT_EQ(byName.Load(c.title), c.expected);
  }
}

TEST_F(CObjGDBTest, RegisterInIndexRecordsTheTitleWithoutWritingTheIndexFile) {
  CObjGDB buoy;
  buoy.SetName("c:\\data\\buoy.qrn");
  buoy.SetId(0x2b);
  EXPECT_TRUE(buoy.RegisterInIndex());
  std::string title;
  EXPECT_TRUE(CObjGDB::LookupName(0x2b, title));
  EXPECT_EQ(title, "buoy_0x0002b");
  int32_t id = 0;
  EXPECT_TRUE(CObjGDB::FindIdByName("buoy_0x0002b", &id));
  EXPECT_EQ(id, 0x2b);
  EXPECT_FALSE(stdfs::exists(Base() / "main.cat"));
}

TEST(CObjGDBNames, TitlesAndSuffixes) {
  struct Row {
    const char* text;
    const char* title;
    const char* bare;  // after CutIdSuffix
  };
  const Row rows[] = {
      {"buoy", "buoy", "buoy"},
      {"buoy_0x0001a", "buoy_0x0001a", "buoy"},
      {"atom/bouee/buoy_0x0001a.qla", "buoy_0x0001a", "atom/bouee/buoy"},
      {"C:\\base\\atom\\boat.qla", "boat", "C:\\base\\atom\\boat.qla"},
      {"C:boat", "boat", "C:boat"},
      {"a.b.c", "a.b", "a.b.c"},
      {"folder/", "", "folder/"},
      {"x_0x1_0x2", "x_0x1_0x2", "x"},
  };
  for (const Row& row : rows) {
    std::string stripped = row.text;
    CObjGDB::StripPath(stripped);
    EXPECT_EQ(stripped, row.title) << row.text;
    std::string cut = row.text;
    CObjGDB::CutIdSuffix(cut);
    EXPECT_EQ(cut, row.bare) << row.text;
    CObjGDB obj;
    obj.SetName(row.text);
    EXPECT_EQ(obj.GetName(), row.title) << row.text;
  }
  // SetName looks at 259 characters at most.
  CObjGDB obj;
  obj.SetName(std::string(259, 'a') + ".ext");
  EXPECT_EQ(obj.GetName(), std::string(259, 'a'));
}

TEST(CObjGDBNames, ClassRecordAndDefaults) {
  CObjGDB obj;
  EXPECT_EQ(obj.GetClassId(), 0x80000000u);
  EXPECT_EQ(obj.IsKindOf(0x1), 1);
  EXPECT_EQ(obj.GetId(), 0);
  EXPECT_FALSE(obj.IsNoSave());
  obj.SetNoSave(true);
  EXPECT_TRUE(obj.IsNoSave());
  std::string text = "x";
  EXPECT_EQ(obj.GetDirectory(text), 0u);
  EXPECT_EQ(text, "");
  EXPECT_EQ(obj.GetExtension(text), 0u);
  EXPECT_EQ(text, ".qrn");
  EXPECT_EQ(obj.CloseReadStream(), kErrNoStream);
  EXPECT_EQ(obj.CloseWriteStream(), kErrNoStream);
  EXPECT_EQ(obj.ReadFile(), kErrNoStream);
}

TEST(CObjGDBEmbedded, ChunksWrittenIntoAnOwnersStreamReadBack) {
  CObjGDB part;
  part.SetName("sail");
  CMemChunkStream stream;
  stream.OpenWrite();
  EXPECT_EQ(part.WriteChunkTo(&stream), 0u);
  EXPECT_EQ(part.GetStream(), nullptr) << "the part's own stream is put back";

  CMemChunkStream in;
  ASSERT_EQ(in.OpenRead(stream.GetData()), 0u);
  CObjGDB copy;
  EXPECT_EQ(copy.ReadChunkFrom(&in), 0u);
  EXPECT_EQ(copy.GetName(), "sail");
  EXPECT_EQ(copy.GetStream(), nullptr);

  EXPECT_EQ(copy.ReadChunkFrom(nullptr), kErrNoStream);
  EXPECT_EQ(copy.WriteChunkTo(nullptr), kErrNoStream);
  CObjGDB unnamed;
  CMemChunkStream out;
  out.OpenWrite();
  EXPECT_EQ(unnamed.WriteChunkTo(&out), kErrNoName);
  EXPECT_TRUE(out.GetData().empty());
}

// An object whose own chunk is one vector of each size, written through its base's helpers.
class VectorObject : public CObjGDB {
 public:
  std::uint32_t WriteChunk() override {
    wrote3 = WriteVect3(CVect3(1.0f, -2.0f, 0.5f));
    wrote4 = WriteVect4(CVect4(0.0f, 0.0f, 0.0f, 2.0f));
    return wrote3 && wrote4 ? 0u : kErrChunkWrite;
  }
  bool wrote3 = false;
  bool wrote4 = false;
};

TEST(CObjGDBVectors, VectorsAreFloatsInComponentOrderAndReportTheStreamsFailure) {
  VectorObject object;
  CMemChunkStream out;
  out.OpenWrite();
  EXPECT_EQ(object.WriteChunkTo(&out), 0u);
  const std::vector<uint8_t> expected = {0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0xc0, 0x00, 0x00,
                                         0x00, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40};
  EXPECT_EQ(out.GetData(), expected);

  CMemChunkStream failed;
  failed.OpenWrite();
  failed.Fail(kErrShortWrite);
  EXPECT_EQ(object.WriteChunkTo(&failed), kErrChunkWrite);
  EXPECT_FALSE(object.wrote3);
  EXPECT_FALSE(object.wrote4);
  EXPECT_FALSE(object.WriteVect3(CVect3())) << "no stream outside a load or save";
  EXPECT_FALSE(object.WriteVect4(CVect4()));
}

TEST_F(CObjGDBTest, ObjectReferencesAreIdsDrawnWhenMissing) {
  CObjGDB owner;
  CObjGDB known;
  known.SetId(0x1234567);
  CObjGDB fresh;
  EXPECT_FALSE(owner.WriteObjectRef(&known)) << "no stream yet";
  ASSERT_EQ(owner.OpenWriteStream("refs.bin"), 0u);
  EXPECT_TRUE(owner.WriteObjectRef(&known));
  EXPECT_TRUE(owner.WriteObjectRef(nullptr));
  EXPECT_TRUE(owner.WriteObjectRef(&fresh));
  EXPECT_NE(fresh.GetId(), 0);
  ASSERT_EQ(owner.CloseWriteStream(), 0u);
  const std::vector<uint8_t> bytes = FileBytes(Base() / "refs.bin");
  ASSERT_EQ(bytes.size(), 12u);
  const auto word = [&](size_t at) {
    return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  EXPECT_EQ(word(0), 0x1234567u);
  EXPECT_EQ(word(4), 0u);
  EXPECT_EQ(word(8), static_cast<uint32_t>(fresh.GetId()));
}

TEST_F(CObjGDBTest, ReadWholeFileAndProbePath) {
  const std::vector<uint8_t> data = {0, 1, 2, 3, 254, 255};
  WriteBytes(Base() / "blob.tga", data);
  CObjGDB reader;
  std::vector<uint8_t> read;
  EXPECT_EQ(reader.ReadWholeFile("blob.tga", read), 0u);
  EXPECT_EQ(read, data);
  EXPECT_EQ(reader.GetStream(), nullptr);
  EXPECT_EQ(reader.ReadWholeFile("absent.tga", read), kErrOpenFailed);
  EXPECT_EQ(reader.GetStream(), nullptr);

  EXPECT_TRUE(reader.ProbePath("BLOB.TGA"));
  EXPECT_FALSE(reader.ProbePath("absent.tga"));
  EXPECT_TRUE(reader.ProbePath("atom/ship")) << "a path without extension is answered as a folder";
}

}  // namespace
