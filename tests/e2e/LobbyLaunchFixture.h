// LobbyLaunchFixture: test support of the end-to-end lobby launches: this test is the lobby
// launcher (test_support::LobbyLaunchRig). Each test has a folder of its own with a game folder
// and a registration for a host and a client, and starts the real game off-screen under either,
// the race settings left in the shared block "LobbyLauncherInfos".
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/LobbyLaunchRig.h"

namespace lobby_e2e {

namespace fs = std::filesystem;
using platform::Guid;
using platform::dplay::ConnectionSettings;
using platform::dplay::LobbyMessage;
using test_support::kClientEntry;
using test_support::kHostEntry;
using test_support::kLobbyMessageSize;

inline const Guid kGame = test_support::kGameApplication;

// The host's boat, and the computer-steered boats it sends, travel under these network ids.
constexpr int kHostBoatNet = 1;
constexpr int kFirstComputerNet = 10;
constexpr int kLastComputerNet = 20;

inline bool IsComputerNet(int net) { return net >= kFirstComputerNet && net <= kLastComputerNet; }

inline std::vector<std::uint8_t> Block(bool host, const std::string& name, const std::string& id,
                                       const std::string& settings = "MAX=2") {
  return test_support::LobbyBlock(host, name, id, settings);
}

class LobbyLaunchFixture : public ::testing::Test {
 protected:
  LobbyLaunchFixture()
      : m_rig(std::getenv("QUARNEL_E2E_QUARNEL"), std::getenv("QUARNEL_E2E_BASEGEN")),
        m_root(m_rig.Root()),
        m_launcher(m_rig.Launcher()),
        m_instance(m_rig.Instance()),
        m_started(m_rig.Started()) {}
  void SetUp() override {
    ASSERT_EQ(m_rig.Error(), "");
    ::setenv("QUARNEL_FRAMES", "20", 1);
  }

  ConnectionSettings Settings(std::uint32_t flags, const std::string& player) const {
    return m_rig.Settings(flags, player);
  }
  std::uint32_t Start(const Guid& entry, const char* name, const ConnectionSettings& settings) {
    const std::optional<std::uint32_t> app = m_rig.Start(entry, name, settings);
    EXPECT_TRUE(app) << m_rig.Error();
    return app.value_or(0);
  }
  std::optional<LobbyMessage> Next(std::uint32_t app) { return m_rig.Next(app); }
  static std::uint32_t IdOf(const LobbyMessage& message) { return test_support::LobbyMessageId(message); }
  static void ExpectGameStarted(const std::optional<LobbyMessage>& message) {
    ASSERT_TRUE(message);
    ASSERT_EQ(message->kind, LobbyMessage::Kind::kStandard);
    ASSERT_EQ(message->data.size(), kLobbyMessageSize);
    EXPECT_EQ(IdOf(*message), platform::dplay::RegisteredMessageId("DPCUST_GAMESTARTED"));
    EXPECT_TRUE(std::all_of(message->data.begin() + 4, message->data.end(), [](std::uint8_t b) { return b == 0; }))
        << "no text with the game-started kind";
  }

  test_support::LobbyLaunchRig m_rig;
  const fs::path& m_root;
  platform::dplay::LobbyLauncher& m_launcher;
  const Guid& m_instance;
  // The games started, by application id.
  const std::vector<std::uint32_t>& m_started;
};

}  // namespace lobby_e2e
