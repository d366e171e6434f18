// End-to-end launch through the lobby launcher: the plug-in's double asks Harbrix, started by
// the session bus, to start a race as its host; Harbrix launches the real game off-screen,
// registered as setup registers it, and relays its start and its end to a stub message server.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "lobby_launcher/HarbrixIds.h"
#include "network/CNetMsg.h"
#include "network/LobbyMsgHeader.h"
#include "platform/dplay/ApplicationRegistry.h"
#include "platform/os/Process.h"
#include "tests/support/FrameServer.h"
#include "tests/support/FreePort.h"
#include "tests/support/PluginDouble.h"
#include "tests/support/SessionBusClient.h"

namespace {

namespace fs = std::filesystem;

// Gives the program's exit code, or -1 when it cannot be launched or the wait yields no code, so a
// caller comparing with 0 fails in each of these cases.
int RunToEnd(const char* program, const std::vector<std::string>& arguments) {
  const std::optional<pid_t> pid = platform::os::LaunchProcess({program, arguments, {}, {}});
  return pid ? platform::os::WaitForProcess(*pid).value_or(-1) : -1;
}

// The message body starts right after the fixed-size header, so a frame must hold at least
// LobbyMsgHeader::kSize bytes: the length left is an unsigned difference. A body without "Action"
// gives an empty string, which matches neither expected action.
std::string ActionOf(const std::vector<std::uint8_t>& frame) {
  const CNetMsg body = CNetMsg::Parse(
      {reinterpret_cast<const char*>(frame.data()) + LobbyMsgHeader::kSize, frame.size() - LobbyMsgHeader::kSize});
  std::string action;
  return body.Get("Action", &action) ? action : "";
}

TEST(HarbrixLaunchTest, TheLobbyLaunchedGameReportsItsStartAndItsEnd) {
  // mkdtemp writes the folder's unique name over the X's, so this has to be a writable array, and
  // root is taken from it only after the call.
  char pattern[] = "/tmp/quarnel-e2e-harbrix-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  const fs::path game(std::getenv("QUARNEL_E2E_QUARNEL"));
  ASSERT_EQ(RunToEnd(std::getenv("QUARNEL_E2E_BASEGEN"), {(root / "game").string()}), 0);
  platform::dplay::ApplicationRegistry registry;
  // Registered under the same id that the plug-in's double passes as GUIDGAME below, which ties
  // the launch request to this executable and the generated folder.
  ASSERT_TRUE(registry.Register({"Quarnel Demo", harbrix::kDemoApplication, game.filename().string(),
                                 game.parent_path().string(), "", (root / "game").string()}));
  ASSERT_EQ(RunToEnd(std::getenv("QUARNEL_E2E_HARBRIX"), {"/RegServer"}), 0);
  test_support::SessionBusClient bus;
  // A program the session bus starts gets the bus's activation environment, not this test's, so
  // these values must be in place before Harbrix is activated. The frame count lets the game end
  // by itself, which the second message depends on.
  ASSERT_TRUE(bus.SetActivationEnvironment({{"QUARNEL_VIDEO", "offscreen"},
                                            {"ALSOFT_DRIVERS", "null"},
                                            {"QUARNEL_FRAMES", "20"},
                                            {"QUARNEL_DPLAY_ADDRESS", "127.0.0.1"},
                                            {"QUARNEL_DPLAY_PORT", std::to_string(test_support::FreeUdpPort())},
                                            {"QUARNEL_SIDE_PORT", std::to_string(test_support::FreeUdpPort())}}));
  test_support::FrameServer server;

  test_support::PluginDouble plugin;
  ASSERT_EQ(plugin.Created(), platform::com::kOk);
  plugin.SetAll({{"GUIDGAME", harbrix::kDemoApplication.Format()},
                 {"GUIDSESSION", platform::Guid::Random().Format()},
                 {"PLAYERNAME", "Ana"},
                 {"PLAYERID", "11"},
                 {"HOSTIPADDRESS", "127.0.0.1"},
                 {"SESSIONNAME", "Regatta"},
                 {"ISHOST", "1"},
                 {"ADDRESSIPQUENBY", "127.0.0.1"},
                 {"PORTTCPIPQUENBY", std::to_string(server.Port())},
                 {"DESTID", "PLATFORM"},
                 {"NUMMAXPLAYERS", "2"},
                 {"INFO_GAME", "NAME=Ana|MAX=2"}});
  ASSERT_EQ(plugin.Execute("START"), platform::com::kOk);

  // Fatal on failure, because the two frames are indexed below; their order matters too, the start
  // before the end.
  ASSERT_TRUE(server.WaitFrames(2)) << "the game reports its start, and its end once closed";
  const auto frames = server.Frames();
  EXPECT_EQ(ActionOf(frames[0]), "STAG");
  EXPECT_EQ(ActionOf(frames[1]), "STOG");
  EXPECT_TRUE(bus.WaitNameGone(test_support::kHarbrixBusName));
  fs::remove_all(root);
}

}  // namespace
