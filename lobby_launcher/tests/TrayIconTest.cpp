// The tray sign's logic: its menu, and Close ending every busy session and the program.
#include "lobby_launcher/TrayIcon.h"

#include <gtest/gtest.h>

#include "HarbrixTestSupport.h"
#include "lobby_launcher/CDiagTolvex2Cmpt.h"
#include "tests/support/FrameServer.h"

namespace {

using harbrix::CDiagTolvex2Cmpt;
using harbrix::TrayIcon;

// The program around the component, carrying out each request at once.
class ImmediateShell final : public harbrix::HarbrixShell {
 public:
  void PostQuit() override { quit = true; }
  // The removal runs inside the request, so it is finished when the caller gets control back.
  void PostForceRemove() override { component->ForceRemove(); }
  void PostStartWaiting() override {}

  // Set after construction, because the component's constructor already needs the shell.
  // PostForceRemove uses it unchecked, so it must be set before a removal is requested.
  CDiagTolvex2Cmpt* component = nullptr;
  bool quit = false;
};

TEST(TrayIconTest, TheMenuHoldsCloseUnderItsCommand) {
  ImmediateShell shell;
  const std::vector<TrayIcon::MenuItem> menu = TrayIcon(shell).Menu();
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].text, "Close");
  EXPECT_EQ(menu[0].command, 32768);
  EXPECT_STREQ(TrayIcon::kTip, "Direct Play Launcher");
}

TEST(TrayIconTest, CloseEndsEveryBusySessionAndTheProgram) {
  harbrix_test::SetTrace(0, 0);
  ASSERT_TRUE(harbrix_test::RegisterFakeGame(harbrix::kDemoApplication));
  test_support::FrameServer server;
  // mkdtemp writes the final name over the X's, so this must be a writable array, and paths may be
  // built from it only after the call.
  char folder[] = "/tmp/quarnel-tray-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string release = std::string(folder) + "/release";
  ImmediateShell shell;
  CDiagTolvex2Cmpt component(shell, platform::registry::RegistryStore(), nullptr);
  shell.component = &component;
  for (const char* destination : {"PLATFORM", "OTHER"}) {
    component.SetParameter("GUIDGAME", harbrix::kDemoApplication.Format());
    component.SetParameter("DESTID", destination);
    component.SetParameter("ADDRESSIPQUENBY", "127.0.0.1");
    component.SetParameter("PORTTCPIPQUENBY", std::to_string(server.Port()));
    // The test never creates this file, and both sessions must still be busy at the count below.
    component.SetParameter("INFO_GAME", "WAIT=" + release);
    ASSERT_EQ(component.ExecuteCmd("START"), platform::com::kOk);
  }
  ASSERT_EQ(component.BusySlots(), 2u);

  // The shell acts at once, so quit can be checked as soon as this returns.
  TrayIcon(shell).OnMenuCommand(TrayIcon::kCloseCommand);
  EXPECT_TRUE(shell.quit);
  const auto frames = server.Frames();
  ASSERT_EQ(frames.size(), 2u);
  // The header keeps four characters of an id, so "PLATFORM" arrives as "PLAT". The frames are
  // expected in the order the sessions started.
  EXPECT_EQ(harbrix_test::IdText(harbrix_test::ReadFrame(frames[0]).header.destId), "PLAT");
  EXPECT_EQ(harbrix_test::IdText(harbrix_test::ReadFrame(frames[1]).header.destId), "OTHE");
  for (const auto& frame : frames) EXPECT_EQ(harbrix_test::ReadFrame(frame).pairs.at("Action"), "STOG");
  std::filesystem::remove_all(folder);
}

}  // namespace
