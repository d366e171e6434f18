// The installers on a real X display (the installer_display test runs them on a virtual one): the
// launcher dialog as shown, with a screenshot in QUARNEL_TEST_OUTPUT (or the working folder), and
// Helmkit's browser closing against windows of test programs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "installer/helmkit/BrowserClosing.h"
#include "installer/helmkit/BrowserIcons.h"
#include "installer/tests/SetupFixture.h"
#include "platform/os/Process.h"
#include "platform/ui/DialogDisplay.h"
#include "platform/ui/DialogView.h"
#include "tests/support/WaitUntil.h"

namespace installer_test {
namespace {

using namespace installer::setup;

// Creates the folder when it is missing, so the screenshot can be written on a first run.
stdfs::path OutputFolder() {
  const char* folder = std::getenv("QUARNEL_TEST_OUTPUT");
  const stdfs::path dir = folder != nullptr ? stdfs::path(folder) : stdfs::current_path();
  stdfs::create_directories(dir);
  return dir;
}

class InstallerDisplayTest : public SetupFixture {
 protected:
  // Skipping in SetUp keeps the test body from running. A QUARNEL_VIDEO that is set but empty
  // counts as unset.
  void SetUp() override {
    const char* video = std::getenv("QUARNEL_VIDEO");
    if (std::getenv("DISPLAY") == nullptr || (video != nullptr && *video != '\0'))
      GTEST_SKIP() << "needs an X display and QUARNEL_VIDEO unset (run on a virtual display)";
  }
};

TEST_F(InstallerDisplayTest, TheLauncherIsDrawnWithItsButtonsAndOnlyEnabledOnesAct) {
  ASSERT_TRUE(platform::ui::OpenDialogDisplay());
  CLauncherDlg launcher = MakeLauncher();
  platform::ui::DialogView view(launcher);
  view.Show();
  const platform::FrameImage image = view.Capture();
  ASSERT_GT(image.width, 0);
  bool drawn = false;
  // Goes pixel by pixel, four bytes each, and compares the first colour byte with that of the
  // first pixel. One difference is enough to show that the window is not a plain area.
  for (size_t i = 4; i < image.rgba.size() && !drawn; i += 4) drawn = image.rgba[i] != image.rgba[0];
  EXPECT_TRUE(drawn);
  std::ofstream out(OutputFolder() / "setup-launcher.ppm", std::ios::binary);
  out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
  // The P6 format holds three bytes for each pixel, so the fourth byte, the alpha value, is left
  // out.
  for (size_t i = 0; i < image.rgba.size(); i += 4) out.write(reinterpret_cast<const char*>(&image.rgba[i]), 3);

  view.Click(kIdPlay);
  view.Click(kIdUninstall);
  EXPECT_TRUE(services.started.empty());
  EXPECT_EQ(services.quits, 0) << "disabled buttons do nothing";
  // The read-me button is enabled, so this click shows that clicks do reach the dialog and that
  // the two before it were really ignored.
  view.Click(kIdReadMe);
  EXPECT_EQ(services.opened.size(), 1u);
}

// A test program's window: its class, optionally an icon, and whether it was asked to close.
class TestWindow {
 public:
  // The window lives in a process of its own and reports through two files. Their paths are passed
  // as arguments, and Ready and Closed only look whether the files exist.
  TestWindow(const stdfs::path& folder, const std::string& name, const std::string& className,
             const installer::helmkit::SmallIcon* icon)
      : m_ready(folder / (name + ".ready")), m_closed(folder / (name + ".closed")) {
    std::vector<std::string> arguments{className, m_ready.string(), m_closed.string()};
    if (icon != nullptr) {
      const stdfs::path iconFile = folder / (name + ".icon");
      // The temporary stream is closed at the end of this statement, so the icon is completely
      // written before the program starts.
      std::ofstream(iconFile, std::ios::binary).write(reinterpret_cast<const char*>(icon->data()), icon->size());
      arguments.push_back(iconFile.string());
    }
    m_pid = platform::os::LaunchProcess({QUARNEL_X11_TEST_WINDOW, arguments, {}, {}});
  }
  // Ends the program and then waits for it, so that no dead process entry is left. Without a pid
  // the launch failed and there is nothing to end.
  ~TestWindow() {
    if (!m_pid) return;
    static_cast<void>(platform::os::ForceEnd(*m_pid));
    static_cast<void>(platform::os::WaitForProcess(*m_pid));
  }
  bool Ready() const { return stdfs::exists(m_ready); }
  bool Closed() const { return stdfs::exists(m_closed); }

 private:
  stdfs::path m_ready;
  stdfs::path m_closed;
  std::optional<pid_t> m_pid;
};

// Moves the first bytes of one table icon by shift. Values above 200 go down and the others up, so
// the shifts of 15 and 16 used here cannot wrap: 200 + 16 is 216 and 201 - 16 is 185.
installer::helmkit::SmallIcon Shifted(int shift, size_t bytes) {
  installer::helmkit::SmallIcon icon = installer::helmkit::BrowserIconTable()[2].pixels;
  for (size_t i = 0; i < bytes; ++i) icon[i] = static_cast<uint8_t>(icon[i] > 200 ? icon[i] - shift : icon[i] + shift);
  return icon;
}

TEST_F(InstallerDisplayTest, BrowserFramesAndWindowsWithABrowserIconGetACloseRequest) {
  const installer::helmkit::SmallIcon near = Shifted(15, installer::helmkit::SmallIcon().size());
  const installer::helmkit::SmallIcon far = Shifted(16, 1);
  TestWindow frame(temp.Path(), "frame", "IEFrame", nullptr);
  // Both icon windows have the same class, so only the icon can decide between them: all bytes off
  // by 15 must match, one byte off by 16 must not.
  TestWindow nearIcon(temp.Path(), "near", "Viewer", &near);
  TestWindow farIcon(temp.Path(), "far", "Viewer", &far);
  TestWindow plain(temp.Path(), "plain", "Editor", nullptr);
  // The programs start on their own time. Closing before every window is up could miss one, and
  // the checks below would then prove nothing.
  ASSERT_TRUE(test_support::WaitUntil(
      [&] { return frame.Ready() && nearIcon.Ready() && farIcon.Ready() && plain.Ready(); }, std::chrono::seconds(30)));

  EXPECT_TRUE(installer::helmkit::CloseBrowsers(true));
  EXPECT_FALSE(frame.Closed()) << "probing closes nothing";
  EXPECT_TRUE(installer::helmkit::CloseBrowsers(false));
  // A close request is only a message to the other process, so its effect has to be waited for.
  EXPECT_TRUE(test_support::WaitUntil([&] { return frame.Closed() && nearIcon.Closed(); }, std::chrono::seconds(30)));
  // Once the closed windows have gone, nothing left looks like a browser: the icon 16 off is no match.
  EXPECT_TRUE(
      test_support::WaitUntil([] { return !installer::helmkit::CloseBrowsers(true); }, std::chrono::seconds(30)));
  // Checked only after the probe finds no browser any more, when the closing is over and a wrongly
  // closed window would have had time to show.
  EXPECT_FALSE(farIcon.Closed());
  EXPECT_FALSE(plain.Closed());
}

}  // namespace
}  // namespace installer_test
