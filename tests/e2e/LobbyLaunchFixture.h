// LobbyLaunchFixture: test support of the end-to-end lobby launches: this test is the lobby
// launcher. Each test has a folder of its own with a game folder and a registration for a host
// and a client, and starts the real game off-screen under either, the race settings left in the
// shared block "LobbyLauncherInfos".
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes/ByteWriter.h"
#include "platform/dplay/LobbyLauncher.h"
#include "platform/dplay/LobbyMessageIds.h"
#include "platform/dplay/ServiceProviders.h"
#include "platform/os/Process.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/FreePort.h"
#include "tests/support/LobbyMessages.h"

namespace lobby_e2e {

namespace fs = std::filesystem;
using platform::Guid;
using platform::dplay::ConnectionSettings;
using platform::dplay::LobbyMessage;

// The game's application id, in whose sessions both games meet.
inline const Guid kGame = *Guid::Parse("{8B5785C0-F422-11D2-B779-00A0C9A0FD9C}");
// The two registrations this launcher starts the game under (one game folder each).
inline const Guid kHostEntry = *Guid::Parse("{E2E00000-0000-0000-0000-000000000001}");
inline const Guid kClientEntry = *Guid::Parse("{E2E00000-0000-0000-0000-000000000002}");
inline constexpr std::size_t kLobbyMessageSize = 516;

// The block "LobbyLauncherInfos" for one player (no race server), n + 225 bytes; the game-info
// text after the player's name.
inline std::vector<std::uint8_t> Block(bool host, const std::string& name, const std::string& id,
                                const std::string& settings = "MAX=2") {
  const std::string info = "NAME=" + name + "|" + settings;
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  out.U32(host ? 1 : 0);
  out.FixedText(name, 65);
  out.FixedText(id, 65);
  out.FixedText("127.0.0.1", 34);
  out.U32(static_cast<std::uint32_t>(info.size()));
  out.FixedText(info, info.size() + 1);
  out.U32(1);
  out.FixedText("", 36);
  out.U32(0);
  out.U32(8);
  out.U32(0);
  return bytes;
}

class LobbyLaunchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_root.empty());
    ::setenv("QUARNEL_REGISTRY", (m_root / "registry").c_str(), 1);
    ::setenv("QUARNEL_VIDEO", "offscreen", 1);
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    ::setenv("QUARNEL_FRAMES", "20", 1);
    ::setenv("QUARNEL_DPLAY_PORT", std::to_string(test_support::FreeUdpPort()).c_str(), 1);
    ::setenv("QUARNEL_DPLAY_ADDRESS", "127.0.0.1", 1);
    ::setenv("QUARNEL_SIDE_PORT", std::to_string(test_support::FreeUdpPort()).c_str(), 1);
    const fs::path game(std::getenv("QUARNEL_E2E_QUARNEL"));
    for (const auto& [name, entry] : {std::pair{"host", kHostEntry}, std::pair{"client", kClientEntry}}) {
      const fs::path folder = m_root / name;
      const auto basegen = platform::os::LaunchProcess({std::getenv("QUARNEL_E2E_BASEGEN"), {folder.string()}, {}, {}});
      ASSERT_TRUE(basegen);
      ASSERT_EQ(platform::os::WaitForProcess(*basegen), 0);
      fs::create_directories(m_root / name / "run");
      fs::permissions(m_root / name / "run", fs::perms::owner_all);
      ASSERT_TRUE(m_registry.Register({std::string("Quarnel ") + name, entry, game.filename().string(),
                                       game.parent_path().string(), "", folder.string()}));
    }
  }
  // A game a failed test left running is ended with it.
  void TearDown() override {
    for (const std::uint32_t app : m_started) {
      if (const std::optional<pid_t> game = m_launcher.ProcessId(app)) ::kill(*game, SIGKILL);
    }
    fs::remove_all(m_root);
  }

  ConnectionSettings Settings(std::uint32_t flags, const std::string& player) const {
    ConnectionSettings settings;
    settings.flags = flags;
    settings.session.instance = m_instance;
    settings.session.application = kGame;
    settings.session.name = "Regatta";
    settings.playerName = player;
    settings.serviceProvider = platform::dplay::TcpIpProvider();
    settings.hostAddress = "127.0.0.1";
    return settings;
  }
  // Starts one game with its own runtime folder (each holds its own single-instance lock).
  std::uint32_t Start(const Guid& entry, const char* name, const ConnectionSettings& settings) {
    ::setenv("XDG_RUNTIME_DIR", (m_root / name / "run").c_str(), 1);
    std::uint32_t app = 0;
    std::string error;
    EXPECT_EQ(m_launcher.RunApplication(entry, settings, &app, &error), platform::dplay::Result::kOk) << error;
    m_started.push_back(app);
    return app;
  }
  // The game's next lobby message, while the launcher serves both games.
  std::optional<LobbyMessage> Next(std::uint32_t app) { return test_support::NextLobbyMessage(m_launcher, app, 120); }
  static std::uint32_t IdOf(const LobbyMessage& message) {
    return message.data[0] | message.data[1] << 8 | message.data[2] << 16 |
           static_cast<std::uint32_t>(message.data[3]) << 24;
  }
  static void ExpectGameStarted(const std::optional<LobbyMessage>& message) {
    ASSERT_TRUE(message);
    ASSERT_EQ(message->kind, LobbyMessage::Kind::kStandard);
    ASSERT_EQ(message->data.size(), kLobbyMessageSize);
    EXPECT_EQ(IdOf(*message), platform::dplay::RegisteredMessageId("DPCUST_GAMESTARTED"));
    EXPECT_TRUE(std::all_of(message->data.begin() + 4, message->data.end(), [](std::uint8_t b) { return b == 0; }))
        << "no text with the game-started kind";
  }

  // A temporary folder; empty when none could be made.
  static fs::path MakeRoot() {
    char pattern[] = "/tmp/quarnel-e2e-lobby-XXXXXX";
    return ::mkdtemp(pattern) != nullptr ? fs::path(pattern) : fs::path();
  }

  // Made before the registry, which is this test's own (not the user's, nor another test's that
  // runs beside this one).
  fs::path m_root = MakeRoot();
  platform::dplay::ApplicationRegistry m_registry{platform::registry::RegistryStore(m_root / "registry")};
  platform::dplay::LobbyLauncher m_launcher{m_registry};
  Guid m_instance = Guid::Random();
  std::vector<std::uint32_t> m_started;
};

}  // namespace lobby_e2e
