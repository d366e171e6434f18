// The player profiles in "Menu/": the profiles listed sorted without case, the name file's name
// taken without its line end, and a name that is no plain file name of "Menu/" passed over for the
// first listed profile, with nothing written where it points.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/CMenuManager.h"
#include "frontend/tests/MenuFixture.h"
#include "platform/fs/Fs.h"

namespace {

namespace stdfs = std::filesystem;

// Checks the listing of profiles, the choice of the one in use and the writing of its name, with
// real files under the engine's base folder. The helpers lay out the folder and the name file, the
// manager is asked to list, read or build, and the outcome is taken from its answers or from the
// bytes left on disk.
class MenuProfilesTest : public frontend_test::MenuFixture {
 protected:
  stdfs::path MenuFolder() const { return engine.Base() / "Menu"; }
  // Files of "Menu/" (a name ending in "/" is a folder), each holding "keep".
  void WriteMenuFiles(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      const stdfs::path path = MenuFolder() / name;
      if (name.back() == '/') {
        stdfs::create_directories(path);
        continue;
      }
      // The folder may have just been removed by the test, and a name such as "sub/x.cfg" needs
      // its sub-folder as well.
      stdfs::create_directories(path.parent_path());
      // Written in place: a temporary name beside the longest names would pass the name limit.
      std::ofstream(path, std::ios::binary) << "keep";
      // A failed assertion here leaves this helper only; the calling test is marked failed but
      // goes on.
      ASSERT_TRUE(stdfs::is_regular_file(path)) << name;
    }
  }
  void WriteNameFile(std::string_view bytes) {
    ASSERT_TRUE(platform::fs::WriteFileAtomic(MenuFolder() / "Profile.dat", bytes));
  }
};

TEST_F(MenuProfilesTest, TheProfilesAreListedSortedWithoutCase) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string listed;
  };
  // Names are joined by "|" without their extension. "notes.txt" has the wrong extension and
  // "folder.cfg" is a folder, so neither is listed. "NewProfile" is added at the end when it has
  // no file, and takes its sorted place, before "oscar", when it has one.
  const Case cases[] = {
      {"none", {}, "NewProfile"},
      {"the default last when it has no file",
       {"carl.cfg", "Bob.cfg", "alice.cfg", "notes.txt", "folder.cfg/"},
       "alice|Bob|carl|NewProfile"},
      {"the default among the others when it has one",
       {"carl.cfg", "Bob.cfg", "alice.cfg", "NewProfile.cfg", "oscar.cfg"},
       "alice|Bob|carl|NewProfile|oscar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The profiles of all the cases are removed, so that one case's files do not show up in the
    // next list.
    for (const char* profile : {"carl.cfg", "Bob.cfg", "alice.cfg", "NewProfile.cfg", "oscar.cfg"}) {
      stdfs::remove(MenuFolder() / profile);
    }
    WriteMenuFiles(c.files);
    EXPECT_EQ(manager->ListProfiles(), c.listed);
  }
}

TEST_F(MenuProfilesTest, TheNameFilesProfileIsUsedWhenItIsAPlainFileNameOfTheMenuFolder) {
  const std::string longest(CMenuManager::kMaxProfileName, 'n');
  const std::string tooLong(CMenuManager::kMaxProfileName + 1, 'n');
  struct Case {
    const char* name;
    std::string nameFile;
    std::vector<std::string> files;  // besides "Bob.cfg" and "alice.cfg"
    std::string used;
    bool fromNameFile;
  };
  // Each refused name except "zed" has its file on disk, so it is the name that is refused and not
  // a missing file. The fallback is "alice", the first of the list when case is ignored, although
  // "Bob" would come first by byte order.
  const Case cases[] = {
      {"a name with its line end", "Bob\r\n", {}, "Bob", true},
      {"a name with a carriage return alone", "Bob\r", {}, "Bob", true},
      {"a name and a second line", "Bob\nalice", {}, "Bob", true},
      {"the longest name", longest + "\r\n", {longest + ".cfg"}, longest, true},
      {"a name without its file", "zed", {}, "alice", false},
      {"a name one byte too long", tooLong, {tooLong + ".cfg"}, "alice", false},
      {"a parent folder", "../x", {"../x.cfg"}, "alice", false},
      {"a parent folder written the other way", "..\\x", {"..\\x.cfg"}, "alice", false},
      {"a sub-folder", "sub/x", {"sub/x.cfg"}, "alice", false},
      {"a colon", "c:x", {"c:x.cfg"}, "alice", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stdfs::remove_all(MenuFolder());
    WriteMenuFiles({"Bob.cfg", "alice.cfg"});
    WriteMenuFiles(c.files);
    WriteNameFile(c.nameFile);
    EXPECT_EQ(manager->ReadProfileName(), c.fromNameFile);
    EXPECT_EQ(manager->GetProfileName(), c.used);
  }
  // With the folder emptied, only "x.cfg" beside it exists, so the list has no profile to fall
  // back on and the default name is used.
  stdfs::remove_all(MenuFolder());
  WriteMenuFiles({"../x.cfg"});
  WriteNameFile("../x");
  EXPECT_FALSE(manager->ReadProfileName());
  EXPECT_EQ(manager->GetProfileName(), "NewProfile") << "no profile listed";
  // The length is given because a view made from the literal alone would stop at the zero byte and
  // see just "a".
  EXPECT_FALSE(CMenuManager::IsUsableProfileName(std::string_view("a\0b", 3)));
}

TEST_F(MenuProfilesTest, AnUnusableNameLeavesTheFileItNamesAlone) {
  WriteMenuFiles({"../x.cfg", "alice.cfg"});
  WriteNameFile("../x");
  Page("Accueil");
  ASSERT_TRUE(manager->Build());
  // The built manager is replaced before the checks, so they read what is on disk once it is gone.
  NewManager();
  EXPECT_EQ(platform::fs::ReadWholeFile(engine.Base() / "x.cfg"), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
  EXPECT_EQ(platform::fs::ReadWholeFile(MenuFolder() / "Profile.dat"),
            (std::vector<std::uint8_t>{'a', 'l', 'i', 'c', 'e'}));
  EXPECT_EQ(platform::fs::ReadWholeFile(MenuFolder() / "alice.cfg"), std::vector<std::uint8_t>())
      << "the profile used, written again: a page without saved items";
}

TEST_F(MenuProfilesTest, TheNameIsWrittenAsItIs) {
  // The "%s" would be altered if the name were used as a format, and the bytes 0xE9 if it were
  // converted to another encoding.
  manager->SetProfileName("50%s d'\xE9t\xE9");
  ASSERT_TRUE(manager->WriteProfileName());
  const auto bytes = platform::fs::ReadWholeFile(MenuFolder() / "Profile.dat");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "50%s d'\xE9t\xE9");
}

}  // namespace
