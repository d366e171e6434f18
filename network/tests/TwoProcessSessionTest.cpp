// Two programs on 127.0.0.1: the peer program hosts, this test joins; a third program forges,
// from outside the session or as a player that joined it.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "network/CDPlayQRNEngine.h"
#include "network/NetFunctions.h"
#include "network/detail/ControlMessages.h"
#include "network/tests/NetworkTestSupport.h"
#include "platform/dplay/Session.h"
#include "platform/log/Log.h"
#include "platform/net/UdpSocket.h"
#include "platform/os/Process.h"

namespace {

using network_test::RecordingObject;
using network_test::RunUntil;

// A sanitizer-built program starting on a machine busy with builds and other tests.
constexpr std::chrono::milliseconds kProgramStartDeadline = 2 * test_support::kGenerousDeadline;

class TwoProcessSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetLogSink([this](std::string_view tag, std::string_view text) {
      std::lock_guard lock(m_logMutex);
      m_log.push_back(std::string(tag) + ": " + std::string(text));
    });
    char pattern[] = "/tmp/quarnel-network-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_folder = pattern;
    m_output = (m_folder / "host.txt").string();
    const auto host = platform::os::LaunchProcess({QUARNEL_NETWORK_PEER, {"host", m_output}, {}, {}});
    ASSERT_TRUE(host);
    m_host = *host;
    std::string role;
    ASSERT_TRUE(test_support::WaitUntil([&] { return !(role = HostLineStartingWith("role ")).empty(); },
                                        kProgramStartDeadline));
    ASSERT_EQ(role, "role 1");
    // The host took its ports itself: ports picked here could be taken by a test running beside
    // this one before the host binds them.
    std::istringstream(HostLineStartingWith("ports ").substr(6)) >> m_sessionPort >> m_sidePort;
    ASSERT_NE(m_sidePort, 0);
    client.SetTransportSettings({m_sessionPort, platform::net::kLoopbackAddress});
    client.SetSidePort(m_sidePort);
    client.SetPlayerName("Bob");
    NetConnect();
    NetSelectProvider(client.GetSelectedProvider());
  }
  void TearDown() override {
    if (m_member > 0) {
      ::kill(m_member, SIGTERM);
      EXPECT_EQ(platform::os::WaitForProcess(m_member), 0) << "the joined rogue ends cleanly";
    }
    if (m_host > 0) {
      ::kill(m_host, SIGTERM);
      EXPECT_EQ(platform::os::WaitForProcess(m_host), 0) << "the host ends cleanly";
    }
    platform::SetLogSink({});
    std::filesystem::remove_all(m_folder);
  }

  // The lines a peer program has ended so far in its output (one it is still writing is left for
  // the next look).
  static std::vector<std::string> Lines(const std::string& output) {
    std::ifstream in(output);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line) && !in.eof();) lines.push_back(line);
    return lines;
  }
  // The lines that start with `prefix`.
  static std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : Lines(output)) {
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }
  std::vector<std::string> HostLines() const { return Lines(m_output); }
  bool HostSaid(const std::string& line) const {
    const auto lines = HostLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The host's first line that starts with `prefix`, or an empty text.
  std::string HostLineStartingWith(const std::string& prefix) const {
    const auto found = LinesStartingWith(m_output, prefix);
    return found.empty() ? std::string() : found.front();
  }
  // Keeps the client's frames going while the host's output is awaited.
  bool WaitForHostLine(const std::string& line) {
    return RunUntil([this] { client.Run(); }, [&] { return HostSaid(line); });
  }
  bool Logged(std::string_view text) {
    std::lock_guard lock(m_logMutex);
    return std::any_of(m_log.begin(), m_log.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  void RaceLoaded() { std::ofstream(m_output + ".loaded") << "yes"; }
  std::string LastHostState() const {
    std::string last;
    for (const std::string& line : HostLines()) {
      if (line.rfind("state", 0) == 0) last = line;
    }
    return last;
  }
  std::vector<std::string> SessionNames() {
    std::vector<std::string> names;
    RunUntil([&] { NetGetSessionNames(&names); }, [&] { return !names.empty(); });
    return names;
  }
  // Sends object message 7 with `bytes` to everyone from the client's object.
  void SendFromObject(const CNod& object, std::vector<std::uint8_t> bytes) {
    auto packet = client.NewObjectMessage(object, bytes.size(), 7);
    std::copy(bytes.begin(), bytes.end(), packet->Payload().begin() + 4);
    client.Send(CDPlayEngine::kToAll, std::move(packet));
  }

  // What the client knows of the session.
  struct Snapshot {
    // Id, datagram address, name and lobby id of each player.
    std::vector<std::tuple<std::uint32_t, std::string, std::string, std::int32_t>> players;
    std::uint32_t host;
    SessionRole role;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot ClientSnapshot() const {
    Snapshot s{{}, client.GetHostPlayer() ? client.GetHostPlayer()->playerId : 0, client.GetSessionRole()};
    for (const auto& p : client.GetPlayers())
      s.players.emplace_back(p->playerId, p->address.ToString(), p->name, p->lobbyId);
    return s;
  }
  // The client joins once the host's race is loaded, and registers an object that is told of
  // players under id 0; its id.
  std::uint32_t JoinLoadedRace(CNod& object) {
    RaceLoaded();
    SessionNames();
    if (NetOpenSession(2, 0, 0, 0, 0) != 2) return 0;
    const std::uint32_t me = client.GetLocalPlayerId();
    if (!WaitForHostLine("event " + std::to_string(me) + " 0")) return 0;
    client.RegisterNetObject(&object, CDPlayEngine::kFlagTellPlayers, 0);
    return me;
  }

  std::uint16_t m_sessionPort = 0;
  std::uint16_t m_sidePort = 0;
  std::filesystem::path m_folder;
  std::string m_output;
  pid_t m_host = -1;
  pid_t m_member = -1;
  std::mutex m_logMutex;
  std::vector<std::string> m_log;
  CDPlayQRNEngine client;
};

TEST_F(TwoProcessSessionTest, AClientFindsJoinsWaitsForTheRaceAndReachesTheHostsObject) {
  EXPECT_EQ(SessionNames(), std::vector<std::string>{"Ana's session"});
  ASSERT_EQ(NetOpenSession(2, 0, 0, 0, 0), 2);
  std::uint32_t maxPlayers = 0;
  std::array<std::uint32_t, 4> user{};
  ASSERT_EQ(client.GetSelectedSessionInfo(&maxPlayers, &user), 0);
  EXPECT_EQ(maxPlayers, 8u);
  EXPECT_EQ(user, (std::array<std::uint32_t, 4>{11, 22, 33, 44}));
  ASSERT_NE(client.GetHostPlayer(), nullptr);
  EXPECT_EQ(client.GetHostPlayer()->playerId, 1u);
  EXPECT_EQ(client.GetHostPlayer()->name, "Ana");
  EXPECT_EQ(client.GetPlayerCount(), 2);
  const std::uint32_t me = client.GetLocalPlayerId();

  // The race is not loaded yet: the join is deferred and asked again.
  ASSERT_TRUE(RunUntil([this] { client.Run(); }, [this] { return Logged("deferred the join"); }));
  RaceLoaded();
  ASSERT_TRUE(WaitForHostLine("event " + std::to_string(me) + " 0")) << "the host announces its objects";

  auto object = NodRef<RecordingObject>::Adopt(new RecordingObject());
  client.RegisterNetObject(object.Get(), CDPlayEngine::kFlagTellPlayers, 0);
  SendFromObject(*object, {0xAB, 0xCD});
  ASSERT_TRUE(WaitForHostLine("object " + std::to_string(me) + " 7 abcd")) << "type cut to its number";
  ASSERT_TRUE(RunUntil([this] { client.Run(); }, [&] { return !object->received.empty(); }));
  EXPECT_EQ(object->received[0].from, 1u);
  EXPECT_EQ(object->received[0].type, 8u);
  EXPECT_EQ(object->received[0].payload, (std::vector<std::uint8_t>{0xAB, 0xCD}));
}

TEST_F(TwoProcessSessionTest, ForgedPacketsChangeNothingAndTheNextValidPacketStillArrives) {
  auto object = NodRef<RecordingObject>::Adopt(new RecordingObject());
  const std::uint32_t me = JoinLoadedRace(*object);
  ASSERT_NE(me, 0u);
  SendFromObject(*object, {1});
  ASSERT_TRUE(RunUntil([this] { client.Run(); }, [&] { return object->received.size() == 1; }));

  const Snapshot before = ClientSnapshot();
  const std::string hostBefore = LastHostState();
  ASSERT_EQ(before.players.size(), 2u);

  const auto rogue = platform::os::LaunchProcess(
      {QUARNEL_NETWORK_PEER,
       {"rogue", std::to_string(me), std::to_string(m_sidePort), std::to_string(client.GetLocalPlayer()->address.port)},
       {},
       {}});
  ASSERT_TRUE(rogue);
  EXPECT_EQ(platform::os::WaitForProcess(*rogue), 0);
  SendFromObject(*object, {2});
  ASSERT_TRUE(RunUntil([this] { client.Run(); }, [&] { return object->received.size() == 2; }));

  EXPECT_EQ(ClientSnapshot(), before);
  EXPECT_EQ(client.GetNetObject(0), object.Get());
  EXPECT_TRUE(object->events.empty()) << "no forged player left or lost link";
  for (const auto& received : object->received) EXPECT_EQ(received.from, 1u);
  EXPECT_EQ(object->received[1].payload, std::vector<std::uint8_t>{2});
  EXPECT_EQ(LastHostState(), hostBefore);
  EXPECT_EQ(LinesStartingWith(m_output, "event"), std::vector<std::string>{"event " + std::to_string(me) + " 0"});
  EXPECT_EQ(
      LinesStartingWith(m_output, "object"),
      (std::vector<std::string>{"object " + std::to_string(me) + " 7 01", "object " + std::to_string(me) + " 7 02"}));
}

// While a player joins, another program claims the new player's datagram address with player
// info in its name, from the moment the host knows the player's id: the host takes only the
// player's own, which carries the key the host dealt it.
TEST_F(TwoProcessSessionTest, NoOtherProgramCanClaimAJoiningPlayersDatagramAddress) {
  RaceLoaded();
  std::atomic<bool> stop{false};
  std::atomic<int> forged{0};
  std::thread forger([&] {
    auto socket = platform::net::UdpSocket::Open(0);
    if (!socket) return;
    std::uint32_t claimed = 0;
    while (!stop) {
      for (const std::string& line : HostLines()) {
        std::istringstream words(line);
        std::string word;
        while (claimed == 0 && words >> word) {
          if (word.find(":Bob") != std::string::npos) claimed = static_cast<std::uint32_t>(std::stoul(word));
        }
      }
      if (claimed != 0) {
        socket->SendTo({platform::net::kLoopbackAddress, m_sidePort},
                       network_test::PacketBytes(1, claimed, CDPlayEngine::kPlayerInfo,
                                                 network::detail::EncodePlayerInfo({{}, claimed, 5, "Mallory", 1})));
        ++forged;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  SessionNames();
  const bool opened = NetOpenSession(2, 0, 0, 0, 0) == 2;
  const std::uint32_t me = client.GetLocalPlayerId();
  const std::string own =
      std::to_string(me) + "@127.0.0.1:" + std::to_string(client.GetLocalPlayer()->address.port) + ":Bob";
  const bool known = opened && RunUntil([this] { client.Run(); },
                                        [&] { return LastHostState().find(own) != std::string::npos; });
  stop = true;
  forger.join();
  ASSERT_TRUE(opened);
  EXPECT_TRUE(known) << LastHostState() << " (expected " << own << ")";
  EXPECT_GT(forged.load(), 0) << "the claims were made while the player joined";
  EXPECT_EQ(LastHostState().find("Mallory"), std::string::npos);
  const std::vector<std::string> lines = HostLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find("without the key of player " + std::to_string(me) + " was dropped") != std::string::npos;
  })) << "the claims are refused, and said so";
}

// A third program joins the session as a player of its own and, from there, claims to be the
// host and speaks for the others: neither game changes what it knows, and neither waits.
TEST_F(TwoProcessSessionTest, AJoinedPlayerCannotSpeakForTheHostOrForOthers) {
  std::vector<std::pair<std::string, std::string>> chats;
  client.SetChatHook(
      [&chats](const std::string& name, const std::string& text, int) { chats.emplace_back(name, text); });
  auto object = NodRef<RecordingObject>::Adopt(new RecordingObject());
  const std::uint32_t me = JoinLoadedRace(*object);
  ASSERT_NE(me, 0u);

  const std::string memberOutput = (m_folder / "member.txt").string();
  const auto member =
      platform::os::LaunchProcess({QUARNEL_NETWORK_PEER,
                                   {"member", memberOutput, std::to_string(m_sessionPort), std::to_string(m_sidePort),
                                    std::to_string(client.GetLocalPlayer()->address.port), std::to_string(me)},
                                   {},
                                   {}});
  ASSERT_TRUE(member);
  m_member = *member;
  std::uint32_t eve = 0;
  ASSERT_TRUE(RunUntil([this] { client.Run(); },
                       [&] {
                         const auto joined = LinesStartingWith(memberOutput, "joined ");
                         if (!joined.empty()) eve = static_cast<std::uint32_t>(std::stoul(joined.front().substr(7)));
                         return eve != 0;
                       },
                       kProgramStartDeadline));
  // Its own player info and join done: both games know where its datagrams come from.
  ASSERT_TRUE(WaitForHostLine("event " + std::to_string(eve) + " 0"));
  ASSERT_TRUE(RunUntil([this] { client.Run(); },
                       [&] { return client.FindPlayer(eve) != nullptr && client.FindPlayer(eve)->HasAddress(); }));
  ASSERT_EQ(client.GetPlayerCount(), 3);
  const Snapshot before = ClientSnapshot();
  const std::string hostBefore = LastHostState();
  const auto hostEventsBefore = LinesStartingWith(m_output, "event");

  std::ofstream(memberOutput + ".go") << "go";
  const std::vector<std::pair<std::string, std::string>> markers = {{"Eve", "done"}, {"Eve", "udp-done"}};
  auto longestFrame = std::chrono::steady_clock::duration::zero();
  EXPECT_TRUE(RunUntil(
      [&] {
        const auto start = std::chrono::steady_clock::now();
        client.Run();
        longestFrame = std::max(longestFrame, std::chrono::steady_clock::now() - start);
      },
      [&] { return chats.size() >= markers.size() && HostSaid("chat Eve done") && HostSaid("chat Eve udp-done"); }))
      << "what the member sent after its forgeries reaches both games";

  std::sort(chats.begin(), chats.end());  // the two roads keep no order between them
  EXPECT_EQ(chats, markers);
  EXPECT_EQ(ClientSnapshot(), before);
  EXPECT_EQ(client.GetNetObject(0), object.Get());
  EXPECT_TRUE(object->events.empty());
  EXPECT_EQ(LastHostState(), hostBefore);
  EXPECT_EQ(LinesStartingWith(m_output, "event"), hostEventsBefore);
  EXPECT_TRUE(LinesStartingWith(m_output, "object").empty());
  // A join deferred makes its receiver wait a whole second before it asks again.
  EXPECT_LT(longestFrame, std::chrono::milliseconds(1000));
  EXPECT_FALSE(Logged("deferred the join"));
  for (const std::string& line : LinesStartingWith(m_output, "log network:")) {
    EXPECT_EQ(line.find("deferred the join"), std::string::npos) << line;
    EXPECT_EQ(line.find("session is full"), std::string::npos) << line;
  }
}

// The host vanishes without a word: its channel times out and the client sees it gone.
TEST_F(TwoProcessSessionTest, AHostKilledOutrightIsSeenGoneWithinThePeerTimeOut) {
  auto told = NodRef<RecordingObject>::Adopt(new RecordingObject());
  auto quiet = NodRef<RecordingObject>::Adopt(new RecordingObject());
  ASSERT_NE(JoinLoadedRace(*told), 0u);
  client.RegisterNetObject(quiet.Get(), 0, 1);
  ASSERT_EQ(client.GetPlayerCount(), 2);

  ASSERT_EQ(::kill(m_host, SIGKILL), 0);
  EXPECT_EQ(platform::os::WaitForProcess(m_host), 128 + SIGKILL);
  m_host = -1;
  const auto deadline =
      std::chrono::milliseconds(platform::dplay::Session::kPeerTimeoutMaximumMs) + test_support::kGenerousDeadline / 3;
  ASSERT_TRUE(RunUntil([this] { client.Run(); }, [&] { return !told->events.empty(); }, deadline));
  EXPECT_EQ(told->events, (std::vector<std::pair<std::uint32_t, int>>{{1, CDPlayEngine::kEventLinkLost}}));
  EXPECT_TRUE(quiet->events.empty()) << "only objects that asked are told";
  EXPECT_EQ(client.GetHostPlayer(), nullptr);
  EXPECT_EQ(client.FindPlayer(1), nullptr);
  EXPECT_EQ(client.GetPlayerCount(), 1);
  EXPECT_TRUE(Logged("network: the host left the session"));
}

}  // namespace
