// Which session-control messages a game takes, by who sent them as the route vouches for it, not
// by the from field the sender wrote itself.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "network/CNodDPPlayer.h"
#include "network/detail/ControlMessages.h"
#include "network/tests/NetworkTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using network_test::HandMadeSessionEngine;
using network_test::PacketBytes;
using network_test::RecordingObject;
using Route = HandMadeSessionEngine::Route;

// The hosting player has the same id that addresses the host, so kAna serves as a destination as
// well as a sender.
constexpr std::uint32_t kAna = CDPlayEngine::kToHost;
constexpr std::uint32_t kBob = HandMadeSessionEngine::kBob;
constexpr std::uint32_t kCid = HandMadeSessionEngine::kCid;
constexpr std::uint32_t kDan = HandMadeSessionEngine::kDan;
// An id apart from the named players, for someone only an OtherPlayer message would bring in.
constexpr std::uint32_t kGhost = 0x777;

// What a game knows of its session, and whether it set about asking to join again.
struct Knowledge {
  // Id, name, address as text, lobby id, and whether the side key is still the one KeyOf gives
  // that id. A replaced key therefore shows as a flip to false.
  std::vector<std::tuple<std::uint32_t, std::string, std::string, std::int32_t, bool>> players;
  // 0 while the engine knows no host player.
  std::uint32_t host = 0;
  SessionRole role = SessionRole::kNone;
  bool askingAgain = false;
  // Compares the players in their order too, so even a reordered list counts as a change.
  bool operator==(const Knowledge&) const = default;
};

// Taken once before and once after a message, and the two are compared. Both calls need the same
// log, and it must be capturing before the message is received, or askingAgain misses the
// deferral.
Knowledge Know(const CDPlayEngine& engine, const test_support::LogCapture& log) {
  Knowledge known;
  for (const auto& player : engine.GetPlayers()) {
    known.players.emplace_back(player->playerId, player->name, player->address.ToString(), player->lobbyId,
                               player->sideKey == HandMadeSessionEngine::KeyOf(player->playerId));
  }
  known.host = engine.GetHostPlayer() != nullptr ? engine.GetHostPlayer()->playerId : 0;
  known.role = engine.GetSessionRole();
  // Tied to the wording of the engine's log line: if that text changes, this stays false whatever
  // the engine does.
  known.askingAgain = log.Text().find("deferred the join") != std::string::npos;
  return known;
}

std::vector<std::uint8_t> HostHello(const std::string& name) {
  return network::detail::EncodeHostHello({7, name, 0x0102});
}
// `about` is separate from the packet's sender, so a test can let one player send info on another.
// The 5 is the lobby id that later tests look for.
std::vector<std::uint8_t> PlayerInfo(std::uint32_t about, const std::string& name) {
  return network::detail::EncodePlayerInfo({{}, about, 5, name, 0x0102});
}
// Carries Cid's address whoever it is about, so a message on Bob offers a wrong address along with
// the wrong name.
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
    // In these rows 1 is the host hello, 2 player info, 3 other player, 4 join deferred and 5
    // session full.
    std::uint16_t number;
    std::vector<std::uint8_t> payload;
    // Whether anything in Knowledge must differ afterwards; no return value of the engine is
    // consulted.
    bool taken;
  };
  // An engine that dropped everything would pass all the false rows; the true rows at the end rule
  // that out.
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
    // A new engine for each row, so that what one message changes cannot hide or cause a change in
    // the next. The log starts after it and holds only what follows.
    HandMadeSessionEngine engine(c.host, false);
    test_support::LogCapture log;
    const Knowledge before = Know(engine, log);
    // Addressed to kAna when the receiver hosts, otherwise to 0. In the first row the header says
    // kAna while Receive is told kCid, and the route's word has to win.
    std::vector<std::uint8_t> bytes = PacketBytes(c.host ? kAna : 0, c.headerFrom, c.number, c.payload);
    engine.Receive(bytes, c.sender, c.route);
    // One differing field is enough to count as taken, so a refused message must leave no partial
    // trace.
    EXPECT_EQ(Know(engine, log) != before, c.taken) << log.Text();
  }
}

TEST(SessionTrustTest, OnTheSessionsRoadAPlayerKeepsTheNameTheSessionGaveIt) {
  // The session's host gave Cid its name; Cid's own info cannot make it read as the host's.
  HandMadeSessionEngine host(true, false);
  std::vector<std::string> lines;
  // Joins name and text into one string, so the check below shows which name the engine put before
  // the chat.
  host.SetChatHook([&lines](const std::string& name, const std::string& text, int) { lines.push_back(name + text); });
  std::vector<std::uint8_t> info = PacketBytes(kAna, kCid, 2, PlayerInfo(kCid, "Ana"));
  host.Receive(info, kCid, Route::kSession);
  // The same message is split in its effect: its name "Ana" is ignored while its lobby id 5 is
  // stored.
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
  // Looked up under 5, the lobby id PlayerInfo writes, and not under kCid, which is the sender
  // here. The assertion guards the dereference that follows.
  ASSERT_NE(served.FindPlayer(5), nullptr);
  EXPECT_EQ(served.FindPlayer(5)->name, "Cyd");
}

// Takes the packet by value, so the caller's copy stays without a key and can serve for the
// keyless rows as well.
std::vector<std::uint8_t> WithKey(std::vector<std::uint8_t> packet, const CNodDPPlayer::SideKey& key) {
  packet.insert(packet.end(), key.begin(), key.end());
  return packet;
}

// A datagram is taken only with the key of its sender and receiver behind its packet, from the
// sender's recorded address; a newcomer tells the host its address only with its key and from
// the address its session connection comes from; keys come only from the host, through the
// session.
TEST(SessionTrustTest, DatagramsCountOnlyWithTheirKeyAndFromTheirPlayersAddress) {
  // An object message whose arrival shows in the object the loop registers under id 0, since it
  // changes nothing in Knowledge.
  const std::vector<std::uint8_t> objectMessage = PacketBytes(0, kBob, 0x02010007, {0, 0, 0, 0, 0xEE});
  const std::vector<std::uint8_t> fromHost = PacketBytes(0, kAna, 0x02010007, {0, 0, 0, 0, 0xEE});
  // Player info has no object to reach; if it is taken, that shows as a change in Knowledge.
  const std::vector<std::uint8_t> danInfo = PacketBytes(kAna, kDan, 2, PlayerInfo(kDan, "Dan"));
  // The last byte belongs to the key, so flipping its lowest bit leaves packet and length intact.
  // Only a comparison of the whole key can refuse it.
  std::vector<std::uint8_t> wrongByte = WithKey(objectMessage, HandMadeSessionEngine::KeyOf(kBob));
  wrongByte.back() ^= 1;
  // Here the key itself is right but one byte follows it, so a check that merely finds the key
  // behind the packet is not enough: the length has to match exactly.
  std::vector<std::uint8_t> extraByte = WithKey(objectMessage, HandMadeSessionEngine::KeyOf(kBob));
  extraByte.push_back(0);
  const platform::net::Endpoint elsewhere{0x0A000009, 4000};
  struct Case {
    const char* name;
    bool host;  // the receiving game hosts
    std::vector<std::uint8_t> datagram;
    platform::net::Endpoint source;
    bool taken;
  };
  // Each refused row of Bob's differs from his taken row in one thing only, the key, the length or
  // the source, so a failure points at the check that is missing.
  const std::vector<Case> cases = {
      {"Bob's with his key", true, WithKey(objectMessage, HandMadeSessionEngine::KeyOf(kBob)),
       HandMadeSessionEngine::AddressOf(kBob), true},
      {"Bob's without a key", true, objectMessage, HandMadeSessionEngine::AddressOf(kBob), false},
      {"Bob's with Cid's key", true, WithKey(objectMessage, HandMadeSessionEngine::KeyOf(kCid)),
       HandMadeSessionEngine::AddressOf(kBob), false},
      {"Bob's with one byte of the key wrong", true, wrongByte, HandMadeSessionEngine::AddressOf(kBob), false},
      {"Bob's with a byte past the key", true, extraByte, HandMadeSessionEngine::AddressOf(kBob), false},
      {"Bob's with his key from Cid's address", true, WithKey(objectMessage, HandMadeSessionEngine::KeyOf(kBob)),
       HandMadeSessionEngine::AddressOf(kCid), false},
      {"the host's with its key", false, WithKey(fromHost, HandMadeSessionEngine::KeyOf(kAna)),
       HandMadeSessionEngine::AddressOf(kAna), true},
      {"the host's address without its key", false, fromHost, HandMadeSessionEngine::AddressOf(kAna), false},
      {"a newcomer's player info with its key", true, WithKey(danInfo, HandMadeSessionEngine::KeyOf(kDan)),
       HandMadeSessionEngine::AddressOf(kDan), true},
      {"a newcomer's player info without its key", true, danInfo, HandMadeSessionEngine::AddressOf(kDan), false},
      {"a newcomer's player info with another's key", true, WithKey(danInfo, HandMadeSessionEngine::KeyOf(kCid)),
       HandMadeSessionEngine::AddressOf(kDan), false},
      {"a newcomer's player info from another machine", true, WithKey(danInfo, HandMadeSessionEngine::KeyOf(kDan)),
       elsewhere, false},
      {"a newcomer's player info on a client", false,
       WithKey(PacketBytes(0, kDan, 2, PlayerInfo(kDan, "Dan")), HandMadeSessionEngine::KeyOf(kDan)),
       HandMadeSessionEngine::AddressOf(kDan), false},
      {"a key from the host on the side channel", false,
       WithKey(PacketBytes(0, kAna, 6, network::detail::EncodeSideKey({kCid, {}})), HandMadeSessionEngine::KeyOf(kAna)),
       HandMadeSessionEngine::AddressOf(kAna), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandMadeSessionEngine engine(c.host, false);
    auto object = NodRef<RecordingObject>::Adopt(new RecordingObject());
    // Registered before the log capture starts, because the line count below must cover the
    // datagram alone.
    engine.RegisterNetObject(object.Get(), 0, 0);
    test_support::LogCapture log;
    const Knowledge before = Know(engine, log);
    std::vector<std::uint8_t> datagram = c.datagram;
    engine.ReceiveDatagram(datagram, c.source);
    // Taken shows in one of two ways: player info changes Knowledge, an object message lands in
    // the object. Looking at only one would misjudge the other kind.
    EXPECT_EQ(Know(engine, log) != before || !object->received.empty(), c.taken) << log.Text();
    // Exactly one line for a refusal and none for a datagram taken, so an extra log line on either
    // path fails the test.
    EXPECT_EQ(log.lines.size(), c.taken ? 0u : 1u) << "each refusal is told: " << log.Text();
  }
}

TEST(SessionTrustTest, KeysComeOnlyFromTheHostThroughTheSession) {
  // Has to differ from KeyOf(kDan) and KeyOf(kBob), or a key wrongly taken would go unnoticed.
  const CNodDPPlayer::SideKey fresh{9, 9, 9};
  // `about` names the player whose key is replaced, not the one who receives the message.
  const auto grant = [&](std::uint32_t about) { return network::detail::EncodeSideKey({about, fresh}); };
  HandMadeSessionEngine client(false, false);
  std::vector<std::uint8_t> fromCid = PacketBytes(kBob, kCid, 6, grant(kDan));
  client.Receive(fromCid, kCid, Route::kSession);
  EXPECT_EQ(client.FindPlayer(kDan)->sideKey, HandMadeSessionEngine::KeyOf(kDan)) << "a player deals no key";
  // The same grant as Cid's, with only the sender changed, so the new key below can be due to
  // nothing else. Cid's attempt has to come first, while Dan still has his old key.
  std::vector<std::uint8_t> fromHost = PacketBytes(kBob, kAna, 6, grant(kDan));
  client.Receive(fromHost, kAna, Route::kSession);
  EXPECT_EQ(client.FindPlayer(kDan)->sideKey, fresh);
  EXPECT_TRUE(client.queued.empty()) << "a key for another player asks for nothing";

  HandMadeSessionEngine host(true, false);
  // The header names the host itself as sender, while the route vouches for Cid.
  std::vector<std::uint8_t> toHost = PacketBytes(kAna, kAna, 6, grant(kBob));
  host.Receive(toHost, kCid, Route::kSession);
  EXPECT_EQ(host.FindPlayer(kBob)->sideKey, HandMadeSessionEngine::KeyOf(kBob)) << "a host takes no key";
}

}  // namespace
