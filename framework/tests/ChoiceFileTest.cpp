// Tests of the chooser's choice file: the keyword bytes written per interface, the first-line match
// without case, line ends that make a keyword miss, and missing or uncreatable files.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/io/ChoiceFile.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace framework;
using namespace std::string_literals;
using test_support::TempFolder;

// A missing file gives a marker text, so that it cannot be mistaken for an empty file, which some
// cases expect.
std::string FileText(const std::filesystem::path& path) {
  const auto bytes = platform::fs::ReadWholeFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

TEST(ChoiceFileTest, EachInterfaceWritesItsKeywordWithoutALineEnd) {
  TempFolder folder;
  // The values 3 and 0 have no keyword, yet writing them succeeds and leaves an empty file. The s
  // suffix keeps the zero byte that a plain literal would lose.
  const struct {
    int32_t choice;
    std::string bytes;
  } cases[] = {
      {kChoiceDirect3DPro, "DIRECT3DPRO"},
      {kChoiceDirect3D, "DIRECT3D"},
      {kChoiceGlide, "GLIDE"},
      {kChoiceOpenGL, "OPENGL\0"s},
      {3, ""},
      {0, ""},
  };
  // All cases write to the same file, so DIRECT3D after DIRECT3DPRO also shows that the old
  // contents are replaced and no tail is left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    ASSERT_TRUE(WriteChoiceFile(folder / "Config.txt", c.choice));
    EXPECT_EQ(FileText(folder / "Config.txt"), c.bytes);
  }
  ASSERT_TRUE(WriteChoiceFile(folder / "Config.txt", kChoiceOpenGL));
  const std::string opengl = FileText(folder / "Config.txt");
  ASSERT_EQ(opengl.size(), 7u);
  EXPECT_EQ(opengl.back(), '\0');
}

// The whole text up to the zero byte must equal a keyword. DIRECT3 is too short, and a trailing
// space or line end is enough to miss.
TEST(ChoiceFileTest, TheFirstLineIsMatchedWithoutCaseUpToItsZeroByte) {
  const struct {
    std::string bytes;
    std::optional<int32_t> choice;
  } cases[] = {
      {"opengl", kChoiceOpenGL},
      {"OPENGL\0"s, kChoiceOpenGL},
      {"OpenGL\0trailing"s, kChoiceOpenGL},
      {"DIRECT3DPRO", kChoiceDirect3DPro},
      {"direct3d", kChoiceDirect3D},
      {"Glide", kChoiceGlide},
      {"OPENGL\n", std::nullopt},
      {"OPENGL\r\n", std::nullopt},
      {"GLIDE ", std::nullopt},
      {"DIRECT3", std::nullopt},
      {"", std::nullopt},
      {"DIRECT3DPROXXXXXXXXX", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(ParseChoice(c.bytes), c.choice);
  }
}

TEST(ChoiceFileTest, ReadingKeepsTheChoiceWhenNothingMatchesAndFailsWithoutAFile) {
  TempFolder folder;
  // Starts from a real choice, so that an unwanted overwrite would show.
  int32_t choice = kChoiceGlide;
  EXPECT_FALSE(ReadChoiceFile(folder / "Config.txt", &choice));
  EXPECT_EQ(choice, kChoiceGlide);

  ASSERT_TRUE(platform::fs::WriteFileAtomic(folder / "Config.txt", std::string_view("OPENGL\n")));
  // True means that the file was read, not that a keyword matched.
  EXPECT_TRUE(ReadChoiceFile(folder / "Config.txt", &choice));
  EXPECT_EQ(choice, kChoiceGlide) << "a line end makes the keyword miss";

  ASSERT_TRUE(platform::fs::WriteFileAtomic(folder / "config.TXT", std::string_view("opengl")));
  // Leaves only the differently spelled name. This relies on a file system that treats the two
  // names as separate files.
  std::filesystem::remove(folder / "Config.txt");
  EXPECT_TRUE(ReadChoiceFile(folder / "Config.txt", &choice)) << "the name is found without case";
  EXPECT_EQ(choice, kChoiceOpenGL);
}

TEST(ChoiceFileTest, AFileThatCannotBeCreatedWritesNothing) {
  TempFolder folder;
  // The parent folder is not created on the way.
  EXPECT_FALSE(WriteChoiceFile(folder / "missing" / "Config.txt", kChoiceGlide));
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

}  // namespace
