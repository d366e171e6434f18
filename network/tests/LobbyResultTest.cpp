// The lobby results a lobby-launched game sends, as its launcher receives them.
#include <gtest/gtest.h>

#include <filesystem>

#include "network/CDPlayQRNEngine.h"
#include "platform/dplay/LobbyLauncher.h"
#include "platform/dplay/LobbyMessageIds.h"
#include "platform/dplay/ServiceProviders.h"
#include "tests/support/LobbyMessages.h"

namespace {

using platform::dplay::LobbyMessage;

const platform::Guid kPeer = *platform::Guid::Parse("{5A5A5A5A-0000-1111-2222-333344445555}");

// The message's id and the text behind it (up to its NUL); every byte after the NUL is zero.
std::pair<std::uint32_t, std::string> Unpack(const std::vector<std::uint8_t>& message) {
  EXPECT_EQ(message.size(), CDPlayQRNEngine::kLobbyMessageSize);
  // The top byte is widened to unsigned before the shift; as a promoted int, a value of 0x80 or
  // more would be shifted into the sign bit.
  const std::uint32_t id =
      message[0] | message[1] << 8 | message[2] << 16 | static_cast<std::uint32_t>(message[3]) << 24;
  const auto end = std::find(message.begin() + 4, message.end(), 0);
  EXPECT_TRUE(std::all_of(end, message.end(), [](std::uint8_t b) { return b == 0; }));
  return {id, std::string(message.begin() + 4, end)};
}

// Runs the peer program as a real lobby application: it is registered in a temporary registry with
// lobby-result as its argument, launched, and its messages are collected until it ends.
TEST(LobbyResultTest, TheThreeKindsReachTheLauncherAsFiveHundredSixteenBytes) {
  char pattern[] = "/tmp/quarnel-lobby-XXXXXX";
  // mkdtemp writes the folder's name over the X characters, so the pattern has to be a writable
  // array.
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  platform::dplay::ApplicationRegistry registry{platform::registry::RegistryStore(folder)};
  const std::filesystem::path peer(QUARNEL_NETWORK_PEER);
  ASSERT_TRUE(
      registry.Register({"Peer", kPeer, peer.filename().string(), peer.parent_path().string(), "lobby-result", ""}));
  platform::dplay::LobbyLauncher launcher(registry);
  platform::dplay::ConnectionSettings settings;
  settings.flags = platform::dplay::ConnectionSettings::kJoinSession;
  settings.serviceProvider = platform::dplay::TcpIpProvider();
  std::uint32_t app = 0;
  ASSERT_EQ(launcher.RunApplication(kPeer, settings, &app), platform::dplay::Result::kOk);

  std::vector<LobbyMessage> messages;
  while (messages.empty() || messages.back().kind != LobbyMessage::Kind::kAppTerminated) {
    std::optional<LobbyMessage> message = test_support::NextLobbyMessage(launcher, app);
    // No message in time ends the loop, and the count below then fails instead of the test
    // hanging.
    if (!message) break;
    messages.push_back(std::move(*message));
  }
  // Removed before the assertions, since a failed ASSERT returns at once and would leave the
  // folder behind.
  std::filesystem::remove_all(folder);
  // Four results and the end of the application. The peer sends kinds 1, 2, 3 and then 2 again;
  // its last call, with the unknown kind 4, is refused and adds nothing here.
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[4].kind, LobbyMessage::Kind::kAppTerminated);
  using platform::dplay::RegisteredMessageId;
  EXPECT_EQ(Unpack(messages[0].data), std::make_pair(RegisteredMessageId("DPCUST_GAMESTARTED"), std::string()));
  // The boat owners are 0x102, 0x101, 0x999 and 0x103. The local player 0x101 gives WINNERID its
  // lobby id 11, the others follow in LOOSERID with a semicolon before each, and 0x999 is dropped
  // because no player has that id.
  EXPECT_EQ(Unpack(messages[1].data), std::make_pair(RegisteredMessageId("DPCUST_SESSIONSTARTED"),
                                                     std::string("00280010LOOSERID=;22;330000CWINNERID=110")));
  EXPECT_EQ(Unpack(messages[2].data), std::make_pair(RegisteredMessageId("DPCUST_SESSIONFINISHED"),
                                                     std::string("0026000FLOOSERID=11;250000BWINNERID=10")));
  // The 0 after WINNERID= is the entry's closing character and not a value: the length 000A is 9
  // characters plus that one.
  EXPECT_EQ(Unpack(messages[3].data).second, "00260010LOOSERID=;22;330000AWINNERID=0")
      << "without the local player's boat WINNERID is empty";
  ASSERT_EQ(launcher.ProcessId(app).has_value(), true);
}

}  // namespace
