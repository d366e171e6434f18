// Message boxes: the breaking of long lines, and on a real X display (the platform_message_box test
// runs it on a virtual one of 1280 x 1024) a box with a long question that stays inside the screen.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/window/MessageBox.h"
#include "platform/window/VideoBackend.h"
#include "platform/window/detail/WrapText.h"
#include "platform/x11/DesktopWindows.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/WaitUntil.h"

// Last: its macros would clash with the names of the headers above.
#include <X11/Xlib.h>

namespace {

using platform::detail::WrapText;

TEST(WrapTextTest, LongLinesBreakAtABlankElseAfterASlashElseAtTheLimit) {
  struct Case {
    const char* text;
    size_t columns;
    const char* wrapped;
  };
  const Case cases[] = {
      {"short line", 10, "short line"},
      {"one two three", 7, "one two\nthree"},
      {"one two three", 8, "one two\nthree"},
      {"a\nlong line here", 9, "a\nlong line\nhere"},
      {"/home/someone/games/Quarnel", 14, "/home/someone/\ngames/Quarnel"},
      {"abcdefghij", 4, "abcd\nefgh\nij"},
      {"Etes-vous sûr ? Tous", 14, "Etes-vous sûr\n? Tous"},
      {"ééééé", 2, "éé\néé\né"},
      {"", 5, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.columns), c.wrapped) << c.text;
}

class MessageBoxDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    if (platform::SelectedVideoBackend() != platform::VideoBackend::Sdl || std::getenv("DISPLAY") == nullptr)
      GTEST_SKIP() << "needs an X display and QUARNEL_VIDEO unset (run on a virtual display)";
  }
};

TEST_F(MessageBoxDisplayTest, AQuestionWithALongFolderFitsTheScreen) {
  std::string folder = "/home/a-sailor-with-a-long-name/Games/Sailing";
  while (folder.size() < 200) folder += "/Regatta Season";
  const std::string question =
      "Are you sure you want to uninstall Quarnel ? All files in the folder " + folder + "/Quarnel will be deleted !!!";
  // The box is asked for in a child, so that only one thread of a process talks to the display.
  const pid_t asking = test_support::ForkChild([&] {
    return platform::AskMessageBox("", question, platform::MessageButtons::kYesNo) == platform::MessageAnswer::kNo ? 0
                                                                                                                   : 1;
  });
  ASSERT_GT(asking, 0);

  const std::unique_ptr<platform::x11::DesktopWindows> desktop = platform::x11::DesktopWindows::Open();
  ASSERT_NE(desktop, nullptr);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  // The box is the one top-level window that is mapped.
  platform::x11::WindowId box = 0;
  XWindowAttributes attributes{};
  const bool shown = test_support::WaitUntil([&] {
    for (const platform::x11::WindowId window : desktop->TopLevel()) {
      if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable) {
        box = window;
        return true;
      }
    }
    return false;
  });
  if (shown) {
    EXPECT_LE(attributes.width, 1280);
    EXPECT_LE(attributes.width, DisplayWidth(display, DefaultScreen(display)));
    desktop->RequestClose(box);
  } else {
    ::kill(asking, SIGKILL);
  }
  XCloseDisplay(display);
  EXPECT_TRUE(shown) << "no box appeared";
  EXPECT_EQ(test_support::WaitChild(asking), shown ? 0 : 128 + SIGKILL) << "closing the box answers No";
}

}  // namespace
