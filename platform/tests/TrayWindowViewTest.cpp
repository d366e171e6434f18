// The tray sign's window on a real (virtual) display: its title and menu drawn, and the menu's
// command forwarded. With QUARNEL_SCREENSHOT_DIR set, the capture is kept there as "tray.ppm".
#include "platform/ui/TrayWindowView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ui/DialogDisplay.h"
#include "platform/window/VideoBackend.h"

namespace {

using platform::ui::TrayWindowView;

void KeepScreenshot(const platform::FrameImage& image) {
  const char* folder = std::getenv("QUARNEL_SCREENSHOT_DIR");
  if (folder == nullptr) return;
  std::ofstream out(std::filesystem::path(folder) / "tray.ppm", std::ios::binary);
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) out.write(reinterpret_cast<const char*>(&image.rgba[i]), 3);
}

TEST(TrayWindowViewDisplayTest, TheSignShowsItsMenuAndForwardsClose) {
  if (platform::SelectedVideoBackend() != platform::VideoBackend::Sdl || std::getenv("DISPLAY") == nullptr) {
    GTEST_SKIP() << "needs an X display and QUARNEL_VIDEO unset (run on a virtual display)";
  }
  ASSERT_TRUE(platform::ui::OpenDialogDisplay());
  std::vector<int> commands;
  TrayWindowView view("Direct Play Launcher", {{"Close", 32768}}, [&](int command) { commands.push_back(command); });
  view.Show();
  const platform::FrameImage image = view.Capture();
  ASSERT_GT(image.width, 0);
  KeepScreenshot(image);
  // The menu bar and the label draw more than one colour.
  const auto first = image.rgba.begin();
  EXPECT_TRUE(std::any_of(first, image.rgba.end(), [&](std::uint8_t byte) { return byte != *first; }));
  EXPECT_GE(TrayWindowView::EventDescriptor(), 0);
  TrayWindowView::HandleEvents();
  view.ChooseEntry(0);
  view.ChooseEntry(1);
  EXPECT_EQ(commands, std::vector<int>{32768});
}

}  // namespace
