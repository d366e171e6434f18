// Tests of the profile (INI) files: case-insensitive lookup, CRLF and LF reading, in-place
// changes that keep the other lines, the integer reading, creation on first write and the
// atomic replacement that leaves an unreadable file alone.
#include "platform/ini/IniFile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"

namespace platform::ini {
namespace {

// A file that cannot be read gives a marker text instead of an empty string, so a failed
// comparison tells a missing file from an empty one.
std::string ReadText(const std::filesystem::path& path) {
  const auto bytes = fs::ReadWholeFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

TEST(IniFileTest, SectionsAndKeysAreFoundWithoutCaseInCrlfAndLfFiles) {
  for (const std::string_view end : {"\r\n", "\n"}) {
    // The spaces around the equals sign and after the number must be trimmed for the value to
    // equal "65432". The last line has no line end, and the same key in two sections must keep two
    // values.
    const std::string text = "; best times\n[BestTime]" + std::string(end) + "19Auckland2 = 65432 " + std::string(end) +
                             "[Other]" + std::string(end) + "19Auckland2=1";
    const IniFile file = IniFile::Parse(text);
    EXPECT_EQ(file.Get("besttime", "19AUCKLAND2"), "65432");
    EXPECT_EQ(file.Get("BESTTIME", "19auckland2"), "65432");
    EXPECT_EQ(file.Get("other", "19Auckland2"), "1");
    EXPECT_FALSE(file.Get("BestTime", "20Auckland2"));
    EXPECT_FALSE(file.Get("Missing", "19Auckland2"));
  }
}

TEST(IniFileTest, OnlyKeyLinesOfTheFirstMatchingSectionCount) {
  // The search stops at the first [S], which holds a comment and a line without an equals sign but
  // no key. The k of the second [S] is therefore not found, and the line ahead of the headers
  // belongs to no section, not even to one with an empty name.
  const IniFile file =
      IniFile::Parse("k=before any section\n[S]\n;k=commented\nno equals sign\n[S]\nk=second section\n");
  EXPECT_FALSE(file.Get("S", "k"));
  EXPECT_FALSE(file.Get("", "k"));
}

TEST(IniFileTest, SetChangesOneLineAndKeepsEverythingElse) {
  IniFile file = IniFile::Parse("; keep me\n[BestTime]\nA=1\n\n[Next]\nB=2\n");
  ASSERT_TRUE(file.Set("besttime", "a", "5"));
  ASSERT_TRUE(file.Set("BestTime", "C", " 7 "));
  ASSERT_TRUE(file.Set("New", "D", "x y"));
  // Replacing a key writes the caller's spelling, so A=1 becomes a=5. The new key C goes after the
  // last filled line of its section, ahead of the blank line, with its value trimmed. A new
  // section goes at the end, and the LF line ends of the input come out as CRLF.
  EXPECT_EQ(file.Format(), "; keep me\r\n[BestTime]\r\na=5\r\nC=7\r\n\r\n[Next]\r\nB=2\r\n[New]\r\nD=x y\r\n");
  const IniFile reread = IniFile::Parse(file.Format());
  EXPECT_EQ(reread.Get("BESTTIME", "A"), "5");
  EXPECT_EQ(reread.Get("new", "d"), "x y");
}

TEST(IniFileTest, NamesAndValuesThatCouldNotBeReadBackAreRefused) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Such names would read back as something else: "k=x" with value v would give key k, ";k" would
  // turn into a comment, and the bracket in "a]b" would end the header early. A line break would
  // split the entry in two.
  for (const Case c : {Case{"", "k", "v"}, Case{"S", "", "v"}, Case{"a]b", "k", "v"}, Case{" S", "k", "v"},
                       Case{"S", "k=x", "v"}, Case{"S", ";k", "v"}, Case{"S", "[k", "v"}, Case{"S", "k ", "v"},
                       Case{"S", "k", "two\nlines"}, Case{"S\r", "k", "v"}}) {
    IniFile file = IniFile::Parse("[S]\nk=old\n");
    EXPECT_FALSE(file.Set(c.section, c.key, c.value)) << c.section << "/" << c.key << "/" << c.value;
    // A refused Set must leave the contents as they were, not half changed.
    EXPECT_EQ(file.Format(), "[S]\r\nk=old\r\n");
  }
}

TEST(IniFileTest, IntegersAreReadAsTheProfileFunctionsReadThem) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Reading skips leading blanks, takes an optional sign and stops at the first character that is
  // no digit, so "  -12ms" gives -12 and "3.9" gives 3. Text without a number gives 0, and values
  // out of range are held at the int32_t limits.
  for (const Case c : {Case{"65432", 65432}, Case{"  -12ms", -12}, Case{"+7", 7}, Case{"abc", 0}, Case{"", 0},
                       Case{"3.9", 3}, Case{"99999999999999", INT32_MAX}, Case{"-99999999999999", INT32_MIN}}) {
    EXPECT_EQ(ParseProfileInt(c.text), c.value) << c.text;
  }
}

TEST(IniFileTest, FileIsCreatedOnFirstWriteAndReadBack) {
  test_support::TempFolder folder;
  const auto path = folder / "QRNBestTime.RCD";
  // With no file yet, reading returns the caller's default and creates nothing that the first
  // write would have to deal with.
  EXPECT_EQ(ReadProfileInt(path, "BestTime", "19Auckland2", -1), -1);
  EXPECT_EQ(ReadProfileString(path, "BestTime", "19Auckland2", "none"), "none");
  ASSERT_TRUE(WriteProfileString(path, "BestTime", "19Auckland2", "65432"));
  EXPECT_EQ(ReadText(path), "[BestTime]\r\n19Auckland2=65432\r\n");
  ASSERT_TRUE(WriteProfileString(path, "besttime", "19AUCKLAND2", "60000"));
  ASSERT_TRUE(WriteProfileString(path, "BestTime", "19Cowes1", "70000"));
  // The second write found its line without regard to case and took over the new key spelling,
  // while the section header kept the old one.
  EXPECT_EQ(ReadText(path), "[BestTime]\r\n19AUCKLAND2=60000\r\n19Cowes1=70000\r\n");
  EXPECT_EQ(ReadProfileInt(path, "BESTTIME", "19auckland2", -1), 60000);
  EXPECT_EQ(ReadProfileInt(path, "BestTime", "19Trinite", 5), 5);
  // No temporary file is left beside it.
  EXPECT_EQ(fs::ListFolder(folder.Path()).size(), 1u);
}

TEST(IniFileTest, AFileThatCannotBeReadIsNeitherReadNorReplaced) {
  test_support::TempFolder folder;
  const auto big = folder / "big.ini";
  // The two lines ahead of the filler take 10 bytes, so the file is 10 bytes over
  // kMaxProfileBytes. The entry k=1 stands at its very start, yet the read must give the default,
  // because a file over the limit is refused whole.
  const std::string huge = "[S]\r\nk=1\r\n" + std::string(kMaxProfileBytes, ';');
  ASSERT_TRUE(fs::WriteFileAtomic(big, std::string_view(huge)));
  EXPECT_EQ(ReadProfileInt(big, "S", "k", -1), -1);
  EXPECT_FALSE(WriteProfileString(big, "S", "k", "2"));
  // Had the write treated the unreadable file as empty, the old contents would have been replaced
  // by a single entry.
  EXPECT_EQ(ReadText(big), huge);
  // A folder where the file should be is refused too.
  const auto folderPath = folder / "folder.ini";
  std::filesystem::create_directory(folderPath);
  EXPECT_FALSE(WriteProfileString(folderPath, "S", "k", "2"));
  EXPECT_TRUE(std::filesystem::is_directory(folderPath));
}

}  // namespace
}  // namespace platform::ini
