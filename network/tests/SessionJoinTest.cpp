// A game's network engine in a real session on the loopback with other programs' sides of it,
// driven here byte by byte: who the host is, who may join once the race has started, how a
// newcomer's datagram address becomes known, and what one connection's players may make.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "network/CDPlayQRNEngine.h"
#include "network/detail/ControlMessages.h"
#include "network/tests/NetworkTestSupport.h"
#include "platform/dplay/ServiceProviders.h"
#include "platform/dplay/Session.h"
#include "platform/net/UdpSocket.h"

namespace {

using network_test::PacketBytes;
using network_test::RecordingObject;
using network_test::RunUntil;
using platform::dplay::PlayerId;
using platform::dplay::Result;
using platform::dplay::Session;
using Bytes = std::vector<std::uint8_t>;

const platform::Guid kDefaultApplication = *platform::Guid::Parse("{85238600-8081-11D2-AD62-0080C84781AE}");

// The race as the engine asks about it.
class RaceState : public NetworkGameLink {
 public:
  bool IsRaceLoaded() override { return true; }
  bool IsRaceStarted() override { return started; }
  std::vector<std::uint32_t> GetBoatOwners() override { return {}; }
  std::optional<LobbyRaceResult> GetPlayerResult() override { return std::nullopt; }

  bool started = false;
};

// The host's engine; it may take itself for a lobby-launched one, whose maximum of players the
// session (the lobby's) does not take.
class HostEngine : public CDPlayQRNEngine {
 public:
  void ActAsLobbied() { m_lobbied = true; }
};

// The engine hosting here, and other programs joining it with players of their choosing.
class SessionJoinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetGameLink(&race);
    host.SetPlayerName("Ana");
    ASSERT_EQ(network_test::HostSession(host, &m_port), 1);
  }

  // Another program's side, joined; its player's id (0 when the join failed).
  PlayerId Join(Session& side, const char* name, std::uint32_t flags = 0, const Bytes& data = {0, 0, 0, 0}) {
    std::vector<platform::dplay::SessionInfo> found;
    if (side.InitializeConnection(platform::dplay::TcpIpProvider(), "") != Result::kOk ||
        side.EnumSessions(kDefaultApplication, 5000, &found) != Result::kOk || found.empty() ||
        side.Open(found[0], Session::OpenMode::kJoin) != Result::kOk) {
      return 0;
    }
    PlayerId id = 0;
    return side.CreatePlayer(name, flags, data, &id) == Result::kOk ? id : 0;
  }
  // The next control message the host sends `player`, while the host runs; its number and
  // payload.
  std::optional<std::pair<std::uint16_t, Bytes>> NextFromHost(Session& side, PlayerId player) {
    std::optional<platform::dplay::ReceivedMessage> message;
    RunUntil([&] { host.Run(); },
             [&] {
               while ((message = side.Receive(player)) && (message->from != 1 || message->data.size() < 20)) {
               }
               return message.has_value();
             });
    if (!message) return std::nullopt;
    const CNetPacket packet(message->data);
    return std::pair{packet.GetNumber(), Bytes(message->data.begin() + 20, message->data.end())};
  }
  Session Side() { return Session({m_port, platform::net::kLoopbackAddress}); }

  RaceState race;
  HostEngine host;
  std::uint16_t m_port = 0;
};

// A lobby-launched host closes its session to newcomers by its own count alone.
TEST_F(SessionJoinTest, APlayerJoiningOnceTheRaceHasStartedIsToldTheSessionIsFull) {
  host.ActAsLobbied();
  race.started = true;
  host.SetMaxPlayers(host.GetPlayerCount());
  Session late = Side();
  const PlayerId zed = Join(late, "Zed");
  ASSERT_NE(zed, 0u);
  const auto answer = NextFromHost(late, zed);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->first, CDPlayEngine::kSessionFull) << "told at once, and dealt no key";

  // Asking to join, it is told again.
  ASSERT_EQ(late.Send(zed, 1, PacketBytes(1, zed, CDPlayEngine::kJoinRequest, {})), Result::kOk);
  const auto again = NextFromHost(late, zed);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->first, CDPlayEngine::kSessionFull);
}

TEST_F(SessionJoinTest, ANewcomerTellsItsDatagramAddressOnlyWithTheKeyTheHostDealtIt) {
  Session side = Side();
  const PlayerId bob = Join(side, "Bob");
  ASSERT_NE(bob, 0u);
  const auto dealt = NextFromHost(side, bob);
  ASSERT_TRUE(dealt);
  ASSERT_EQ(dealt->first, CDPlayEngine::kSideKey);
  const auto grant = network::detail::DecodeSideKey(dealt->second);
  ASSERT_TRUE(grant);
  EXPECT_EQ(grant->playerId, 1u) << "the key of its datagrams with the host";
  ASSERT_TRUE(host.FindPlayer(bob)->sideKey);
  EXPECT_EQ(*host.FindPlayer(bob)->sideKey, grant->key);

  auto forger = platform::net::UdpSocket::Open(0);
  auto own = platform::net::UdpSocket::Open(0);
  ASSERT_TRUE(forger && own);
  const platform::net::Endpoint hostSide{platform::net::kLoopbackAddress, host.GetLocalPlayer()->address.port};
  const Bytes info = PacketBytes(1, bob, CDPlayEngine::kPlayerInfo,
                                 network::detail::EncodePlayerInfo({{}, bob, 22, "Bob", 0x0201}));
  Bytes wrongKey = info;
  wrongKey.insert(wrongKey.end(), 16, 0x5A);
  forger->SendTo(hostSide, info);
  forger->SendTo(hostSide, wrongKey);
  Bytes keyed = info;
  keyed.insert(keyed.end(), grant->key.begin(), grant->key.end());
  own->SendTo(hostSide, keyed);
  const auto hello = NextFromHost(side, bob);
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->first, CDPlayEngine::kHostHello);
  EXPECT_EQ(host.FindPlayer(bob)->address.port, own->LocalEndpoint().port) << "the keyed datagram's address";

  // The host's datagrams to it carry the same key.
  auto object = NodRef<RecordingObject>::Adopt(new RecordingObject());
  host.RegisterNetObject(object.Get(), 0, 5);
  host.SendObjectMessage(object.Get(), bob, 7, Bytes{0xAB});
  std::array<std::uint8_t, 2048> buffer{};
  std::optional<platform::net::UdpSocket::Datagram> datagram;
  ASSERT_TRUE(test_support::WaitUntil([&] { return (datagram = own->ReceiveFrom(buffer)).has_value(); }));
  ASSERT_EQ(datagram->size, 25u + grant->key.size());
  EXPECT_TRUE(std::equal(grant->key.begin(), grant->key.end(), buffer.begin() + 25));
}

TEST_F(SessionJoinTest, AJoinerWithTheServerFlagInItsDataWordIsNotTheHost) {
  Session side = Side();
  const PlayerId mallory = Join(side, "Mallory", platform::dplay::kPlayerFlagServer, {0, 1, 0, 0});
  ASSERT_NE(mallory, 0u);
  ASSERT_TRUE(RunUntil([&] { host.Run(); }, [&] { return host.FindPlayer(mallory) != nullptr; }));
  ASSERT_NE(host.GetHostPlayer(), nullptr);
  EXPECT_EQ(host.GetHostPlayer()->playerId, 1u);
  EXPECT_EQ(host.GetHostPlayer(), host.GetLocalPlayer());
}

TEST_F(SessionJoinTest, TheObjectsOfOneConnectionsPlayersCountTogetherAndLeaveWithTheirPlayer) {
  Session side = Side();
  const PlayerId first = Join(side, "Eve");
  PlayerId second = 0;
  ASSERT_EQ(side.CreatePlayer("Eve2", 0, {}, &second), Result::kOk);
  ASSERT_TRUE(RunUntil([&] { host.Run(); },
                       [&] { return host.FindPlayer(first) != nullptr && host.FindPlayer(second) != nullptr; }));
  std::vector<NodRef<RecordingObject>> objects;
  const auto create = [&](PlayerId player) {
    objects.push_back(NodRef<RecordingObject>::Adopt(new RecordingObject()));
    return host.RegisterPeerObject(objects.back().Get(), player, CDPlayEngine::kNoNetId);
  };
  for (std::uint32_t i = 0; i < 40; ++i) ASSERT_NE(create(first), CDPlayEngine::kNoNetId);
  for (std::uint32_t i = 40; i < CDPlayEngine::kMaxPeerObjects; ++i) ASSERT_NE(create(second), CDPlayEngine::kNoNetId);
  EXPECT_EQ(create(second), CDPlayEngine::kNoNetId) << "the connection made as many as it may";
  EXPECT_EQ(create(first), CDPlayEngine::kNoNetId);

  const CNod* firstsObject = objects.front().Get();
  const std::uint32_t firstsId = CDPlayEngine::GetObjectNetId(*firstsObject);
  ASSERT_EQ(side.DestroyPlayer(first), Result::kOk);
  ASSERT_TRUE(RunUntil([&] { host.Run(); }, [&] { return host.FindPlayer(first) == nullptr; }));
  EXPECT_EQ(host.GetNetObject(firstsId), nullptr) << "its objects left the table with it";
  EXPECT_EQ(CDPlayEngine::GetObjectNetId(*firstsObject), CDPlayEngine::kNoNetId);
  for (std::uint32_t i = 0; i < 40; ++i) ASSERT_NE(create(second), CDPlayEngine::kNoNetId) << i;
  EXPECT_EQ(create(second), CDPlayEngine::kNoNetId);
}

// The engine joins a session whose host program also made a second player with the server flag
// in its flags and its data word: the host is still the session's server player.
TEST(SessionHostRecordTest, AClientTakesOnlyTheSessionsServerPlayerForTheHost) {
  const platform::dplay::TransportSettings settings{test_support::FreeUdpPort(), platform::net::kLoopbackAddress};
  Session hostSide(settings);
  platform::dplay::SessionInfo desc;
  desc.application = kDefaultApplication;
  desc.name = "Ana's session";
  desc.maxPlayers = 8;
  ASSERT_EQ(hostSide.Open(desc, Session::OpenMode::kCreate), Result::kOk);
  const Bytes serverWord{0, 1, 0, 0};
  PlayerId ana = 0;
  PlayerId mallory = 0;
  ASSERT_EQ(hostSide.CreatePlayer("Ana", platform::dplay::kPlayerFlagServer, serverWord, &ana), Result::kOk);
  ASSERT_EQ(hostSide.CreatePlayer("Mallory", platform::dplay::kPlayerFlagServer, serverWord, &mallory), Result::kOk);
  ASSERT_EQ(ana, 1u);

  CDPlayQRNEngine client;
  client.SetTransportSettings(settings);
  NetConnect();
  NetSelectProvider(client.GetSelectedProvider());
  std::vector<std::string> names;
  ASSERT_TRUE(RunUntil([&] { NetGetSessionNames(&names); }, [&] { return !names.empty(); }));
  ASSERT_EQ(NetOpenSession(2, 0, 0, 0, 0), 2);
  ASSERT_NE(client.FindPlayer(mallory), nullptr);
  ASSERT_NE(client.GetHostPlayer(), nullptr);
  EXPECT_EQ(client.GetHostPlayer()->playerId, 1u);

  PlayerId trudy = 0;
  ASSERT_EQ(hostSide.CreatePlayer("Trudy", platform::dplay::kPlayerFlagServer, serverWord, &trudy), Result::kOk);
  ASSERT_TRUE(RunUntil([&] { client.Run(); }, [&] { return client.FindPlayer(trudy) != nullptr; }));
  EXPECT_EQ(client.GetHostPlayer()->playerId, 1u);
}

}  // namespace
