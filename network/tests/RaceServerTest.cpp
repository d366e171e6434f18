// The race-server road against a stub race server on 127.0.0.1.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "framework/nod/CEngineMain.h"
#include "network/CDPlayQRNEngine.h"
#include "network/tests/NetworkTestSupport.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/dplay/ServiceProviders.h"
#include "platform/net/UdpSocket.h"
#include "tests/support/LoopbackListener.h"

namespace {

using network_test::PacketBytes;
using network_test::RecordingObject;
using network_test::RunUntil;
using Bytes = std::vector<std::uint8_t>;

// The deadline as the int that poll takes. The stub's waits are bounded by it, so a game that
// stays silent fails a test and does not hang it.
constexpr int kWaitMs = static_cast<int>(test_support::kGenerousDeadline.count());
// Stream ports the system picks until the datagram port of the same number is free too.
constexpr int kPortTries = 20;

// A race server: a stream listener and a datagram socket on one loopback port.
class StubRaceServer {
 public:
  // Each turn drops the former listener and lets the system pick another stream port, then asks
  // for the datagram port of the same number. After twenty failures m_datagrams stays empty, which
  // SetUp turns into a failed assertion.
  StubRaceServer() {
    for (int i = 0; i < kPortTries && !m_datagrams; ++i) {
      m_listener.emplace();
      m_datagrams = platform::net::UdpSocket::Open(m_listener->Port());
    }
  }
  // A link of -1 means none is open: never accepted, or closed already by Close or Reset.
  ~StubRaceServer() {
    if (m_link >= 0) ::close(m_link);
  }
  std::uint16_t Port() const { return m_listener->Port(); }
  bool HasDatagramSocket() const { return m_datagrams.has_value(); }

  bool Accept() {
    m_link = m_listener->Accept(kWaitMs);
    return m_link >= 0;
  }
  void Close() {
    ::close(m_link);
    // Without this the destructor would close the same descriptor number again, by then perhaps
    // another socket's.
    m_link = -1;
  }
  // Ends the link with a reset, as a server that refuses the player does.
  void Reset() {
    // Linger switched on with a time of zero makes close drop the connection with a reset, where a
    // plain close would end it in order.
    const linger abort{1, 0};
    ::setsockopt(m_link, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(m_link);
    m_link = -1;
  }
  // A stream may hand over fewer bytes than asked, so this gathers until `count` is reached. A
  // time-out, a closed link or an error ends it early and the result is shorter, so callers
  // compare the size before they index into it. The deadline applies to each wait, not to the
  // whole read.
  Bytes Read(std::size_t count) {
    Bytes bytes(count);
    std::size_t got = 0;
    while (got < count) {
      pollfd entry{m_link, POLLIN, 0};
      if (::poll(&entry, 1, kWaitMs) <= 0) break;
      const ssize_t n = ::recv(m_link, bytes.data() + got, count - got, 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
  }
  // True once the game has closed its end (what it sent before is read and dropped).
  bool LinkClosed() {
    // Zero from recv is an orderly close and gives true. A reset or another error gives false, and
    // so does a link still silent at the deadline.
    char buffer[256];
    for (;;) {
      pollfd entry{m_link, POLLIN, 0};
      if (::poll(&entry, 1, kWaitMs) <= 0) return false;
      const ssize_t n = ::recv(m_link, buffer, sizeof buffer, 0);
      if (n <= 0) return n == 0;
    }
  }
  void Write(const Bytes& bytes) {
    // The assertion leaves this helper, not the calling test, which goes on with the failure
    // recorded.
    ASSERT_EQ(::send(m_link, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  }
  // Waits for one datagram and returns it cut to its real length; empty when none came in time.
  std::optional<Bytes> Datagram() {
    if (!m_datagrams->WaitReadable(kWaitMs)) return std::nullopt;
    Bytes buffer(2048);
    const auto datagram = m_datagrams->ReceiveFrom(buffer);
    if (!datagram) return std::nullopt;
    buffer.resize(datagram->size);
    return buffer;
  }

 private:
  std::optional<test_support::LoopbackListener> m_listener;
  int m_link = -1;
  std::optional<platform::net::UdpSocket> m_datagrams;
};

// A lobby-launched game engine, without a real launcher.
class LobbiedEngine : public CDPlayQRNEngine {
 public:
  using CDPlayQRNEngine::CDPlayQRNEngine;
  // Does the launcher's part: marks the engine as lobbied, picks the TCP/IP provider and reports
  // success with 0.
  int GetLobbyConnection() override {
    m_lobbied = true;
    m_connectionSettings.serviceProvider = platform::dplay::TcpIpProvider();
    return 0;
  }
  // Bytes of a not yet complete packet, which lets a test see that a partial write has been read.
  std::size_t StreamHeld() const { return m_stream.Held(); }
  // How long opening the session waits for the race server to refuse the player.
  void AwaitRefusalFor(std::chrono::milliseconds wait) { m_linkCheckMs = static_cast<int>(wait.count()); }
};

// The block of a client with lobby id 4321 whose race server is the stub.
LobbyLauncherBlock ClientBlock(std::uint16_t port) {
  // These values come back in the tests: 4321 as the local player id and in the INIT frame (E1 10,
  // low byte first), 77 as the session id at offset 34 of a QRND frame.
  LobbyLauncherBlock block;
  block.playerId = "4321";
  block.gameInfo = "NAME=Skipper";
  block.serverAddress = "127.0.0.1";
  block.serverPort = port;
  block.maxPlayers = 8;
  block.sessionId = 77;
  return block;
}

class RaceServerTest : public ::testing::Test {
 protected:
  // The launcher block goes in before Start, and the object is registered before a session is
  // opened, so that it also hears events raised while OpenSession is still running.
  void SetUp() override {
    ASSERT_TRUE(server.HasDatagramSocket());
    clock.Reset();
    engine.ApplyLobbyLauncherBlock(ClientBlock(server.Port()));
    engine.SetPlayerName("Skipper");
    engine.Start();
    engine.RegisterNetObject(object.Get(), CDPlayEngine::kFlagTellPlayers, 0);
  }
  // Opens the session and takes the link's connection at the stub.
  int Open() {
    // One thread is enough here: the system completes the connection on the listening socket, so
    // OpenSession can return before the stub accepts. The check is an EXPECT because gtest's
    // ASSERT needs a function returning void.
    const int result = engine.OpenSession(0, 0, 0, 0, 0);
    EXPECT_TRUE(server.Accept());
    return result;
  }
  void RunFor(const std::function<bool()>& done) {
    ASSERT_TRUE(RunUntil([this] { engine.Run(); }, done));
  }

  StubRaceServer server;
  // The order of these members matters: the clock reads `now` and the engine uses the clock, so
  // each is built after what it needs and destroyed before it.
  std::int64_t now = 1000;
  framework::GameClock clock{[this] { return now; }};
  LobbiedEngine engine{clock};
  NodRef<RecordingObject> object = NodRef<RecordingObject>::Adopt(new RecordingObject());
};

// Reads a little-endian word: E1 10 00 00 gives 0x10E1, 4321. The top byte is widened before its
// shift, since 0x80 or more shifted by 24 would not fit a signed int. There is no bounds check;
// the caller makes sure of four bytes at `offset`.
std::uint32_t WordAt(const Bytes& bytes, std::size_t offset) {
  return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

TEST_F(RaceServerTest, TheLinkOpensWithInitCarriesQueuedPacketsAndIsKeptAlive) {
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(engine.GetLocalPlayerId(), 4321u);
  // The INIT frame is 34 bytes: its own length (0x22) at offset 4, the tag at 14, the frame
  // counter at 18 and the player id at 22.
  EXPECT_EQ(server.Read(34), (Bytes{0x22, 0x00, 0x01, 0x00, 0x22, 0x00, 0x00, 0x00, 0x00, 0x00, 'Q',  'R',
                                    'N',  'J',  'I',  'N',  'I',  'T',  0x01, 0x00, 0x00, 0x00, 0xE1, 0x10,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));

  // The client's player info was queued: the next frame sends it as QRND.
  engine.Run();
  // 83 is the 39 bytes before the packet plus a packet of 44, which is 20 bytes of header words
  // and 24 of player info.
  const Bytes frame = server.Read(83);
  ASSERT_EQ(frame.size(), 83u);
  EXPECT_EQ(WordAt(frame, 4), 83u) << "packet size + 39";
  EXPECT_EQ(std::string(frame.begin() + 14, frame.begin() + 18), "QRND");
  EXPECT_EQ(WordAt(frame, 18), 2u) << "the second frame";
  EXPECT_EQ(WordAt(frame, 34), 77u) << "the race-server session id";
  EXPECT_EQ(frame[38], 1);
  const Bytes packet(frame.begin() + 39, frame.end());
  EXPECT_EQ(WordAt(packet, 0), 1u) << "to the host";
  EXPECT_EQ(WordAt(packet, 4), 4321u);
  EXPECT_EQ(WordAt(packet, 8), 2u) << "player info";
  EXPECT_EQ(WordAt(packet, 16), 44u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&packet[28])), "Skipper");

  // One millisecond past ten seconds. The engine sees the new time through the clock, so the frame
  // has to be advanced before Run.
  now += 10001;
  clock.AdvanceFrame(false);
  engine.Run();
  // The keep-alive comes by datagram, yet its counter goes on from the stream's frames: INIT 1,
  // QRND 2, KAKA 3.
  const auto alive = server.Datagram();
  ASSERT_TRUE(alive);
  ASSERT_EQ(alive->size(), 34u);
  EXPECT_EQ(std::string(alive->begin() + 14, alive->begin() + 18), "KAKA");
  EXPECT_EQ(WordAt(*alive, 18), 3u) << "no keep-alive before the ten seconds";
}

TEST_F(RaceServerTest, APacketSplitOverTwoWritesIsDispatchedOnce) {
  ASSERT_EQ(Open(), 0);
  // 25 bytes: 20 of header words, 4 of object header and the payload byte 7. The first write stops
  // at 10, before the size word at offset 16, so the length is still unknown.
  const Bytes packet = PacketBytes(4321, 5555, 0x02010009, {0, 0, 0, 0, 7});
  server.Write(Bytes(packet.begin(), packet.begin() + 10));
  // Waiting for the ten held bytes proves the first part was read alone; otherwise both writes
  // could arrive in one read and nothing would be split.
  RunFor([this] { return engine.StreamHeld() == 10; });
  server.Write(Bytes(packet.begin() + 10, packet.end()));
  RunFor([this] { return !object->received.empty(); });
  // Further frames give a second dispatch of the same packet the chance to show.
  for (int i = 0; i < 5; ++i) engine.Run();
  ASSERT_EQ(object->received.size(), 1u);
  EXPECT_EQ(object->received[0].from, 5555u);
  EXPECT_EQ(object->received[0].type, 9u);
  EXPECT_EQ(object->received[0].payload, Bytes{7});
}

TEST_F(RaceServerTest, ABrokenStreamOrAClosedLinkEndsTheLinkWithOneEvent) {
  struct Case {
    const char* name;
    std::function<void(StubRaceServer&)> act;
  };
  const Case cases[] = {
      {"size 0",
       [](StubRaceServer& s) {
         s.Write(PacketBytes(4321, 5555, 0x02010009, {0, 0, 0, 0}, 0));
       }},
      {"size 9000",
       [](StubRaceServer& s) {
         s.Write(PacketBytes(4321, 5555, 0x02010009, {0, 0, 0, 0}, 9000));
       }},
      {"closed by the server", [](StubRaceServer& s) { s.Close(); }},
  };
  // A case ends its link for good, so each gets its own engine and stub. The first two send a real
  // 24-byte packet whose size field lies.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LobbiedEngine fresh{clock};
    StubRaceServer stub;
    fresh.ApplyLobbyLauncherBlock(ClientBlock(stub.Port()));
    fresh.Start();
    auto told = NodRef<RecordingObject>::Adopt(new RecordingObject());
    fresh.RegisterNetObject(told.Get(), CDPlayEngine::kFlagTellPlayers, 0);
    ASSERT_EQ(fresh.OpenSession(0, 0, 0, 0, 0), 0);
    ASSERT_TRUE(stub.Accept());
    c.act(stub);
    ASSERT_TRUE(RunUntil([&] { fresh.Run(); }, [&] { return !told->events.empty(); }));
    // The wait above stops at the first event; these frames would bring out a repeated one.
    for (int i = 0; i < 5; ++i) fresh.Run();
    EXPECT_EQ(told->events, (std::vector<std::pair<std::uint32_t, int>>{{1, CDPlayEngine::kEventLinkLost}}));
    EXPECT_EQ(fresh.GetLocalPlayer(), nullptr) << "the local record goes with the link";
    EXPECT_TRUE(told->received.empty());
    // After Close the stub holds no descriptor, so LinkClosed could only wait out its deadline and
    // return false.
    if (std::string_view(c.name) != "closed by the server") {
      EXPECT_TRUE(stub.LinkClosed());
    }
  }
}

TEST_F(RaceServerTest, ALinkTheServerResetsFailsTheSession) {
  // A refusing server reads who is asking first: a reset before the INIT frame went out would
  // leave the game without a link instead of refused.
  std::thread refuse([this] {
    // OpenSession blocks while it waits for a refusal, so the server's side has to run on a second
    // thread.
    if (server.Accept() && server.Read(34).size() == 34) server.Reset();
  });
  engine.AwaitRefusalFor(test_support::kGenerousDeadline);
  // An EXPECT, so that the join below is reached even on failure: destroying a thread still
  // joinable would end the process.
  EXPECT_EQ(engine.OpenSession(0, 0, 0, 0, 0), -1);
  refuse.join();
  EXPECT_EQ(object->events, (std::vector<std::pair<std::uint32_t, int>>{{1, CDPlayEngine::kEventLinkLost}}));
  EXPECT_EQ(engine.GetLocalPlayer(), nullptr);
}

TEST_F(RaceServerTest, TheHostIsLearntFromItsHelloAndReplacedWhenItLeaves) {
  ASSERT_EQ(Open(), 0);
  // Takes the INIT frame off the stream, so that the later reads start on a frame boundary.
  server.Read(34);
  // The hello begins with the lobby id, 57 04 being 0x0457 or 1111, followed by the name.
  Bytes hello{0x57, 0x04, 0, 0, 'H', 'o', 's', 't', 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0};
  server.Write(PacketBytes(4321, 1111, 0x00000001, hello));
  RunFor([this] { return engine.GetHostPlayer() != nullptr; });
  EXPECT_EQ(engine.GetHostPlayer()->playerId, 1111u);
  EXPECT_EQ(engine.GetHostPlayer()->lobbyId, 1111);
  EXPECT_EQ(engine.GetHostPlayer()->name, "Host");
  EXPECT_EQ(server.Read(83).size(), 83u) << "the player info went first";
  // 39 bytes before the packet and 20 of header words without payload; the type word is at offset
  // 8 of the packet.
  const Bytes request = server.Read(34 + 5 + 20);
  ASSERT_EQ(request.size(), 59u);
  EXPECT_EQ(WordAt(request, 39 + 8), 0u) << "a join request answers the hello";

  // A forged hello from another player, then the host leaving through the server.
  server.Write(PacketBytes(4321, 2222, 0x00000001, hello));
  server.Write(PacketBytes(4321, 1111, 0x00000040, {}));
  RunFor([this] { return !object->events.empty(); });
  EXPECT_EQ(object->events, (std::vector<std::pair<std::uint32_t, int>>{{1111, CDPlayEngine::kEventLeft}}));
  // 2222 is lower than 4321, so the local player's succession also shows that the forged hello
  // added no player.
  EXPECT_EQ(engine.GetHostPlayer(), engine.GetLocalPlayer()) << "the lowest remaining id hosts";
  EXPECT_EQ(engine.GetSessionRole(), SessionRole::kHost);
}

TEST_F(RaceServerTest, SessionFullFromTheHostEndsTheSessionInsideTheMainEnginesFrame) {
  auto main = NodRef<CEngineMain>::Adopt(new CEngineMain());
  main->Init();
  ASSERT_EQ(Open(), 0);
  server.Read(34);
  Bytes hello{0x57, 0x04, 0, 0, 'H', 'o', 's', 't', 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0};
  server.Write(PacketBytes(4321, 1111, 0x00000001, hello));
  server.Write(PacketBytes(4321, 1111, 0x00000005, {}));
  // The engine runs as the main engine's command, which ending the session takes away.
  ASSERT_TRUE(RunUntil([&] { main->Run(); }, [this] { return engine.GetSessionRole() == SessionRole::kNone; }));
  EXPECT_FALSE(engine.IsStarted());
  // One more frame shows that the main engine still runs once the command has gone.
  main->Run();
  EXPECT_TRUE(server.LinkClosed());
}

// Tests both sides of the limit on both roads. The result counts the packet's bytes, 513, without
// the 39 put before them; a refused packet gives -1.
TEST_F(RaceServerTest, PacketsOverFiveHundredThirteenBytesAreNotFramed) {
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(engine.SendServerStream(Bytes(514, 0)), -1);
  EXPECT_EQ(engine.SendServerDatagram(Bytes(514, 0)), -1);
  EXPECT_EQ(engine.SendServerStream(Bytes(513, 0)), 513);
  EXPECT_EQ(engine.SendServerDatagram(Bytes(513, 0)), 513);
}

}  // namespace
