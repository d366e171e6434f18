/*
 * Checks the file layer on real folders and files: turning game paths into native ones, finding
 * names whatever their case, listing, stamping, reading whole files and writing them atomically.
 * Each FsTreeTest case builds its own tree below m_temp with WriteText and compares contents
 * through ReadText. Lookup on disk, lookup in a listing and the kept listing are held to the same
 * answers. Atomic writes are judged by content, inode and the names left in the folder. The write
 * hook is installed by pointer, so a test must take it out before its hook object goes away.
 */
#include "platform/fs/Fs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>

#include "tests/support/ChildProcess.h"
#include "tests/support/Fifo.h"
#include "tests/support/TempFolder.h"

namespace {

namespace stdfs = std::filesystem;
using test_support::TempFolder;

// Makes missing parent folders first. An existing file is truncated and rewritten under the same
// inode, which the stamp and in-place tests rely on, and the temporary stream closes the file
// before the function returns.
void WriteText(const stdfs::path& path, std::string_view text) {
  stdfs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A failed read gives a marker text, so a comparison reports it as a mismatch and no empty
// optional is dereferenced.
std::string ReadText(const stdfs::path& path) {
  const auto bytes = platform::fs::ReadWholeFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
}

// Names in `folder` other than the expected ones: leftovers of a failed write.
std::vector<std::string> OtherNames(const stdfs::path& folder, const std::vector<std::string>& expected) {
  std::vector<std::string> others;
  for (const auto& entry : platform::fs::ListFolder(folder))
    if (std::find(expected.begin(), expected.end(), entry.name) == expected.end()) others.push_back(entry.name);
  return others;
}

TEST(FsTest, GamePathsBecomeNativePaths) {
  struct Case {
    const char* game;
    const char* native;
  };
  // Paths compare element by element, so a doubled separator equals a single one here. A trailing
  // separator would count as an extra empty element, so "base\composite\" passes only when its
  // last one is dropped.
  const Case cases[] = {
      {"base\\data\\sound\\x.wav", "base/data/sound/x.wav"},
      {"BaseAuckland2\\Composite\\Auckland2.qrn", "BaseAuckland2/Composite/Auckland2.qrn"},
      {"Menu\\\\Profil.txt", "Menu/Profil.txt"},
      {"base\\composite\\", "base/composite"},
      {"\\base\\composite", "/base/composite"},
      {"..\\Photos\\ScreenShot000001.TGA", "../Photos/ScreenShot000001.TGA"},
      {"already/native/path", "already/native/path"},
      {"mixed\\and/both", "mixed/and/both"},
      {"name with spaces\\a b.txt", "name with spaces/a b.txt"},
      {"OpenCfg.txt", "OpenCfg.txt"},
      {"\\", "/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::fs::FromGamePath(c.game), stdfs::path(c.native)) << c.game;
}

class FsTreeTest : public ::testing::Test {
 protected:
  TempFolder m_temp;
};

TEST_F(FsTreeTest, CaseInsensitiveLookupFindsTheStoredName) {
  WriteText(m_temp / "base/Data/Texture/buoy.tga", "b");
  WriteText(m_temp / "base/Data/Texture/Sail.TGA", "s");
  struct Case {
    const char* asked;
    const char* found;  // nullptr: nothing matches
  };
  // A "." element is kept as it was asked, and a path that goes on below a file matches nothing,
  // just as a missing folder does.
  const Case cases[] = {
      {"base/Data/Texture/buoy.tga", "base/Data/Texture/buoy.tga"},
      {"base/Data/Texture/Buoy.TGA", "base/Data/Texture/buoy.tga"},
      {"BASE/data/TEXTURE/BUOY.tga", "base/Data/Texture/buoy.tga"},
      {"base/data/texture/sail.tga", "base/Data/Texture/Sail.TGA"},
      {"base/data/texture", "base/Data/Texture"},
      {"Base/./Data/texture/buoy.tga", "base/./Data/Texture/buoy.tga"},
      {"base/data/texture/missing.tga", nullptr},
      {"base/nothere/buoy.tga", nullptr},
      {"base/data/texture/buoy.tga/deeper", nullptr},
  };
  for (const Case& c : cases) {
    const auto found = platform::fs::ResolveCaseInsensitive(m_temp / c.asked);
    if (c.found) {
      ASSERT_TRUE(found.has_value()) << c.asked;
      // Only the part below m_temp changes its spelling; the result keeps the folder it was asked
      // with.
      EXPECT_EQ(*found, m_temp / c.found) << c.asked;
    } else {
      EXPECT_FALSE(found.has_value()) << c.asked;
    }
  }
}

TEST_F(FsTreeTest, ExactNameWinsOverCaseVariants) {
  // The test needs a case-sensitive file system, where Dir and dir are two folders.
  WriteText(m_temp / "Dir/a.txt", "upper dir");
  WriteText(m_temp / "dir/a.txt", "lower dir");
  WriteText(m_temp / "dir/Buoy.tga", "B");
  WriteText(m_temp / "dir/buoy.tga", "b");
  const auto exact = platform::fs::ResolveCaseInsensitive(m_temp / "dir/buoy.tga");
  ASSERT_TRUE(exact);
  EXPECT_EQ(ReadText(*exact), "b");
  const auto exactUpper = platform::fs::ResolveCaseInsensitive(m_temp / "dir/Buoy.tga");
  ASSERT_TRUE(exactUpper);
  EXPECT_EQ(ReadText(*exactUpper), "B");
  // No exact match: the first name in byte order ("Buoy.tga" < "buoy.tga", "Dir" < "dir").
  const auto folded = platform::fs::ResolveCaseInsensitive(m_temp / "dir/BUOY.TGA");
  ASSERT_TRUE(folded);
  EXPECT_EQ(*folded, m_temp / "dir/Buoy.tga");
  // Neither folder is spelled DIR, so the choice is made for the folder element too: "Dir" sorts
  // before "dir", which gives the file with "upper dir".
  const auto inFolder = platform::fs::ResolveCaseInsensitive(m_temp / "DIR/a.txt");
  ASSERT_TRUE(inFolder);
  EXPECT_EQ(ReadText(*inFolder), "upper dir");
}

TEST_F(FsTreeTest, AListedFolderGivesTheNamesTheLookupOnDiskFinds) {
  for (const char* name : {"dir/Buoy.tga", "dir/buoy.tga", "dir/a.txt", "dir/Sub/x"}) WriteText(m_temp / name, "x");
  const std::vector<platform::fs::FolderEntry> listed = platform::fs::ListFolder(m_temp / "dir");
  for (const char* asked : {"buoy.tga", "Buoy.tga", "BUOY.TGA", "bUoY.tGa", "A.TXT", "sub", "missing.tga"}) {
    const auto onDisk = platform::fs::ResolveCaseInsensitive(m_temp / "dir" / asked);
    const auto inListing = platform::fs::FindListedNoCase(listed, asked);
    // This has to be an ASSERT: it stops the test when only one side found something, so
    // dereferencing inListing below is valid whenever onDisk holds a value.
    ASSERT_EQ(onDisk.has_value(), inListing.has_value()) << asked;
    if (onDisk) EXPECT_EQ(onDisk->filename().string(), *inListing) << asked;
  }
}

TEST_F(FsTreeTest, RelativePathsResolveFromTheCurrentFolder) {
  WriteText(m_temp / "Menu/Anglais.txt", "x");
  // The current folder belongs to the whole process, so it is put back before the ASSERT, which
  // could otherwise leave the test early and affect those after it.
  const stdfs::path previous = stdfs::current_path();
  stdfs::current_path(m_temp.Path());
  const auto found = platform::fs::ResolveCaseInsensitive("menu/ANGLAIS.TXT");
  stdfs::current_path(previous);
  ASSERT_TRUE(found);
  // A relative question gets a relative answer, with the stored spelling and no current folder put
  // in front.
  EXPECT_EQ(*found, stdfs::path("Menu/Anglais.txt"));
}

TEST_F(FsTreeTest, ListingIsSortedWithFoldersAndSizes) {
  WriteText(m_temp / "b.txt", "12345");
  WriteText(m_temp / "A.txt", "1");
  WriteText(m_temp / "c/inner.txt", "x");
  // A link to a folder is listed as a folder. The sorting is by bytes, so the capital in "A.txt"
  // comes before "b.txt".
  stdfs::create_directory_symlink(m_temp / "c", m_temp / "link");
  const auto entries = platform::fs::ListFolder(m_temp.Path());
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "A.txt");
  EXPECT_EQ(entries[0].size, 1u);
  EXPECT_EQ(entries[1].name, "b.txt");
  EXPECT_EQ(entries[1].size, 5u);
  EXPECT_FALSE(entries[1].isFolder);
  EXPECT_EQ(entries[2].name, "c");
  EXPECT_TRUE(entries[2].isFolder);
  EXPECT_EQ(entries[2].size, 0u);
  EXPECT_EQ(entries[3].name, "link");
  EXPECT_TRUE(entries[3].isFolder);
  EXPECT_TRUE(platform::fs::ListFolder(m_temp / "missing").empty());
}

// A stamp tells an unchanged file from a changed one, and is not given while a file is too new for
// its times to tell.
TEST_F(FsTreeTest, StampsChangeWithTheFileAndAreWithheldFromNewFiles) {
  const stdfs::path file = m_temp / "base/main.cat";
  const stdfs::path folder = file.parent_path();
  WriteText(file, "catalogue");
  // Both a file just written and a missing one give nullopt, so a caller cannot tell the two apart
  // by the stamp alone.
  EXPECT_EQ(platform::fs::StampOf(file), std::nullopt);
  EXPECT_EQ(platform::fs::StampOf(m_temp / "missing"), std::nullopt);
  const auto anHourAgo = stdfs::file_time_type::clock::now() - std::chrono::hours(1);
  // Sets both modification times to the same past moment. A stamp is given right after this, so
  // being too new is judged by the modification time, not by when the file's status last changed.
  const auto age = [&] {
    stdfs::last_write_time(file, anHourAgo);
    stdfs::last_write_time(folder, anHourAgo);
  };
  age();
  const std::optional<platform::fs::FileStamp> fileStamp = platform::fs::StampOf(file);
  const std::optional<platform::fs::FileStamp> folderStamp = platform::fs::StampOf(folder);
  ASSERT_TRUE(fileStamp && folderStamp);
  EXPECT_EQ(platform::fs::StampOf(file), fileStamp);
  EXPECT_EQ(platform::fs::StampOf(folder), folderStamp);

  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The rounds build on one another. The first keeps inode, size (9 bytes) and modification time,
  // so the stamp must rest on something more, such as the status change time, which
  // last_write_time cannot set back. The second brings in another inode, and the third grows the
  // file to 10 bytes.
  const Case cases[] = {
      {"rewritten in place, same size, times set back", [&] { WriteText(file, "CATALOGUE"); }},
      {"replaced by another file",
       [&] {
         WriteText(folder / "other", "catalogue");
         stdfs::rename(folder / "other", file);
       }},
      {"grown", [&] { std::ofstream(file, std::ios::app) << "+"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<platform::fs::FileStamp> before = platform::fs::StampOf(file);
    ASSERT_TRUE(before);
    c.change();
    // Without ageing, the next stamp would be nullopt and differ from before for that reason
    // alone, proving nothing about the change.
    age();
    EXPECT_NE(platform::fs::StampOf(file), before);
  }
  // A name coming into the folder or going out of it changes the folder's stamp.
  const std::optional<platform::fs::FileStamp> before = platform::fs::StampOf(folder);
  WriteText(folder / "new.qla", "x");
  // The folder is not aged here, so the answer may simply be nullopt; that too keeps a caller from
  // taking the folder as unchanged.
  EXPECT_NE(platform::fs::StampOf(folder), before);
}

// Lookups answered from a folder's kept listing see every name that came or went since it was
// listed, as soon as it happens and once the folder's times are old enough to be trusted again.
TEST_F(FsTreeTest, LookupsSeeNamesThatCameOrWentAfterTheFolderWasListed) {
  const stdfs::path folder = m_temp / "Data/Texture";
  WriteText(folder / "Sea.bmp", "s");
  WriteText(folder / "Sky.tga", "k");
  const auto anHourAgo = stdfs::file_time_type::clock::now() - std::chrono::hours(1);
  stdfs::last_write_time(folder, anHourAgo);
  // Reads the kept listing, whereas resolved below goes through the lookup with the folders
  // spelled in lower case. Both must notice the same changes.
  const auto names = [&] {
    std::vector<std::string> listed;
    const auto entries = platform::fs::ListFolderKept(folder);
    for (const platform::fs::FolderEntry& entry : *entries) listed.push_back(entry.name);
    return listed;
  };
  const auto resolved = [&](const char* name) {
    const std::optional<stdfs::path> found = platform::fs::ResolveCaseInsensitive(m_temp / "data/texture" / name);
    return found ? found->lexically_relative(m_temp.Path()).string() : std::string("<none>");
  };
  // An empty folder's listing is kept as well, and its first file is seen.
  const stdfs::path empty = m_temp / "Data/Sound";
  stdfs::create_directories(empty);
  stdfs::last_write_time(empty, anHourAgo);
  EXPECT_EQ(platform::fs::ResolveCaseInsensitive(empty / "wind.wav"), std::nullopt);
  WriteText(empty / "Wind.wav", "w");
  // One second later than before: still old enough to be trusted, yet not the time the empty
  // listing was kept under.
  stdfs::last_write_time(empty, anHourAgo + std::chrono::seconds(1));
  EXPECT_EQ(platform::fs::ResolveCaseInsensitive(empty / "wind.wav"), empty / "Wind.wav");

  // This first listing is taken while the folder's time is an hour old, so it is one that can be
  // kept; the changes below then have to get past it.
  ASSERT_EQ(names(), (std::vector<std::string>{"Sea.bmp", "Sky.tga"}));
  EXPECT_EQ(resolved("SEA.BMP"), "Data/Texture/Sea.bmp");
  EXPECT_EQ(resolved("sail.mdt"), "<none>");

  struct Case {
    const char* what;
    std::function<void()> change;
    const char* probe;
    const char* found;
    std::vector<std::string> listed;
  };
  // Each case starts from what the one before left, so their order and the expected listings
  // belong together. The last shows an exact name winning: "sky.tga" is found although "SKY.TGA"
  // sorts before it.
  const Case cases[] = {
      {"added", [&] { WriteText(folder / "sail.mdt", "m"); }, "SAIL.MDT", "Data/Texture/sail.mdt",
       {"Sea.bmp", "Sky.tga", "sail.mdt"}},
      {"removed", [&] { stdfs::remove(folder / "Sea.bmp"); }, "sea.bmp", "<none>", {"Sky.tga", "sail.mdt"}},
      {"renamed to another case", [&] { stdfs::rename(folder / "Sky.tga", folder / "SKY.TGA"); }, "Sky.tga",
       "Data/Texture/SKY.TGA", {"SKY.TGA", "sail.mdt"}},
      {"an exact name beside a case variant", [&] { WriteText(folder / "sky.tga", "k"); }, "sky.tga",
       "Data/Texture/sky.tga", {"SKY.TGA", "sail.mdt", "sky.tga"}},
  };
  // Moves on by one second per case, so that each aged state has a folder time of its own and no
  // listing kept in an earlier round fits it.
  auto aged = anHourAgo;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    // Just changed, the folder cannot be told unchanged by its times and is looked at on disk.
    EXPECT_EQ(resolved(c.probe), c.found);
    EXPECT_EQ(names(), c.listed);
    aged += std::chrono::seconds(1);
    stdfs::last_write_time(folder, aged);
    // Asked again now that the folder's time is old, when an answer may come from a kept listing;
    // one taken before the change must not be used.
    EXPECT_EQ(resolved(c.probe), c.found);
    EXPECT_EQ(names(), c.listed);
  }
}

TEST_F(FsTreeTest, RecursiveWalkIsSortedAndIgnoresLinkLoops) {
  WriteText(m_temp / "z.txt", "z");
  WriteText(m_temp / "a/b/deep.txt", "d");
  WriteText(m_temp / "a/top.txt", "t");
  stdfs::create_directory_symlink("..", m_temp / "a/b/up");           // loop back to a/
  stdfs::create_directory_symlink(m_temp.Path(), m_temp / "a/root");  // loop to the top
  const auto files = platform::fs::ListFilesRecursive(m_temp.Path());
  // The paths are relative to the walked folder and sorted as whole paths, so "a/b/deep.txt" comes
  // before "a/top.txt". The links "a/b/up" and "a/root" are neither entered nor listed as files.
  const std::vector<stdfs::path> expected{"a/b/deep.txt", "a/top.txt", "z.txt"};
  EXPECT_EQ(files, expected);
}

// What an atomic write promises must hold at both levels, although kProgramCrash leaves out the
// flush and may overwrite in place. The tests loop over this list for that reason.
constexpr platform::fs::Durability kDurabilities[] = {platform::fs::Durability::kSystemCrash,
                                                      platform::fs::Durability::kProgramCrash};

TEST_F(FsTreeTest, AtomicWriteCreatesAndReplaces) {
  for (const platform::fs::Durability durability : kDurabilities) {
    SCOPED_TRACE(static_cast<int>(durability));
    const stdfs::path file = m_temp / "Save/auto.sav";
    stdfs::remove_all(file.parent_path());
    stdfs::create_directories(file.parent_path());
    ASSERT_TRUE(platform::fs::WriteFileAtomic(file, std::string_view("first"), nullptr, durability));
    EXPECT_EQ(ReadText(file), "first");
    // A replacement is a new file with permissions of its own, so the writer has to carry the old
    // ones over. Read for the group without write is a mode that shows whether it did.
    stdfs::permissions(file, stdfs::perms::owner_read | stdfs::perms::owner_write | stdfs::perms::group_read);
    const std::vector<uint8_t> bytes{0, 1, 2, 255};
    ASSERT_TRUE(platform::fs::WriteFileAtomic(file, std::span<const uint8_t>(bytes), nullptr, durability));
    // The length is given because the content starts with a zero byte, where a plain C string
    // would end.
    EXPECT_EQ(ReadText(file), std::string("\0\1\2\xff", 4));
    EXPECT_EQ(stdfs::status(file).permissions() & stdfs::perms::all,
              stdfs::perms::owner_read | stdfs::perms::owner_write | stdfs::perms::group_read);
    EXPECT_TRUE(OtherNames(file.parent_path(), {"auto.sav"}).empty());
  }
}

// A name near the file systems' limit is written as a short one is: its temporary's name is cut to fit.
TEST_F(FsTreeTest, AtomicWriteTakesANameOfTheLongestLength) {
  for (const platform::fs::Durability durability : kDurabilities) {
    SCOPED_TRACE(static_cast<int>(durability));
    // 251 letters and ".cfg" make 255 bytes, the usual limit for one name on Linux, so anything
    // added for a temporary's name would go over it.
    const std::string name = std::string(251, 'p') + ".cfg";
    const stdfs::path file = m_temp / name;
    ASSERT_TRUE(platform::fs::WriteFileAtomic(file, std::string_view("first"), nullptr, durability));
    // The size goes from 5 to 11 bytes, so kProgramCrash cannot write in place either and has to
    // make a temporary here.
    ASSERT_TRUE(platform::fs::WriteFileAtomic(file, std::string_view("second text"), nullptr, durability));
    EXPECT_EQ(ReadText(file), "second text");
    EXPECT_TRUE(OtherNames(m_temp.Path(), {name}).empty());
  }
}

// Without the flush, a small file that keeps its size is written in place; a file with another
// size, another name or reached through a link is replaced as always, and the hook stops an
// in-place write before or after it as it stops a replacement.
TEST_F(FsTreeTest, AWriteForProgramCrashesOverwritesASameSizeFileInPlace) {
  const stdfs::path file = m_temp / "Runtime.cat";
  // Uses lstat so that a symbolic link gives its own inode and not its target's. A path that
  // cannot be read gives 0.
  const auto inode = [](const stdfs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  // Gives an empty text on success and the error message otherwise, so one comparison covers both
  // outcome and reason.
  const auto write = [&](const stdfs::path& path, std::string_view text, platform::fs::Durability durability) {
    std::string error;
    return platform::fs::WriteFileAtomic(path, text, &error, durability) ? std::string() : error;
  };
  WriteText(file, "counter 1");
  const ino_t original = inode(file);
  EXPECT_EQ(write(file, "counter 2", platform::fs::Durability::kProgramCrash), "");
  EXPECT_EQ(ReadText(file), "counter 2");
  EXPECT_EQ(inode(file), original) << "written in place";
  EXPECT_EQ(write(file, "counter 3", platform::fs::Durability::kSystemCrash), "");
  // The old file still exists while its replacement is being written, so the new one cannot be
  // given the same inode number.
  EXPECT_NE(inode(file), original) << "replaced with a flush";
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string_view text;
    const char* keptElsewhere;
  };
  // The file starts as "counter 00", 10 bytes. Only the first case changes the size, to 11;
  // "counter 44" and "counter 55" keep it at 10, so there it is the second name or the link that
  // must prevent writing in place.
  const Case cases[] = {
      {"another size", [] {}, "counter 100", nullptr},
      {"a second name", [&] { stdfs::create_hard_link(file, m_temp / "other"); }, "counter 44", "other"},
      {"reached through a link",
       [&] {
         stdfs::rename(file, m_temp / "target");
         stdfs::create_symlink("target", file);
       },
       "counter 55", "target"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the round before left, as creating the hard link or renaming to "target" needs a
    // fresh start and "other" would otherwise already exist.
    stdfs::remove(m_temp / "other");
    stdfs::remove(m_temp / "target");
    stdfs::remove(file);
    WriteText(file, "counter 00");
    c.prepare();
    const ino_t before = inode(file);
    EXPECT_EQ(write(file, c.text, platform::fs::Durability::kProgramCrash), "");
    EXPECT_EQ(ReadText(file), c.text);
    EXPECT_FALSE(stdfs::is_symlink(file));
    EXPECT_NE(inode(file), before);
    // The old content under the other name shows that the shared file was not touched; writing in
    // place would have changed it there too.
    if (c.keptElsewhere != nullptr) EXPECT_EQ(ReadText(m_temp / c.keptElsewhere), "counter 00");
  }

  class Stop : public platform::fs::AtomicWriteHook {
   public:
    explicit Stop(bool after) : m_after(after) {}
    // With after false, 3 of 9 bytes are allowed and the write stops short, leaving "counter 6".
    // With after true, all 9 are allowed and the stop comes once the new content is in place, even
    // though no rename takes place.
    size_t BytesBeforeStop(size_t size) override { return m_after ? size : 3; }
    bool GoOnAfterRename() override { return !m_after; }

   private:
    bool m_after;
  };
  // The last case left "target" behind, and the check for leftover names below would count it.
  stdfs::remove(m_temp / "target");
  for (const bool after : {false, true}) {
    SCOPED_TRACE(after ? "stopped after the write" : "stopped in the write");
    stdfs::remove(file);
    WriteText(file, "counter 6");
    Stop stop(after);
    platform::fs::InstallAtomicWriteHook(&stop);
    EXPECT_EQ(write(file, "counter 7", platform::fs::Durability::kProgramCrash), "stopped by the write hook");
    platform::fs::InstallAtomicWriteHook(nullptr);
    EXPECT_EQ(ReadText(file), after ? "counter 7" : "counter 6");
    EXPECT_TRUE(OtherNames(m_temp.Path(), {"Runtime.cat"}).empty());
  }
}

TEST_F(FsTreeTest, FailedAtomicWriteKeepsTheOldFile) {
  // A folder standing where the file should go.
  WriteText(m_temp / "target/inside.txt", "kept");
  std::string error;
  // A folder cannot be replaced by a file, so the write fails, and it must also remove its own
  // temporary, which the check on other names shows.
  EXPECT_FALSE(platform::fs::WriteFileAtomic(m_temp / "target", std::string_view("new"), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadText(m_temp / "target/inside.txt"), "kept");
  EXPECT_TRUE(OtherNames(m_temp.Path(), {"target"}).empty());

  // A write that fails half-way (the file-size limit stops it after 4 KiB): done in a child so
  // the limit does not stay with the test process.
  WriteText(m_temp / "old.txt", "old content");
  const int code = test_support::RunInChild([&] {
    // By default this signal ends the process at the size limit. Ignored, it lets the write call
    // fail with an error instead, which is the path to be tested.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    const std::string big(1 << 20, 'n');
    // The exit code is 0 when the write failed as it should, 1 when it succeeded and 2 when the
    // limit could not be set. 1 MiB is far beyond the 4096 bytes allowed.
    return platform::fs::WriteFileAtomic(m_temp / "old.txt", std::string_view(big)) ? 1 : 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadText(m_temp / "old.txt"), "old content");
  EXPECT_TRUE(OtherNames(m_temp.Path(), {"target", "old.txt"}).empty());

  // A folder without write permission (root writes anyway, so only for other users).
  if (::geteuid() != 0) {
    WriteText(m_temp / "ro/file.txt", "read-only");
    // The file itself stays writable; what is missing is the right to create a new name beside it.
    stdfs::permissions(m_temp / "ro", stdfs::perms::owner_read | stdfs::perms::owner_exec);
    EXPECT_FALSE(platform::fs::WriteFileAtomic(m_temp / "ro/file.txt", std::string_view("new")));
    EXPECT_EQ(ReadText(m_temp / "ro/file.txt"), "read-only");
  }
}

// The write hook stands in for a crash: the write stops where it says, leaves its temporary file
// as far as it got, and the target keeps its old content until the rename; stale temporaries are
// removed afterwards.
TEST_F(FsTreeTest, AWriteStoppedByTheHookLeavesTheOldFileUntilItsRename) {
  struct Where {
    // The defaults stop nothing: SIZE_MAX is cut to the real size by the min below, so each case
    // names only its own stopping place.
    size_t bytes = SIZE_MAX;
    bool beforeRename = false;
    bool afterRename = false;
  };
  class Stop : public platform::fs::AtomicWriteHook {
   public:
    explicit Stop(const Where& where) : m_where(where) {}
    size_t BytesBeforeStop(size_t size) override { return std::min(m_where.bytes, size); }
    bool GoOnBeforeRename() override { return !m_where.beforeRename; }
    bool GoOnAfterRename() override { return !m_where.afterRename; }

   private:
    Where m_where;
  };
  struct Case {
    const char* what;
    Where where;
    const char* content;
    const char* temporary;
  };
  // An empty temporary means the file exists with no bytes in it, while nullptr means none is left
  // because the rename moved it into place. "old content" has 11 bytes and "new text" 8, so
  // kProgramCrash takes the way through a temporary as well.
  const Case cases[] = {
      {"no byte written", {.bytes = 0}, "old content", ""},
      {"three bytes written", {.bytes = 3}, "old content", "new"},
      {"just before the rename", {.beforeRename = true}, "old content", "new text"},
      {"just after the rename", {.afterRename = true}, "new text", nullptr},
  };
  const stdfs::path file = m_temp / "Save/Last.agp";
  for (const platform::fs::Durability durability : kDurabilities) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(static_cast<int>(durability));
      WriteText(file, "old content");
      Stop stop(c.where);
      platform::fs::InstallAtomicWriteHook(&stop);
      std::string error;
      // The write returns false even when stopped after the rename, so a failure does not by
      // itself mean that the old content is still there.
      EXPECT_FALSE(platform::fs::WriteFileAtomic(file, std::string_view("new text"), &error, durability));
      platform::fs::InstallAtomicWriteHook(nullptr);
      EXPECT_EQ(error, "stopped by the write hook");
      EXPECT_EQ(ReadText(file), c.content);
      const std::vector<std::string> left = OtherNames(file.parent_path(), {"Last.agp"});
      if (c.temporary == nullptr) {
        EXPECT_TRUE(left.empty());
      } else {
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(ReadText(file.parent_path() / left[0]), c.temporary);
      }
      // Removes the temporary but not the file, and lets the next round count only what it leaves
      // itself.
      platform::fs::RemoveStaleTemporaries(file);
      EXPECT_TRUE(OtherNames(file.parent_path(), {"Last.agp"}).empty());
    }
  }
}

TEST(FsTextTest, LinesAcceptCrlfLfMixedAndNoFinalEnd) {
  struct Case {
    std::string_view text;
    std::vector<std::string> lines;
  };
  // A lone return is dropped at the end of the text but kept inside a line. An end of line closes
  // a line and does not open another, so "\n" gives one empty line and an empty text gives none.
  const Case cases[] = {
      {"FullScreen=0\r\nWidth=800\r\n", {"FullScreen=0", "Width=800"}},
      {"FullScreen=0\nWidth=800\n", {"FullScreen=0", "Width=800"}},
      {"a\r\nb\nc\r\n", {"a", "b", "c"}},
      {"a\nlast", {"a", "last"}},
      {"a\r\nlast\r", {"a", "last"}},
      {"a\n\nb\r\n\r\n", {"a", "", "b", ""}},
      {"inner\rreturn\n", {"inner\rreturn"}},
      {"", {}},
      {"\n", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::fs::SplitTextLines(c.text), c.lines) << c.text;
}

TEST_F(FsTreeTest, ReadTextLinesReadsAFileOrFails) {
  WriteText(m_temp / "OpenCfg.txt", "FullScreen=0\r\nWidth=640\nHeight=480");
  const auto lines = platform::fs::ReadTextLines(m_temp / "OpenCfg.txt");
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"FullScreen=0", "Width=640", "Height=480"}));
  EXPECT_FALSE(platform::fs::ReadTextLines(m_temp / "missing.txt"));
  EXPECT_FALSE(platform::fs::ReadWholeFile(m_temp.Path())) << "a folder is not a file";
}

TEST_F(FsTreeTest, ReadWholeFileRefusesAPipeWithoutWaitingForAWriter) {
  const stdfs::path fifo = m_temp / "pipe.wav";
  ASSERT_TRUE(test_support::MakeFifo(fifo));
  // Starts with a value, so the check at the end holds only if ReadWholeFile really returned and
  // gave nothing.
  std::optional<std::vector<uint8_t>> bytes{std::vector<uint8_t>{}};
  // Opening a pipe for reading normally blocks until a writer opens it, so the reader must find
  // out that it is no regular file without waiting.
  EXPECT_TRUE(test_support::ReturnsWithoutTheOtherEnd(fifo, [&] { bytes = platform::fs::ReadWholeFile(fifo); }))
      << "the read waited for a writer";
  EXPECT_FALSE(bytes) << "a pipe is not a file";
}

TEST_F(FsTreeTest, ReadWholeFileRefusesFilesLargerThanItsLimitBeforeReadingThem) {
  WriteText(m_temp / "ten.bin", "0123456789");
  struct Case {
    uint64_t limit;
    bool read;
  };
  // The limit is inclusive: 10 bytes pass at 10 and are refused at 9, with nothing returned in
  // part. Zero is a limit like the others and does not mean unlimited.
  for (const Case c : {Case{9, false}, Case{10, true}, Case{11, true}, Case{0, false}}) {
    const auto bytes = platform::fs::ReadWholeFile(m_temp / "ten.bin", c.limit);
    ASSERT_EQ(bytes.has_value(), c.read) << "limit " << c.limit;
    if (bytes) {
      EXPECT_EQ(bytes->size(), 10u);
    }
  }
}

}  // namespace
