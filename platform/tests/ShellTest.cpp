/*
 * Checks what the desktop helpers agree to open and the exact text of the shortcuts they write.
 * Web addresses pass through a table of accepted and refused forms. File cases work in a temporary
 * folder.
 */
#include "platform/shell/Shell.h"

#include <gtest/gtest.h>

#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"

namespace {

struct AddressCase {
  const char* url;
  bool web;
};

// The scheme is matched in any letter case and needs something after it. A space, a line break or
// a leading dash refuses the address.
constexpr AddressCase kAddresses[] = {
    {"http://example.org/online.asp?lang=fr", true},
    {"HTTPS://example.org", true},
    {"https://", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"-http://example.org", false},
    {"http://example.org/a b", false},
    {"http://example.org/\n", false},
    {"", false},
};

TEST(ShellTest, OnlyHttpAndHttpsAddressesAreOpened) {
  for (const AddressCase& address : kAddresses)
    EXPECT_EQ(platform::shell::IsWebAddress(address.url), address.web) << address.url;
  EXPECT_FALSE(platform::shell::OpenWebAddress("--help")) << "nothing may reach the opener as an option";
}

TEST(ShellTest, MissingDocumentsAreNotOpened) {
  test_support::TempFolder temp;
  EXPECT_FALSE(platform::shell::OpenDocument(temp / "README_UK.TXT", temp.Path()));
}

TEST(ShellTest, AShortcutIsADesktopEntryWithEveryArgumentQuoted) {
  test_support::TempFolder temp;
  const std::filesystem::path file = temp / "Quarnel Demo.desktop";
  ASSERT_TRUE(platform::shell::WriteShortcut(
      file, {"Quarnel Demo", "/opt/Qu arnel/quarnel", {"50%", "a\"b$c`d\\e"}, "/opt/Qu arnel"}));
  const auto text = platform::fs::ReadWholeFile(file);
  ASSERT_TRUE(text);
  // Two layers of escaping meet here. Quoting turns a quote into \", then the entry file's own
  // escaping doubles the backslash, giving \\"; a single backslash thus ends up as four. A percent
  // sign is doubled, since Exec reads it as a field code.
  EXPECT_EQ(std::string(text->begin(), text->end()),
            "[Desktop Entry]\nType=Application\nName=Quarnel Demo\n"
            "Exec=\"/opt/Qu arnel/quarnel\" \"50%%\" \"a\\\\\"b\\\\$c\\\\`d\\\\\\\\e\"\nPath=/opt/Qu arnel\n");
  EXPECT_TRUE((std::filesystem::status(file).permissions() & std::filesystem::perms::owner_exec) !=
              std::filesystem::perms::none);
  // A line break in the name would start a new line in the entry, so nothing is written.
  EXPECT_FALSE(platform::shell::WriteShortcut(temp / "x.desktop", {"two\nlines", "/bin/true", {}, "/"}));
  EXPECT_FALSE(std::filesystem::exists(temp / "x.desktop"));
}

}  // namespace
