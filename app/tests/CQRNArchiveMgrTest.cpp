// Archive manager: class record and instance, the default base and its catalogues, data-file
// lookup by kind (case, order, archives), category folders, and names or links that would reach
// outside the base.
#include "app/CQRNArchiveMgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/ArchiveTestSupport.h"
#include "framework/io/CMainCatalog.h"
#include "framework/io/CRuntimeCatalog.h"
#include "framework/io/StreamResultCodes.h"
#include "platform/log/Log.h"

namespace {

using namespace archive_test;

using CQRNArchiveMgrTest = ArchiveFixture;

// The check is on whole ids, not on shared bits: 0x80000000 has the same top bit as the class id
// 0x800004b0 and is still refused, while 0x1 and the class's own id are accepted.
TEST_F(CQRNArchiveMgrTest, ClassRecordAnswersForNodAndItselfOnly) {
  Open();
  EXPECT_EQ(manager->GetClassId(), 0x800004b0u);
  EXPECT_EQ(manager->IsKindOf(0x1), 1);
  EXPECT_EQ(manager->IsKindOf(0x800004b0), 1);
  EXPECT_EQ(manager->IsKindOf(0x80000000), 0);
  // The open manager is reachable through two global accessors, one of the application and one of
  // the framework, and both give the very same object.
  EXPECT_EQ(TheArchiveMgr(), manager);
  EXPECT_EQ(framework::GetAtomFolders(), manager);
  // The Release here must empty both accessors, or they would go on handing out a destroyed
  // manager. The fixture's pointer is cleared at once so that nothing uses it afterwards.
  manager->Release();
  manager = nullptr;
  EXPECT_EQ(TheArchiveMgr(), nullptr);
  EXPECT_EQ(framework::GetAtomFolders(), nullptr);
}

// A base without main.cat is a normal start. The manager writes a new catalogue, and the test
// reads it back through the catalogue class, so a zero-length or malformed file that merely exists
// would not pass.
TEST_F(CQRNArchiveMgrTest, MissingMainCatalogIsWrittenEmptyAndStartUpGoesOn) {
  Open();
  EXPECT_EQ(manager->GetStartFolder(), start.string());
  EXPECT_EQ(manager->GetBaseFolder(), BaseText());
  // Opening the base also makes it the process's working folder, which is what lets the relative
  // paths returned by the finders be opened directly.
  EXPECT_EQ(stdfs::current_path(), base);
  ASSERT_TRUE(stdfs::is_regular_file(base / "main.cat"));
  framework::CMainCatalog written((base / "main.cat").string());
  EXPECT_EQ(written.Load(), 0u);
  EXPECT_TRUE(written.GetEntries().empty());
  // The runtime catalogue lies in the start folder, beside the base, whereas main.cat lies inside
  // the base.
  EXPECT_EQ(framework::GetRuntimeCatalog().GetPath(), (start / "Runtime.cat").string());
  // A category lookup that succeeds shows that start-up was carried through after the catalogue
  // was found missing.
  std::string folder;
  EXPECT_TRUE(manager->GetAtomFolder(1, folder));
}

// An unreadable catalogue is handled differently from a missing one: the base opens all the same,
// but the file's bytes must stay as they were, because writing an empty index over them would lose
// every name that might still be recovered.
TEST_F(CQRNArchiveMgrTest, CorruptMainCatalogIsKeptNotEmptied) {
  const std::string corrupt = "JUNKJUNK not a catalogue at all";
  WriteFile(base / "main.cat", corrupt);
  Open();
  EXPECT_EQ(ReadText(base / "main.cat"), corrupt);
  EXPECT_EQ(manager->GetBaseFolder(), BaseText());
  // Entering a name gives the in-memory catalogue something to save. The save then has to report
  // an error and leave the file alone, since memory holds only this one entry and not what the
  // file held.
  framework::SetMainCatalogName(0x20, "new_0x00020");
  EXPECT_NE(framework::SaveMainCatalog(), 0u);  // a save must not replace the unread index
  EXPECT_EQ(ReadText(base / "main.cat"), corrupt);
}

// The folder is found as "Base" where the fixture had "base", and the reported path keeps the
// spelling on disk, with a slash added at the end. On a file system that tells case apart,
// returning the expected spelling instead would name a folder that does not exist.
TEST_F(CQRNArchiveMgrTest, BaseFolderNameMatchesWithoutCase) {
  stdfs::rename(base, start / "Base");
  Open();
  EXPECT_EQ(manager->GetBaseFolder(), (start / "Base").string() + "/");
  EXPECT_EQ(stdfs::current_path(), start / "Base");
}

// The exit handlers of the off-screen GL library join the renderer threads that earlier tests
// started, which a forked child does not have: the dying child is a fresh run of the program.
TEST_F(CQRNArchiveMgrTest, NoBaseEndsTheProcessWithMinusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  stdfs::remove_all(base);
  // The process ends with -1, but an exit status keeps only its low eight bits, so the parent sees
  // 255. The text is matched as a pattern against what the child wrote to its error output.
  EXPECT_EXIT(Open(), ::testing::ExitedWithCode(255), "Je n'ai pas trouvé de base par défaut");
}

TEST_F(CQRNArchiveMgrTest, NoBaseShowsTheInstalledBoxBeforeEnding) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  stdfs::remove_all(base);
  // The box has to be installed between construction and OpenDefaultBase, because the missing base
  // ends the process inside that call. This is why the steps are written out here instead of
  // calling Open. The box only logs its text: the parent can see nothing of the child but its exit
  // status and error output.
  const auto openWithBox = [this] {
    manager = new CQRNArchiveMgr();
    manager->AddRef();
    manager->SetMessageBox([](const std::string& text) { platform::Log("test", "box shown: %s", text.c_str()); });
    manager->OpenDefaultBase();
  };
  EXPECT_EXIT(openWithBox(), ::testing::ExitedWithCode(255), "box shown: Je n'ai pas trouvé de base par défaut !!!");
}

// One lookup with its expected results. The name and the kind are both inputs and outputs of
// FindResource, so each has a value before the call and another one after it.
struct FindCase {
  const char* file;  // created in the base
  const char* request;
  // 0 asks for any kind and is replaced by the kind found; another value limits the search to that
  // kind.
  int kind;
  int expectedKind;
  const char* expectedPath;
  const char* expectedExtension;
  const char* expectedName;  // the caller's name afterwards
};

// The rows show how results differ by kind. A texture path keeps the spelling on disk, so
// "buoy.tga" gives "data/texture/Buoy.TGA", while the other kinds give a lower-case path, so
// Splash.wav comes back as "data/sound/splash.wav". The extension is lower case for all of them.
// Folders in the request are dropped, even a drive path such as "C:\models\mast.x". The caller's
// name ends without its extension, except for kind 2, where "hull" becomes "hull.mdt".
TEST_F(CQRNArchiveMgrTest, FindResourceByKind) {
  const FindCase cases[] = {
      {"data/texture/Buoy.TGA", "buoy.tga", 0, 6, "data/texture/Buoy.TGA", ".tga", "buoy"},
      {"data/texture/Buoy.TGA", "data/texture/buoy.TGA", 6, 6, "data/texture/Buoy.TGA", ".tga", "buoy"},
      {"data/corvane/hull.mdt", "hull", 2, 2, "data/corvane/hull.mdt", ".mdt", "hull.mdt"},
      {"data/corvane/keel.mdx", "keel", 0, 2, "data/corvane/keel.mdx", ".mdx", "keel.mdx"},
      {"data/3ds/rock.prj", "rock", 1, 1, "data/3ds/rock.prj", ".prj", "rock"},
      {"data/xfile/mast.X", "C:\\models\\mast.x", 0, 3, "data/xfile/mast.x", ".x", "mast"},
      {"data/sound/Splash.wav", "splash", 4, 4, "data/sound/splash.wav", ".wav", "splash"},
  };
  Open();
  for (const FindCase& c : cases) {
    // The files are added while the base is already open and pile up from row to row. The rows do
    // not disturb each other because different files have different base names.
    Data(c.file);
    std::string name = c.request;
    int kind = c.kind;
    std::string path;
    std::string extension;
    EXPECT_TRUE(manager->FindResource(name, &kind, path, &extension)) << c.request;
    EXPECT_EQ(kind, c.expectedKind) << c.request;
    EXPECT_EQ(path, c.expectedPath) << c.request;
    EXPECT_EQ(extension, c.expectedExtension) << c.request;
    EXPECT_EQ(name, c.expectedName) << c.request;
  }
}

// Kinds 5, 7 and -1 find nothing, and kind 6 misses because "wind" exists only as a sound. On a
// miss the path is emptied, so a caller cannot go on with a stale one, and the kind keeps the
// value it came with.
TEST_F(CQRNArchiveMgrTest, FindResourceMissesAndUnknownKinds) {
  Data("data/sound/wind.wav");
  Open();
  for (const int kind : {5, 7, -1, 6}) {
    std::string name = "wind";
    int k = kind;
    std::string path = "stale";
    EXPECT_FALSE(manager->FindResource(name, &k, path, nullptr)) << kind;
    EXPECT_EQ(path, "") << kind;
    EXPECT_EQ(k, kind);
  }
  std::string name = "wind";
  std::string path;
  // The kind pointer is required: without it the lookup fails even though wind.wav is there to be
  // found. The extension pointer, by contrast, may be null.
  EXPECT_FALSE(manager->FindResource(name, nullptr, path, nullptr));
}

TEST_F(CQRNArchiveMgrTest, AnyKindPrefersTheCorvaneModel) {
  Data("data/corvane/x.mdt");
  Data("data/texture/x.tga");
  Open();
  std::string name = "x";
  int kind = 0;
  std::string path;
  ASSERT_TRUE(manager->FindResource(name, &kind, path, nullptr));
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(path, "data/corvane/x.mdt");
}

TEST_F(CQRNArchiveMgrTest, TextureDiskWalkSkipsOtherExtensionsAndHidesTheArchive) {
  Data("data/texture/sail.txt");
  Data("data/texture/sail.bmp");
  Data("data/texture/flag.txt");
  Open();
  // The archive holds cloud.tga ahead of cloud.bmp, yet the lookup gives the .bmp, so the choice
  // follows the order in which extensions are tried and not the order of packing.
  PackIntoBase(base, {"data/texture/flag.tga", "data/texture/cloud.tga", "data/texture/cloud.bmp"});
  const struct {
    const char* name;
    bool found;
    const char* path;
  } cases[] = {
      {"sail", true, "data/texture/sail.bmp"},
      {"flag", false, ""},                        // a file matches on disk, so the archive is not asked
      {"cloud", true, "data/texture/cloud.bmp"},  // archive order: ".bmp" first
      {"none", false, ""},
  };
  for (const auto& c : cases) {
    std::string name = c.name;
    int kind = 6;
    std::string path;
    EXPECT_EQ(manager->FindTexture(name, &kind, path, nullptr), c.found) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
  }
}

// With the base's folders old enough for their listings to be kept, lookups still see the files
// that came, went or changed case since the base was opened.
TEST_F(CQRNArchiveMgrTest, LookupsSeeFilesThatCameOrWentSinceTheBaseWasListed) {
  Data("data/texture/Deck.tga");
  Data("data/corvane/hull.mdt");
  auto aged = stdfs::file_time_type::clock::now() - std::chrono::hours(1);
  // Each call moves the time on by one second, still about an hour in the past. Putting the same
  // time back twice would make a changed folder look unchanged to anything that compares folder
  // times.
  const auto age = [&] {
    aged += std::chrono::seconds(1);
    for (const char* folder : {"data/texture", "data/corvane"}) stdfs::last_write_time(base / folder, aged);
  };
  age();
  Open();
  // FindResource rewrites the name and the kind, so the helper works on its own copies and a
  // request can be repeated as it was.
  const auto found = [&](const char* request, int kind) {
    std::string name = request;
    std::string path;
    return manager->FindResource(name, &kind, path, nullptr) ? path : std::string("<none>");
  };
  // These lookups come before any change so that the folders have been read once. The miss for
  // "sail" matters as much as the hits: a remembered miss must not hide the model added next.
  ASSERT_EQ(found("deck", 6), "data/texture/Deck.tga");
  ASSERT_EQ(found("hull", 2), "data/corvane/hull.mdt");
  ASSERT_EQ(found("sail", 2), "<none>");

  // The steps build on each other and must stay in this order: the last one removes DECK.TGA,
  // which exists only because the step before renamed Deck.tga to it.
  const struct {
    const char* what;
    std::function<void()> change;
    const char* request;
    int kind;
    const char* path;
  } cases[] = {
      {"model added", [&] { Data("data/corvane/Sail.MDT"); }, "sail", 2, "data/corvane/sail.mdt"},
      {"model removed", [&] { stdfs::remove(base / "data/corvane/hull.mdt"); }, "hull", 2, "<none>"},
      {"texture renamed to another case",
       [&] { stdfs::rename(base / "data/texture/Deck.tga", base / "data/texture/DECK.TGA"); }, "Deck", 6,
       "data/texture/DECK.TGA"},
      {"texture removed", [&] { stdfs::remove(base / "data/texture/DECK.TGA"); }, "deck", 6, "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    // Each change is checked twice: first while the folder still carries the fresh time of the
    // change, then after age has made it look old again, when a kept listing could be used.
    EXPECT_EQ(found(c.request, c.kind), c.path);
    age();
    EXPECT_EQ(found(c.request, c.kind), c.path);
  }
}

// The folder comes back in the manager's own spelling and not the disk's: atom/Bouee gives
// "atom/bouee/" and atom/SOUND gives "atom/Sound/". Categories 2 and 10 have no folder in this
// base, and 0 and 11 are refused as well. Each miss empties the output.
TEST_F(CQRNArchiveMgrTest, AtomFoldersAndCompositeFolder) {
  stdfs::create_directories(base / "atom/Bouee");
  stdfs::create_directories(base / "atom/SOUND");
  Open();
  PackIntoBase(base, {"atom/Decors/rock_0x00010.qrn"});
  const struct {
    int category;
    bool found;
    const char* folder;
  } cases[] = {
      {1, true, "atom/ship/"},  {6, true, "atom/bouee/"},
      {7, true, "atom/Sound/"}, {9, true, "atom/Decors/"},  // in the archive only
      {2, false, ""},           {10, false, ""},
      {0, false, ""},           {11, false, ""},
  };
  for (const auto& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(manager->GetAtomFolder(c.category, out), c.found) << c.category;
    EXPECT_EQ(out, c.folder) << c.category;
  }
  std::string out;
  // The framework reaches the manager through its installed accessor and turns the yes or no into
  // a result code: 0 when the folder exists, kErrNoCategoryFolder when it does not.
  EXPECT_EQ(framework::GetAtomDirectory(6, out), 0u);  // what object classes ask for
  EXPECT_EQ(out, "atom/bouee/");
  EXPECT_EQ(framework::GetAtomDirectory(2, out), framework::kErrNoCategoryFolder);
  EXPECT_TRUE(manager->GetCompositeFolder(out));
  EXPECT_EQ(out, "composite/");
  // The folder is removed after a successful query, so the second answer must come from the disk
  // again and not from the first one.
  stdfs::remove(base / "composite");
  EXPECT_FALSE(manager->GetCompositeFolder(out));
  EXPECT_EQ(out, "");
}

TEST_F(CQRNArchiveMgrTest, LookupsLeaveTheWorkingFolderInTheBase) {
  Open();
  // Something else may move the working folder at any time. The lookup must bring it back to the
  // base, because its paths are relative to it. The result is ignored here: the folder is restored
  // even when nothing is found.
  stdfs::current_path(start);
  std::string name = "x";
  int kind = 0;
  std::string path;
  manager->FindResource(name, &kind, path, nullptr);
  EXPECT_EQ(stdfs::current_path(), base);
}

// Names from data files or peers: every finder either finds a file inside the base below its
// kind's folder or nothing, whatever the name holds.
TEST_F(CQRNArchiveMgrTest, HostileNamesStayInsideTheBaseOrAreRefused) {
  // Real files are placed just outside the base, under the names the requests aim at. Without them
  // an escaping name would miss for want of a file, and the test would pass without proving
  // anything.
  for (const char* outside :
       {"secret.tga", "secret.wav", "secret.mdt", "secret.x", "secret.3ds", "data/texture/secret.tga"}) {
    WriteFile(start / outside, "outside");
  }
  WriteFile(start.parent_path() / "secret.wav", "outside");
  Data("data/texture/inside.tga");
  Open();
  // The last name is built with an explicit length of 20, six letters, one zero byte and thirteen
  // characters after it, since a plain literal would stop at the zero. The 260 letters try a name
  // longer than a file system usually takes for one component.
  const std::vector<std::string> names = {"../secret",
                                          "..\\secret",
                                          "../../secret",
                                          "../../../secret",
                                          "/etc/passwd",
                                          (start / "secret").string(),
                                          "C:\\secret",
                                          "data/../../secret",
                                          "..",
                                          ".",
                                          "",
                                          "sub\\..\\..\\secret",
                                          "..\\..\\inside",
                                          "/inside.tga",
                                          "in\\..\\inside",
                                          std::string(260, 'a'),
                                          std::string("inside\0/../../secret", 20)};
  using Finder = bool (CQRNArchiveMgr::*)(std::string&, int*, std::string&, std::string*);
  const Finder finders[] = {&CQRNArchiveMgr::FindXFile, &CQRNArchiveMgr::FindCorvaneModel,
                            &CQRNArchiveMgr::Find3dsModel, &CQRNArchiveMgr::FindSound, &CQRNArchiveMgr::FindTexture};
  for (const std::string& request : names) {
    for (int kind = 0; kind <= 6; ++kind) {
      std::string name = request;
      int k = kind;
      std::string path;
      if (manager->FindResource(name, &k, path, nullptr)) {
        // A hit is allowed, because some requests end in "inside" once their folders are dropped,
        // but it must be this one file. Secret files and paths with ".." in them fail the
        // comparison.
        EXPECT_EQ(path, "data/texture/inside.tga") << request;
      }
    }
    // The finders are also called directly, without FindResource in between. They get the raw name
    // and must refuse all of these requests, even "/inside.tga".
    for (const Finder finder : finders) {
      std::string name = request;
      int kind = 0;
      std::string path;
      EXPECT_FALSE((manager->*finder)(name, &kind, path, nullptr)) << request;
    }
  }
}

TEST_F(CQRNArchiveMgrTest, LinksOutOfTheBaseAreNotFollowed) {
  WriteFile(start / "outside/x.wav", "outside");
  WriteFile(start / "secret.tga", "outside");
  // The sound folder has to go first, as a link cannot be created over an existing entry. After
  // that the whole folder leads outside, while leak.tga tests a single linked file.
  stdfs::remove(base / "data/sound");
  stdfs::create_directory_symlink(start / "outside", base / "data/sound");
  stdfs::create_symlink(start / "secret.tga", base / "data/texture/leak.tga");
  Data("data/texture/real.tga");
  stdfs::create_symlink(base / "data/texture/real.tga", base / "data/texture/alias.tga");
  Open();
  // What counts is where a link ends, not that it is a link: "alias" points to real.tga inside the
  // base and is found, while "leak" is refused for its own kind and for any kind.
  const struct {
    const char* name;
    int kind;
    bool found;
  } cases[] = {{"x", 4, false}, {"leak", 6, false}, {"alias", 6, true}, {"leak", 0, false}};
  for (const auto& c : cases) {
    std::string name = c.name;
    int kind = c.kind;
    std::string path;
    EXPECT_EQ(manager->FindResource(name, &kind, path, nullptr), c.found) << c.name;
  }
}

}  // namespace
