/*
 * Runs hosts and clients in one process over loopback and checks what each side sees of finding,
 * joining, naming, sending and leaving, and where a client is cut off. The fixture gives both
 * sessions the same port; a host must be open before a client searches, and a client opens the
 * session it found before creating its player. Messages cross a real transport, so tests wait for
 * them through Next and WaitUntil. System messages share a player's queue with data, so creations
 * and departures have to be read or counted too. One test writes wire messages through ENet
 * directly.
 */
#include "platform/dplay/Session.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/dplay/ServiceProviders.h"
#include "platform/dplay/SessionWire.h"
#include "tests/support/FreePort.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace platform::dplay;
using platform::Guid;
using platform::dplay::Result;
using test_support::WaitUntil;
using Bytes = std::vector<std::uint8_t>;

// Host announces its session under this id and Find searches by it, so the two have to agree.
const Guid kApplication = *Guid::Parse("{8B5785C0-F422-11D2-B779-00A0C9A0FD9C}");

// The next message for `to`, waiting for it.
std::optional<ReceivedMessage> Next(Session& session, PlayerId to) {
  std::optional<ReceivedMessage> message;
  // Receive takes the message off the queue, so the predicate stores it while testing it; a second
  // call would fetch the one after. If the wait runs out the result is empty, and callers assert
  // on it before use.
  WaitUntil([&] { return (message = session.Receive(to)).has_value(); });
  return message;
}

class SessionTest : public ::testing::Test {
 protected:
  // Takes a free port for each test, so a host left over from elsewhere on a fixed port cannot get
  // in the way.
  SessionTest() : m_settings{test_support::FreeUdpPort(), platform::net::kLoopbackAddress} {}

  // A host with its server player (id 1) in a session of `maxPlayers`.
  void Host(std::uint32_t maxPlayers = 8) {
    SessionInfo desc;
    desc.application = kApplication;
    desc.name = "Ana's session";
    desc.maxPlayers = maxPlayers;
    desc.user = {11, 22, 33, 44};
    // A failed assertion leaves this helper but not the test that called it.
    ASSERT_EQ(host.Open(desc, Session::OpenMode::kCreate), Result::kOk);
    // Read as a little-endian word this is 0x100, the bit that a client's player loses in the data
    // word test.
    const std::uint8_t serverData[4] = {0, 1, 0, 0};
    ASSERT_EQ(host.CreatePlayer("Ana", kPlayerFlagServer, serverData, &hostPlayer), Result::kOk);
  }
  // Finds the host's session from `client` and joins it.
  // Waits for the answer, or `timeoutMs` when none is expected.
  std::vector<SessionInfo> Find(Session& client, int timeoutMs = 5000) {
    std::vector<SessionInfo> found;
    EXPECT_EQ(client.InitializeConnection(TcpIpProvider(), ""), Result::kOk);
    EXPECT_EQ(client.EnumSessions(kApplication, timeoutMs, &found), Result::kOk);
    return found;
  }
  PlayerId Join(Session& client, const std::string& name) {
    const std::vector<SessionInfo> found = Find(client);
    EXPECT_EQ(found.size(), 1u);
    // ASSERT needs a function returning void, so this one records failures with EXPECT and returns
    // 0 for no player.
    if (found.empty()) return 0;
    EXPECT_EQ(client.Open(found[0], Session::OpenMode::kJoin), Result::kOk);
    PlayerId id = 0;
    // Clients ask for the server flag as well, so every ordinary join also takes the path where
    // the host withholds it.
    EXPECT_EQ(client.CreatePlayer(name, kPlayerFlagServer, {}, &id), Result::kOk);
    return id;
  }

  // Declared before the sessions because they are built from it, and members are initialised in
  // the order of declaration.
  TransportSettings m_settings;
  Session host{m_settings};
  Session client{m_settings};
  PlayerId hostPlayer = 0;
};

TEST_F(SessionTest, AClientFindsJoinsAndTalksToTheHost) {
  Host();
  EXPECT_EQ(hostPlayer, kServerPlayer);
  const std::vector<SessionInfo> found = Find(client);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "Ana's session");
  EXPECT_EQ(found[0].maxPlayers, 8u);
  // The host's own player takes a place, so one of eight is used before anyone joins.
  EXPECT_EQ(found[0].currentPlayers, 1u);
  EXPECT_EQ(found[0].user, (std::array<std::uint32_t, 4>{11, 22, 33, 44}));
  ASSERT_EQ(client.Open(found[0], Session::OpenMode::kJoin), Result::kOk);
  PlayerId me = 0;
  ASSERT_EQ(client.CreatePlayer("Bob", kPlayerFlagServer, {}, &me), Result::kOk);
  EXPECT_NE(me, kServerPlayer) << "only the host makes the server player";

  const auto hostRecord = client.FindPlayer(kServerPlayer);
  ASSERT_TRUE(hostRecord);
  EXPECT_EQ(hostRecord->name, "Ana");
  EXPECT_EQ(hostRecord->flags & kPlayerFlagServer, kPlayerFlagServer);
  EXPECT_EQ(hostRecord->data, (Bytes{0, 1, 0, 0}));
  EXPECT_EQ(hostRecord->address, platform::net::kLoopbackAddress);

  // Bob's creation is queued ahead of his data. Reading it here makes the next message the one he
  // sends.
  const auto created = Next(host, hostPlayer);
  ASSERT_TRUE(created);
  EXPECT_EQ(created->from, kSystemSender);
  EXPECT_EQ(created->system, SystemMessage::kPlayerCreated);
  EXPECT_EQ(created->player.id, me);
  EXPECT_EQ(created->player.name, "Bob");
  EXPECT_EQ(host.FindPlayer(me)->address, platform::net::kLoopbackAddress);

  ASSERT_EQ(client.Send(me, kServerPlayer, Bytes{1, 2, 3}), Result::kOk);
  const auto toHost = Next(host, hostPlayer);
  ASSERT_TRUE(toHost);
  EXPECT_EQ(toHost->from, me);
  EXPECT_EQ(toHost->data, (Bytes{1, 2, 3}));
  ASSERT_EQ(host.Send(hostPlayer, kAllPlayers, Bytes{4}), Result::kOk);
  const auto toAll = Next(client, me);
  ASSERT_TRUE(toAll);
  EXPECT_EQ(toAll->from, kServerPlayer);
  EXPECT_EQ(toAll->to, kAllPlayers);
  // Checked once the client has its copy, so the broadcast has already been handed out.
  EXPECT_EQ(host.GetMessageCount(hostPlayer), 0u) << "the sender does not get its own";
}

TEST_F(SessionTest, AClientsPlayerNeverCarriesTheServerFlagInItsDataWord) {
  Host();
  const std::vector<SessionInfo> found = Find(client);
  ASSERT_EQ(found.size(), 1u);
  ASSERT_EQ(client.Open(found[0], Session::OpenMode::kJoin), Result::kOk);
  struct Case {
    Bytes asked;
    Bytes made;
  };
  // The flag is bit 0 of the second byte. FF FF FF FF 09 becomes FF FE FF FF 09: one bit is
  // cleared and the byte past the word is kept. A two-byte value is long enough to lose the bit, a
  // one-byte value has no such bit and passes unchanged, and the 2 in {0, 2, 0, 0} is the
  // neighbouring bit and stays.
  for (const Case& c : std::vector<Case>{{{0, 1, 0, 0}, {0, 0, 0, 0}},
                                         {{0xFF, 0xFF, 0xFF, 0xFF, 9}, {0xFF, 0xFE, 0xFF, 0xFF, 9}},
                                         {{0, 1}, {0, 0}},
                                         {{0, 2, 0, 0}, {0, 2, 0, 0}},
                                         {{1}, {1}}}) {
    PlayerId id = 0;
    ASSERT_EQ(client.CreatePlayer("Mallory", kPlayerFlagServer, c.asked, &id), Result::kOk);
    // Both records must hold the altered bytes, not the ones asked for. No wait is needed, as the
    // player exists on the host by the time CreatePlayer returns.
    for (const Session* side : {&host, &client}) {
      const auto made = side->FindPlayer(id);
      ASSERT_TRUE(made);
      EXPECT_EQ(made->data, c.made) << (side == &host ? "on the host" : "on the client");
      EXPECT_EQ(made->flags & kPlayerFlagServer, 0u);
    }
  }
}

TEST_F(SessionTest, EachClientsPlayersShareTheNumberOfItsChannelOnTheHost) {
  Host();
  Session other{m_settings};
  const PlayerId bob = Join(client, "Bob");
  PlayerId bob2 = 0;
  ASSERT_EQ(client.CreatePlayer("Bob2", 0, {}, &bob2), Result::kOk);
  const PlayerId cid = Join(other, "Cid");
  // Zero stands for a player of the session being asked. An unknown id gives no value at all,
  // which is different from zero, so presence is tested before the number is used.
  EXPECT_EQ(host.ConnectionOf(hostPlayer), 0u);
  ASSERT_TRUE(host.ConnectionOf(bob) && host.ConnectionOf(cid));
  EXPECT_NE(*host.ConnectionOf(bob), 0u);
  EXPECT_EQ(host.ConnectionOf(bob2), host.ConnectionOf(bob)) << "one channel, two players";
  EXPECT_NE(host.ConnectionOf(cid), host.ConnectionOf(bob));
  EXPECT_FALSE(host.ConnectionOf(0x7777));

  // A client tells only its own players from the others.
  ASSERT_TRUE(WaitUntil([&] { return client.FindPlayer(cid).has_value(); }));
  EXPECT_EQ(client.ConnectionOf(bob), 0u);
  EXPECT_EQ(client.ConnectionOf(bob2), 0u);
  // A client has one channel, to the host, and cannot tell the others apart by it; it answers with
  // the player's own id instead.
  EXPECT_EQ(client.ConnectionOf(cid), cid);
  EXPECT_EQ(client.ConnectionOf(kServerPlayer), kServerPlayer);

  // A channel that joins again is another.
  const std::uint32_t before = *host.ConnectionOf(cid);
  other.Close();
  // The host has to finish with the old Cid first, or the new join could run while the old player
  // is still listed.
  ASSERT_TRUE(WaitUntil([&] { return !host.FindPlayer(cid).has_value(); }));
  const PlayerId again = Join(other, "Cid");
  ASSERT_TRUE(host.ConnectionOf(again));
  // A number remembered from the earlier channel therefore cannot be taken for the new one.
  EXPECT_NE(*host.ConnectionOf(again), before);
}

TEST_F(SessionTest, MessagesBetweenClientsGoThroughTheHostAndArriveInOrder) {
  Host();
  Session other{m_settings};
  const PlayerId bob = Join(client, "Bob");
  const PlayerId cid = Join(other, "Cid");
  ASSERT_NE(bob, cid);
  // Bob was there first and is told of Cid's arrival. Reading that now leaves just the numbered
  // messages in his queue.
  const auto told = Next(client, bob);
  ASSERT_TRUE(told);
  EXPECT_EQ(told->system, SystemMessage::kPlayerCreated);
  EXPECT_EQ(told->player.id, cid);
  // The whole run is sent before the test reads any of it, so the order is checked with messages
  // queued up, not in single exchanges.
  for (std::uint8_t i = 0; i < 50; ++i) ASSERT_EQ(other.Send(cid, bob, Bytes{i}), Result::kOk);
  for (std::uint8_t i = 0; i < 50; ++i) {
    const auto message = Next(client, bob);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->from, cid);
    EXPECT_EQ(message->data, Bytes{i});
  }
  EXPECT_EQ(host.GetMessageCount(hostPlayer), 2u) << "only the two creations: nothing addressed to the host";
}

TEST_F(SessionTest, OnlyOwnPlayersSendAndOnlyKnownPlayersReceive) {
  Host();
  const PlayerId bob = Join(client, "Bob");
  EXPECT_EQ(client.Send(kServerPlayer, kAllPlayers, Bytes{1}), Result::kInvalidPlayer);
  EXPECT_EQ(client.Send(bob, 0x7777, Bytes{1}), Result::kInvalidPlayer);
  EXPECT_EQ(client.DestroyPlayer(kServerPlayer), Result::kInvalidPlayer);
  // The rule binds the host as well: it knows Bob, but he was made by another session, so it may
  // not send as him.
  EXPECT_EQ(host.Send(bob, kServerPlayer, Bytes{1}), Result::kInvalidPlayer);
}

TEST_F(SessionTest, LeavingAndLosingTheHostAreSystemMessages) {
  Host();
  const PlayerId bob = Join(client, "Bob");
  ASSERT_TRUE(Next(host, hostPlayer));  // Bob created
  client.Close();
  const auto gone = Next(host, hostPlayer);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->system, SystemMessage::kPlayerDestroyed);
  EXPECT_EQ(gone->player.id, bob);
  EXPECT_FALSE(host.FindPlayer(bob));

  // A closed session can be used again: the same object searches, opens and creates a player
  // afresh.
  const PlayerId again = Join(client, "Bob");
  host.Close();
  const auto lost = Next(client, again);
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->system, SystemMessage::kPlayerDestroyed);
  // Losing the host shows up as the destruction of its server player, not as a message kind of its
  // own.
  EXPECT_EQ(lost->player.id, kServerPlayer);
  // Waited for separately, as the message may be readable before the session counts as closed.
  EXPECT_TRUE(WaitUntil([&] { return !client.IsOpen(); }));
}

TEST_F(SessionTest, AFullSessionIsNotOfferedAndRefusesToJoin) {
  // The host's own player fills the single place.
  Host(1);
  std::vector<SessionInfo> found;
  ASSERT_EQ(client.InitializeConnection(TcpIpProvider(), "127.0.0.1"), Result::kOk);
  // No answer is expected, so the short timeout keeps the test from waiting long for nothing.
  ASSERT_EQ(client.EnumSessions(kApplication, 300, &found), Result::kOk);
  EXPECT_TRUE(found.empty());

  // Edits a copy of the running session's description, so the instance and the other fields stay
  // as they were.
  SessionInfo desc = *host.GetSessionDesc();
  desc.maxPlayers = 2;
  ASSERT_EQ(host.SetSessionDesc(desc), Result::kOk);
  Session late{m_settings};
  // This session has to search while a place is free. A full session is not offered, and opening
  // one that was not found gives kNoSessions, as the next test shows, in place of kSessionFull.
  ASSERT_EQ(Find(late).size(), 1u) << "one place left";
  const PlayerId bob = Join(client, "Bob");
  ASSERT_NE(bob, 0u);
  EXPECT_TRUE(WaitUntil([&] { return client.GetSessionDesc()->maxPlayers == 2; }));
  EXPECT_EQ(late.Open(desc, Session::OpenMode::kJoin), Result::kSessionFull);
  EXPECT_TRUE(Find(late, 300).empty()) << "full again";
}

TEST_F(SessionTest, UnknownSessionsUnknownProvidersAndTakenPorts) {
  SessionInfo unknown;
  unknown.instance = Guid::Random();
  // Nothing has been searched for yet, so no instance can be known.
  EXPECT_EQ(client.Open(unknown, Session::OpenMode::kJoin), Result::kNoSessions);
  EXPECT_EQ(client.InitializeConnection(Guid::Random(), ""), Result::kUnavailable);
  EXPECT_EQ(client.InitializeConnection(TcpIpProvider(), "not an address"), Result::kUnavailable);
  std::vector<SessionInfo> found;
  // The refused attempts above must leave the session fit for a proper connection.
  ASSERT_EQ(client.InitializeConnection(TcpIpProvider(), ""), Result::kOk);
  ASSERT_EQ(client.EnumSessions(kApplication, 200, &found), Result::kOk);
  EXPECT_TRUE(found.empty()) << "nobody hosts";

  Host();
  Session second{m_settings};
  SessionInfo desc;
  desc.maxPlayers = 8;
  // Built from the same settings, the second session wants the port the first host already holds.
  EXPECT_EQ(second.Open(desc, Session::OpenMode::kCreate), Result::kUnavailable);
  PlayerId id = 0;
  // After the failed Open there is no session to create a player in, and that is reported as a
  // lost one.
  EXPECT_EQ(second.CreatePlayer("x", 0, {}, &id), Result::kSessionLost);
}

// A client that writes the channel's messages itself, as a forger would.
class RawClient {
 public:
  // Opens one peer with one channel and waits up to five seconds for the connection. Callers check
  // Connected before they send or receive.
  explicit RawClient(std::uint16_t port) {
    enet_initialize();
    m_host = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress address{0, port};
    enet_address_set_host_ip(&address, "127.0.0.1");
    m_peer = enet_host_connect(m_host, &address, 1, 0);
    ENetEvent event;
    // ENet fills in the event when the call returns more than zero, so the type is read only after
    // that test.
    m_connected = enet_host_service(m_host, &event, 5000) > 0 && event.type == ENET_EVENT_TYPE_CONNECT;
  }
  ~RawClient() {
    // Tells the other side at once without waiting for an answer, so the host can be destroyed
    // right after. The peer belongs to the host and must not be used once that is gone.
    enet_peer_disconnect_now(m_peer, 0);
    enet_host_destroy(m_host);
  }
  bool Connected() const { return m_connected; }
  void Send(const wire::Message& message) {
    const auto bytes = wire::EncodeMessage(message);
    // ENet owns the packet once it is queued, so it is not destroyed here. Reliable packets on one
    // channel arrive in the order sent, which keeps a join ahead of what follows it.
    enet_peer_send(m_peer, 0, enet_packet_create(bytes->data(), bytes->size(), ENET_PACKET_FLAG_RELIABLE));
    // Nothing services this host between sends, so without the flush a message would sit in the
    // queue until the next Receive.
    enet_host_flush(m_host);
  }
  // The next message from the host, or nullopt after a few seconds.
  std::optional<wire::Message> Receive() {
    ENetEvent event;
    while (enet_host_service(m_host, &event, 5000) > 0) {
      // Other events are passed over, and each of them starts the five seconds again.
      if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
      auto message = wire::DecodeMessage({event.packet->data, event.packet->dataLength});
      // A received packet belongs to the caller and is freed as soon as it has been decoded.
      enet_packet_destroy(event.packet);
      return message;
    }
    return std::nullopt;
  }

 private:
  ENetHost* m_host = nullptr;
  ENetPeer* m_peer = nullptr;
  bool m_connected = false;
};

TEST_F(SessionTest, TheHostDropsWhatAClientSendsForPlayersItDoesNotOwn) {
  Host();
  const PlayerId bob = Join(client, "Bob");
  RawClient forger(m_settings.port);
  ASSERT_TRUE(forger.Connected());
  // One object serves all four sends and its fields carry over: the sender stays Bob, and the
  // second kSend still holds 6, 6, 6.
  wire::Message message;
  message.kind = wire::Kind::kSend;
  message.from = bob;
  message.to = kServerPlayer;
  message.data = {6, 6, 6};
  forger.Send(message);  // before joining
  message.kind = wire::Kind::kJoin;
  message.instance = host.GetSessionDesc()->instance;
  forger.Send(message);
  // Waiting for the acceptance makes the next forgeries come from a joined channel, a different
  // case from the one sent before joining.
  ASSERT_EQ(forger.Receive()->kind, wire::Kind::kJoinAccepted);
  message.kind = wire::Kind::kSend;
  forger.Send(message);  // as Bob
  message.kind = wire::Kind::kDestroyPlayer;
  message.from = bob;
  forger.Send(message);
  // Bob's own message after the forgeries arrives, and it is the only one.
  ASSERT_EQ(client.Send(bob, kServerPlayer, Bytes{7}), Result::kOk);
  std::optional<ReceivedMessage> received;
  // Passes over the creation messages and stops at the first data. A forgery that got through
  // would appear here as 6, 6, 6; if nothing comes, Next returns empty and the loop ends.
  while ((received = Next(host, hostPlayer)) && received->system != SystemMessage::kNone) {
  }
  ASSERT_TRUE(received);
  EXPECT_EQ(received->data, Bytes{7});
  EXPECT_TRUE(host.FindPlayer(bob)) << "only Bob's own program may destroy Bob";
}

// Two bytes of a message's number.
Bytes Numbered(int i) { return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)}; }
// Reads the low byte first, as Numbered writes it: 300 is sent as 2C 01 and comes back as 44 +
// 256. It needs two bytes of data, so system messages are sorted out before the call, and numbers
// above 65535 would wrap.
int NumberOf(const ReceivedMessage& message) { return message.data[0] | message.data[1] << 8; }

// Names clash when they look alike, not just when they are equal: case, spaces and punctuation do
// not count, and "Ana>hi" loses everything from the ">" on. "You" is taken although no player has
// it. The suffix has to fit as well: "bartholomew2" cut to 11 characters reads as "Bartholomew",
// so it keeps 7 letters and " (2)" fills the other 4.
TEST_F(SessionTest, EveryPlayerGetsANameThatReadsAsNoOthers) {
  Host();
  struct Case {
    const char* asked;
    const char* given;
  };
  // Joining one after the other, beside the host's "Ana".
  const std::vector<Case> cases = {
      {"Bob", "Bob"},
      {"ana", "ana (2)"},
      {"Ana>hi", "Ana (3)"},
      {" A.n.a!", " A.n.a! (4)"},
      {"You ", "You  (2)"},
      {"Bartholomew", "Bartholomew"},
      {"bartholomew2", "barthol (2)"},
  };
  // Keeps the earlier clients joined until the end, so their names stay taken; that is why the
  // suffixes for Ana climb from 2 to 4.
  std::vector<std::unique_ptr<Session>> clients;
  PlayerId first = 0;
  for (const Case& c : cases) {
    clients.push_back(std::make_unique<Session>(m_settings));
    const PlayerId id = Join(*clients.back(), c.asked);
    ASSERT_NE(id, 0u) << c.asked;
    if (first == 0) first = id;
    EXPECT_EQ(clients.back()->FindPlayer(id)->name, c.given) << "the joining program's own record";
    EXPECT_EQ(host.FindPlayer(id)->name, c.given) << c.asked;
    // The host and the joining client have the name when Join returns, but the first client hears
    // of it over the network and may be later.
    EXPECT_TRUE(WaitUntil([&] {
      const auto seen = clients.front()->FindPlayer(id);
      return seen && seen->name == c.given;
    })) << "another client knows "
        << c.asked << " by the given name";
  }
  EXPECT_EQ(host.FindPlayer(hostPlayer)->name, "Ana") << "the host keeps its own";
}

TEST_F(SessionTest, TheHostDisconnectsAClientThatFloodsAndKeepsWhatItSentBefore) {
  Host();
  Session flooder{m_settings};
  const PlayerId bob = Join(client, "Bob");
  const PlayerId eve = Join(flooder, "Eve");
  // Far more than the burst, sent far faster than the rate.
  const int flood = 4 * Session::kClientBurst;
  int sent = 0;
  while (sent < flood && flooder.Send(eve, kAllPlayers, Numbered(sent)) == Result::kOk) ++sent;
  EXPECT_TRUE(WaitUntil([&] { return !flooder.IsOpen(); })) << "the flooder is told it is out";

  // On the host and on the other client: Eve's messages in order up to the cut, then Eve gone.
  for (Session* reader : {&host, &client}) {
    const PlayerId me = reader == &host ? hostPlayer : bob;
    int next = 0;
    std::optional<ReceivedMessage> message;
    while ((message = Next(*reader, me)) && message->system != SystemMessage::kPlayerDestroyed) {
      // Creation messages may lie in the same queue and do not count towards Eve's numbers.
      if (message->system != SystemMessage::kNone) continue;
      ASSERT_EQ(message->from, eve);
      // The counter is both the number expected and the tally of messages read, so a gap, a repeat
      // or a swap fails at once.
      ASSERT_EQ(NumberOf(*message), next);
      ++next;
    }
    ASSERT_TRUE(message);
    EXPECT_EQ(message->player.id, eve);
    // The exact cut depends on how long the sending took, so only its limits are checked: at least
    // the whole burst gets through, and less than four times as much.
    EXPECT_GE(next, Session::kClientBurst);
    EXPECT_LT(next, flood);
  }
  EXPECT_FALSE(host.FindPlayer(eve));
  ASSERT_EQ(client.Send(bob, kServerPlayer, Bytes{7}), Result::kOk);
  const auto honest = Next(host, hostPlayer);
  ASSERT_TRUE(honest);
  EXPECT_EQ(honest->data, Bytes{7}) << "an honest client stays";
}

TEST_F(SessionTest, TheHostDisconnectsAClientWhoseMessagesPileUpUnread) {
  Host();
  const PlayerId bob = Join(client, "Bob");
  // Taken off now, so the exact count at the end covers just Bob's data and his departure.
  ASSERT_TRUE(Next(host, hostPlayer));  // Bob created
  // Within the rate, but more than may wait: the host's program reads nothing meanwhile.
  const int count = static_cast<int>(Session::kMaxWaitingPerSender) + 10;
  const auto start = std::chrono::steady_clock::now();
  int sent = 0;
  // Ends early if the host cuts Bob off before the last of the ten surplus messages is sent.
  while (sent < count && client.IsOpen()) {
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Half the burst may go at once, then one more message per interval: after ten intervals, half
    // the burst plus ten. That stays within the host's rate, so the unread pile is what ends the
    // connection, not the flood rule.
    const double allowed = Session::kClientBurst / 2 + elapsedMs / Session::kClientIntervalMs;
    if (sent < allowed && client.Send(bob, kServerPlayer, Numbered(sent)) == Result::kOk) ++sent;
    if (sent >= allowed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(WaitUntil([&] { return !client.IsOpen(); }));
  EXPECT_EQ(host.GetMessageCount(hostPlayer), Session::kMaxWaitingPerSender + 1) << "what waited, and Bob gone";
  for (int i = 0; i < static_cast<int>(Session::kMaxWaitingPerSender); ++i) {
    // Receive is enough here, without Next, because the count above has shown that everything is
    // already queued.
    const auto message = host.Receive(hostPlayer);
    ASSERT_TRUE(message);
    ASSERT_EQ(NumberOf(*message), i);
  }
  const auto gone = host.Receive(hostPlayer);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->system, SystemMessage::kPlayerDestroyed);
}

TEST_F(SessionTest, AClientKeepsOneSendersMessagesWaitingUpToTheBound) {
  Host();
  const PlayerId bob = Join(client, "Bob");
  const int count = static_cast<int>(Session::kMaxWaitingPerSender) + 10;
  // Ten more than may wait. Unlike the host, which disconnects such a sender, the client drops the
  // surplus and stays in the session.
  for (int i = 0; i < count; ++i) ASSERT_EQ(host.Send(hostPlayer, bob, Numbered(i)), Result::kOk);
  // Another sender's message comes after them on the one channel: once it is there, all are.
  PlayerId cat = 0;
  ASSERT_EQ(host.CreatePlayer("Cat", 0, {}, &cat), Result::kOk);
  ASSERT_EQ(host.Send(cat, bob, Bytes{9, 9}), Result::kOk);
  // The two beyond the bound are the system message about Cat's creation and Cat's own message;
  // neither counts against the host player's share.
  ASSERT_TRUE(WaitUntil([&] { return client.GetMessageCount(bob) == Session::kMaxWaitingPerSender + 2; }));
  for (int i = 0; i < static_cast<int>(Session::kMaxWaitingPerSender); ++i) {
    const auto message = client.Receive(bob);
    ASSERT_TRUE(message);
    ASSERT_EQ(NumberOf(*message), i);
  }
  EXPECT_EQ(client.Receive(bob)->system, SystemMessage::kPlayerCreated);
  EXPECT_EQ(client.Receive(bob)->from, cat) << "the other sender's message had room";
  // Read, there is room again.
  ASSERT_EQ(host.Send(hostPlayer, bob, Numbered(count)), Result::kOk);
  // The next message is the new one, so the ten dropped earlier are gone for good and not
  // delivered late.
  const auto after = Next(client, bob);
  ASSERT_TRUE(after);
  EXPECT_EQ(NumberOf(*after), count);
}

}  // namespace
