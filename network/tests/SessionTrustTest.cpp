// Which session-control messages a game takes, by who sent them as the route vouches for it, not
// by the from field the sender wrote itself.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "network/detail/ControlMessages.h"
#include "network/tests/NetworkTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using network_test::HandMadeSessionEngine;
using network_test::PacketBytes;
using Route = HandMadeSessionEngine::Route;

constexpr std::uint32_t kAna = CDPlayEngine::kToHost;
constexpr std::uint32_t kBob = HandMadeSessionEngine::kBob;
constexpr std::uint32_t kCid = HandMadeSessionEngine::kCid;
constexpr std::uint32_t kGhost = 0x777;

// What a game knows of its session, and whether it set about asking to join again.
struct Knowledge {
  std::vector<std::tuple<std::uint32_t, std::string, std::string, std::int32_t>> players;
  std::uint32_t host = 0;
  SessionRole role = SessionRole::kNone;
  bool askingAgain = false;
  bool operator==(const Knowledge&) const = default;
};

Knowledge Know(const CDPlayEngine& engine, const test_support::LogCapture& log) {
  Knowledge known;
  for (const auto& player : engine.GetPlayers()) {
    known.players.emplace_back(player->playerId, player->name, player->address.ToString(), player->lobbyId);
  }
  known.host = engine.GetHostPlayer() != nullptr ? engine.GetHostPlayer()->playerId : 0;
  known.role = engine.GetSessionRole();
  known.askingAgain = log.Text().find("deferred the join") != std::string::npos;
  return known;
}

std::vector<std::uint8_t> HostHello(const std::string& name) {
  return network::detail::EncodeHostHello({7, name, 0x0102});
}
std::vector<std::uint8_t> PlayerInfo(std::uint32_t about, const std::string& name) {
  return network::detail::EncodePlayerInfo({{}, about, 5, name, 0x0102});
}
std::vector<std::uint8_t> OtherPlayer(std::uint32_t about, const std::string& name) {
  return network::detail::EncodeOtherPlayer({HandMadeSessionEngine::AddressOf(kCid), about, 9, name, 0x0102});
}

TEST(SessionTrustTest, ControlMessagesCountOnlyFromTheSenderTheRouteVouchesFor) {
  struct Case {
    const char* name;
    bool host;  // the receiving game hosts
    Route route;
    std::uint32_t sender;      // as the route vouches for it
    std::uint32_t headerFrom;  // as the packet claims
    std::uint16_t number;
    std::vector<std::uint8_t> payload;
    bool taken;
  };
  const std::vector<Case> cases = {
      // A joined player claiming to be the host, on the session's road.
      {"host hello", false, Route::kSession, kCid, kAna, 1, HostHello("Mallory"), false},
      {"other player rewrites Bob", false, Route::kSession, kCid, kAna, 3, OtherPlayer(kBob, "Mallory"), false},
      {"other player adds a ghost", false, Route::kSession, kCid, kAna, 3, OtherPlayer(kGhost, "Ghost"), false},
      {"join deferred", false, Route::kSession, kCid, kAna, 4, {}, false},
      {"session full", false, Route::kSession, kCid, kAna, 5, {}, false},
      {"player info about Bob", false, Route::kSession, kCid, kCid, 2, PlayerInfo(kBob, "Mallory"), false},
      // The host's messages reaching a host: it takes none of them.
      {"host hello to a host", true, Route::kSession, kCid, kAna, 1, HostHello("Mallory"), false},
      {"other player to a host", true, Route::kSession, kCid, kAna, 3, OtherPlayer(kBob, "Mallory"), false},
      {"join deferred to a host", true, Route::kSession, kCid, kAna, 4, {}, false},
      {"session full to a host", true, Route::kSession, kCid, kAna, 5, {}, false},
      {"player info about Bob to a host", true, Route::kSession, kCid, kBob, 2, PlayerInfo(kBob, "Mallory"), false},
      {"player info about Bob on the side channel", true, Route::kSideChannel, kCid, kCid, 2,
       PlayerInfo(kBob, "Mallory"), false},
      // What the honest players do still counts.
      {"the host's hello", false, Route::kSession, kAna, kAna, 1, HostHello("Anna"), true},
      {"the host's other player", false, Route::kSession, kAna, kAna, 3, OtherPlayer(kGhost, "Dan"), true},
      {"the host's join deferred", false, Route::kSession, kAna, kAna, 4, {}, true},
      {"the host's session full", false, Route::kSession, kAna, kAna, 5, {}, true},
      {"a player's own info", true, Route::kSession, kCid, kCid, 2, PlayerInfo(kCid, "Cyd"), true},
      {"a player's own info on the side channel", true, Route::kSideChannel, kCid, kCid, 2, PlayerInfo(kCid, "Cyd"),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandMadeSessionEngine engine(c.host, false);
    test_support::LogCapture log;
    const Knowledge before = Know(engine, log);
    std::vector<std::uint8_t> bytes = PacketBytes(c.host ? kAna : 0, c.headerFrom, c.number, c.payload);
    engine.Receive(bytes, c.sender, c.route);
    EXPECT_EQ(Know(engine, log) != before, c.taken) << log.Text();
  }
}

TEST(SessionTrustTest, OnTheSessionsRoadAPlayerKeepsTheNameTheSessionGaveIt) {
  // The session's host gave Cid its name; Cid's own info cannot make it read as the host's.
  HandMadeSessionEngine host(true, false);
  std::vector<std::string> lines;
  host.SetChatHook([&lines](const std::string& name, const std::string& text, int) { lines.push_back(name + text); });
  std::vector<std::uint8_t> info = PacketBytes(kAna, kCid, 2, PlayerInfo(kCid, "Ana"));
  host.Receive(info, kCid, Route::kSession);
  EXPECT_EQ(host.FindPlayer(kCid)->name, "Cid");
  EXPECT_EQ(host.FindPlayer(kCid)->lobbyId, 5) << "the rest of its info counts";
  const std::string text = "> hi";
  std::vector<std::uint8_t> chat = PacketBytes(0, kCid, 0x04010000, {text.begin(), text.end() + 1});
  host.Receive(chat, kCid, Route::kSession);
  EXPECT_EQ(lines, std::vector<std::string>{"Cid> hi"});

  // Through the race server there is no session: the server's word names its players.
  HandMadeSessionEngine served(true, true);
  std::vector<std::uint8_t> relayed = PacketBytes(kAna, kCid, 2, PlayerInfo(kCid, "Cyd"));
  served.Receive(relayed, kCid, Route::kServerLink);
  ASSERT_NE(served.FindPlayer(5), nullptr);
  EXPECT_EQ(served.FindPlayer(5)->name, "Cyd");
}

}  // namespace
