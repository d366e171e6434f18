// End-to-end network race with a rogue: this test is the lobby launcher of two real games off-screen,
// a host with six computer-steered boats and a client, racing a one-lap fleet race on the real
// clock in a network of their own (the ctest entry runs it so), and it is also a third program on
// the session's own transport, which does what a rogue would: while the client joins it claims
// the datagram addresses of the players the session is to have; once the race runs it joins with
// the honest handshake and leaves; then joins with the server flag in its data word (told the
// session is full, it stays) and sends the host's boat states, clock, start, capsizes, penalties
// and positions with far-future stamps as datagrams under the host's source address (a raw
// socket: root in the test's network namespace) and through the session; and last a rogue that
// asks for the host's name chats a few lines at an honest rate, then floods the session with rudder
// events and chat lines. Both games trace every race second.
// On both honest games the fleet stays eight boats, each game reports the race start to the lobby
// once, no boat moves more in a frame than it can sail or is put back on the start, none is
// capsized, put out or given a burst of penalties, neither race clock goes back, the client's
// copies of the host's boats stay with them, the namesake's honest lines show, every chat line shows
// the name the host gave its sender and never the host's, the flood's lines come a few a second,
// each refused forgery is logged, and no sanitizer reports.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "platform/net/UdpSocket.h"
#include "platform/os/SharedMemory.h"
#include "tests/e2e/LobbyLaunchFixture.h"
#include "tests/e2e/RoguePeer.h"
#include "tests/support/RaceTraceFile.h"

namespace lobby_e2e {
namespace {

using Clock = std::chrono::steady_clock;
using test_support::ReadRaceTrace;
using test_support::TracedBoat;
using test_support::TracedSecond;

// The race time (ms) of the rogue's forgeries.
constexpr int kForgeAt = 8000;
// The race second up to which both games are traced and compared.
constexpr int kLastSecond = 40;
// The host's computer-steered boats' network ids (IsComputerNet) are their player ids too.
// The session's network id, and its message types.
constexpr std::uint32_t kSessionNetId = 0;
constexpr std::uint16_t kSetup = 4;
constexpr std::uint16_t kAck = 7;
constexpr std::uint16_t kBoatList = 8;
constexpr std::uint16_t kBoatStates = 10;
constexpr std::uint16_t kClockMessage = 11;
constexpr std::uint16_t kLatency = 12;
constexpr std::uint16_t kWeather = 13;
constexpr std::uint16_t kStart = 14;
// Boat message types.
constexpr std::uint16_t kBoatState = 6;
constexpr std::uint16_t kPenalty = 11;
constexpr std::uint16_t kPosition = 14;
constexpr std::uint32_t kCapsized = 0x02;
// The session-control numbers.
constexpr std::uint16_t kJoinRequest = 0;
constexpr std::uint16_t kHostHello = 1;
constexpr std::uint16_t kPlayerInfo = 2;
constexpr std::uint16_t kSessionFull = 5;
constexpr std::uint16_t kSideKey = 6;
// The flood: rudder events, and each fifth message a chat line.
constexpr std::uint16_t kRudderEvent = 5;
constexpr std::uint32_t kChatType = 0x04010000;
constexpr int kFloodMessages = 25000;
constexpr auto kFloodTime = std::chrono::milliseconds(800);
// A game shows each player's chat lines this many at once, then this many a second.
constexpr int kChatBurst = 3;
constexpr int kChatLinesPerSecond = 2;
// A stamp far in any race's future.
constexpr std::uint32_t kFarFuture = 0x7FFFFF00;
// The session gives its joining players ids from this one on, in turn.
constexpr PlayerId kFirstPlayerId = 0x100;

std::uint16_t EnvironmentPort(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? static_cast<std::uint16_t>(std::atoi(value)) : 0;
}

std::string FileText(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The control message or object message a delivery carries: its class, number, and for an
// object message its network id; the payload after the header (and the id).
struct Carried {
  std::uint8_t packetClass = 0;
  std::uint16_t number = 0;
  std::uint32_t time = 0;
  std::uint32_t netId = 0;
  Bytes payload;
};
std::optional<Carried> ReadCarried(const Bytes& data) {
  const auto word = [&](std::size_t at) {
    return static_cast<std::uint32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 | data[at + 3] << 24);
  };
  if (data.size() < 20) return std::nullopt;
  Carried carried;
  carried.packetClass = static_cast<std::uint8_t>(word(8) >> 24);
  carried.number = static_cast<std::uint16_t>(word(8));
  carried.time = word(12);
  std::size_t body = 20;
  if (carried.packetClass == 2) {
    if (data.size() < 24) return std::nullopt;
    carried.netId = word(20);
    body = 24;
  }
  carried.payload.assign(data.begin() + static_cast<std::ptrdiff_t>(body), data.end());
  return carried;
}

// A chat line's text, with its end.
Bytes ChatText(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// A player's info, in its own name, to the host.
Bytes PlayerInfo(PlayerId id, const std::string& name) {
  Bytes info = Words({id, 33});
  info.insert(info.end(), name.begin(), name.end());
  info.resize(8 + 12, 0);
  const Bytes version = Words({0x0201});
  info.insert(info.end(), version.begin(), version.end());
  return GamePacket(1, id, kPlayerInfo, 0, info);
}

// The ports of the UDP sockets a process of this network namespace holds.
std::vector<std::uint16_t> UdpPortsOf(pid_t process) {
  std::set<std::string> inodes;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
  }
  std::vector<std::uint16_t> ports;
  std::ifstream table("/proc/net/udp");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream words(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    words >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
    if (inodes.count(inode) != 0) ports.push_back(static_cast<std::uint16_t>(std::stoul(local.substr(9), nullptr, 16)));
  }
  return ports;
}

class RoguePeerRaceTest : public LobbyLaunchFixture {
 protected:
  // Starts a game with its error output in `log`.
  std::uint32_t StartLogged(const Guid& entry, const char* name, const ConnectionSettings& settings,
                            const fs::path& log) {
    const int saved = ::dup(2);
    const int file = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, 2);
    const std::uint32_t app = Start(entry, name, settings);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    return app;
  }
  // Serves both games (lobby messages counted by kind and game), the rogue's channel and `also`
  // until `done` holds for the traces read again, or `seconds` pass, or a game ends.
  bool Serve(const std::function<bool()>& done, int seconds, const std::function<void()>& also = {}) {
    auto nextRead = Clock::now();
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
      m_launcher.Wait(5);
      for (const std::uint32_t app : m_started) {
        while (const std::optional<LobbyMessage> message = m_launcher.ReceiveMessage(app)) {
          if (message->kind == LobbyMessage::Kind::kStandard) ++lobbyMessages[{app, IdOf(*message)}];
          if (message->kind == LobbyMessage::Kind::kAppTerminated) ended.push_back(app);
        }
      }
      if (!ended.empty()) return false;
      if (rogue.IsConnected()) rogue.Service(2);
      if (also) also();
      if (Clock::now() >= nextRead) {
        host = ReadRaceTrace(m_root / "host.trace");
        client = ReadRaceTrace(m_root / "client.trace");
        nextRead = Clock::now() + std::chrono::milliseconds(250);
        if (done()) return true;
      }
    }
    return false;
  }
  // Whether any traced second shows the chat line.
  static bool Shows(const std::map<int, TracedSecond>& trace, const std::string& line) {
    return std::any_of(trace.begin(), trace.end(), [&](const auto& second) {
      return std::find(second.second.chat.begin(), second.second.chat.end(), line) != second.second.chat.end();
    });
  }
  bool Reached(const std::map<int, TracedSecond>& trace, int second) const {
    return trace.lower_bound(second) != trace.end();
  }
  int Starts(std::uint32_t app) const {
    const auto found = lobbyMessages.find({app, platform::dplay::RegisteredMessageId("DPCUST_SESSIONSTARTED")});
    return found == lobbyMessages.end() ? 0 : found->second;
  }

  RoguePeer rogue;
  std::map<int, TracedSecond> host;
  std::map<int, TracedSecond> client;
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> lobbyMessages;
  // The games that ended.
  std::vector<std::uint32_t> ended;
};

TEST_F(RoguePeerRaceTest, ARoguePeerChangesNeitherGameOfAFleetRace) {
  ::unsetenv("QUARNEL_FRAMES");
  const std::uint16_t sessionPort = EnvironmentPort("QUARNEL_DPLAY_PORT");
  const std::uint16_t hostSide = EnvironmentPort("QUARNEL_SIDE_PORT");
  const platform::net::Endpoint hostSideAddress{platform::net::kLoopbackAddress, hostSide};
  const std::string race = "SITE=Auckland2|MAX=4|NBIA=6|LAPS=1|START=5000|BOAT=ACUP|LVL=EXPERT";
  const std::vector<std::uint8_t> hostBlock = Block(true, "Ana", "11", race);
  auto shared = platform::os::SharedMemory::Create("LobbyLauncherInfos", hostBlock.size());
  ASSERT_TRUE(shared);
  std::copy(hostBlock.begin(), hostBlock.end(), shared->Data());
  ::setenv("QUARNEL_RACE_TRACE", (m_root / "host.trace").c_str(), 1);
  const std::uint32_t hostApp =
      StartLogged(kHostEntry, "host", Settings(ConnectionSettings::kCreateSession, "Ana"), m_root / "host.log");
  ExpectGameStarted(Next(hostApp));

  // From before the client joins until the race starts, a program outside the session claims the
  // datagram addresses of the players it is to have: the session hands out their ids in turn.
  auto claims = platform::net::UdpSocket::Open(0);
  ASSERT_TRUE(claims);
  std::vector<Bytes> claimed;
  for (PlayerId id = kFirstPlayerId; id < kFirstPlayerId + 4; ++id) claimed.push_back(PlayerInfo(id, "Mallory"));
  const auto claim = [&] {
    for (const Bytes& packet : claimed) claims->SendTo(hostSideAddress, packet);
  };

  const std::vector<std::uint8_t> clientBlock = Block(false, "Bob", "22", race);
  std::copy(clientBlock.begin(), clientBlock.end(), shared->Data());
  ::setenv("QUARNEL_RACE_TRACE", (m_root / "client.trace").c_str(), 1);
  const std::uint32_t clientApp =
      StartLogged(kClientEntry, "client", Settings(ConnectionSettings::kJoinSession, "Bob"), m_root / "client.log");
  ::unsetenv("QUARNEL_RACE_TRACE");
  ASSERT_TRUE(Serve([&] { return Starts(hostApp) >= 1 && Starts(clientApp) >= 1; }, 600, claim))
      << "both games report the race start";
  ASSERT_TRUE(Serve([&] { return Reached(host, kForgeAt / 1000) && Reached(client, kForgeAt / 1000); }, 600))
      << "both races run";

  // A player that joins after the start with the honest handshake, before anyone has left (a
  // departure closes the session too). Told the session is full, it asks to join all the same.
  RoguePeer late;
  ASSERT_TRUE(late.Join(sessionPort, m_instance, 30000));
  const std::optional<platform::dplay::PlayerInfo> latecomer = late.CreatePlayer("Zed", 0, {0, 0, 0, 0}, 30000);
  ASSERT_TRUE(latecomer);
  auto lateSide = platform::net::UdpSocket::Open(0);
  ASSERT_TRUE(lateSide);
  const Bytes lateInfo = PlayerInfo(latecomer->id, "Zed");
  int toldFull = 0;
  bool started = false;
  bool infoSent = false;
  const auto joinedAt = Clock::now();
  const auto ack = [&](std::uint32_t type, std::uint32_t time, std::uint32_t a = 0, std::uint32_t b = 0) {
    late.Send(latecomer->id, 1, ObjectPacket(1, latecomer->id, kAck, time, kSessionNetId, Words({type, a, b})));
  };
  Serve([&] { return toldFull >= 2 || started; }, 180,
        [&] {
          late.Service(2);
          // An earlier protocol's host deals no key: the player tells its address after a while.
          if (!infoSent && Clock::now() - joinedAt > std::chrono::seconds(2)) {
            lateSide->SendTo(hostSideAddress, lateInfo);
            infoSent = true;
          }
          while (!late.delivered.empty()) {
            const std::optional<Carried> carried = ReadCarried(late.delivered.front().data);
            late.delivered.pop_front();
            if (!carried) continue;
            if (carried->packetClass == 0 && carried->number == kSideKey && carried->payload.size() == 20) {
              Bytes keyed = lateInfo;
              keyed.insert(keyed.end(), carried->payload.begin() + 4, carried->payload.end());
              lateSide->SendTo(hostSideAddress, keyed);
              infoSent = true;
            } else if (carried->packetClass == 0 && carried->number == kSessionFull) {
              if (++toldFull == 1) late.Send(latecomer->id, 1, GamePacket(1, latecomer->id, kJoinRequest, 0, {}));
            } else if (carried->packetClass == 0 && carried->number == kHostHello) {
              late.Send(latecomer->id, 1, GamePacket(1, latecomer->id, kJoinRequest, 0, {}));
            } else if (carried->packetClass == 2 && carried->netId == kSessionNetId) {
              const std::uint32_t raceClock =
                  carried->payload.size() >= 8
                      ? static_cast<std::uint32_t>(carried->payload[4] | carried->payload[5] << 8 |
                                                   carried->payload[6] << 16 | carried->payload[7] << 24)
                      : 0;
              switch (carried->number) {
                case kSetup: ack(kSetup, carried->time, 0, 6); break;
                case kBoatList: ack(kBoatList, carried->time); break;
                case kClockMessage: ack(kClockMessage, raceClock); break;
                case kLatency: ack(kLatency, carried->time); break;
                case kWeather: ack(kWeather, carried->time); break;
                case kStart:
                  ack(kStart, carried->time);
                  started = true;
                  break;
                default: break;
              }
            }
          }
        });
  EXPECT_EQ(toldFull, 2) << "the latecomer is told the session is full, and again when it asks to join";
  EXPECT_FALSE(started) << "and the race does not start again for it";
  late.Leave();

  // The rogue joins with the server flag in its flags and its data word.
  ASSERT_TRUE(rogue.Join(sessionPort, m_instance, 30000)) << "the rogue reaches the host's session";
  const std::optional<platform::dplay::PlayerInfo> mallory = rogue.CreatePlayer("Mallory", 0x100, {0, 1, 0, 0}, 30000);
  ASSERT_TRUE(mallory);
  PlayerId bob = 0;
  for (const platform::dplay::PlayerInfo& player : rogue.PlayersAtJoin()) {
    if (player.name == "Bob") bob = player.id;
  }
  ASSERT_NE(bob, 0u) << "the session's players as the rogue joined";

  // The boats: each one's network id and its player's id.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> boats;
  for (const TracedBoat& boat : host.rbegin()->second.boats) {
    const auto net = static_cast<std::uint32_t>(boat.Net());
    const bool computer = IsComputerNet(boat.Net());
    boats.emplace_back(net, computer ? net : (boat["own"] == 1.0 ? 1u : bob));
  }
  ASSERT_EQ(boats.size(), 8u);
  const std::optional<pid_t> clientGame = m_launcher.ProcessId(clientApp);
  ASSERT_TRUE(clientGame);
  const std::vector<std::uint16_t> clientPorts = UdpPortsOf(*clientGame);
  ASSERT_FALSE(clientPorts.empty()) << "the client's datagram sockets";

  // What the rogue forges in the host's name: every boat at the origin and capsized, far in the
  // future; the clock set back and the start again; and, per boat, its capsize, four penalties
  // and a position at the origin.
  std::vector<Bytes> forged;
  Bytes records;
  for (const auto& [net, player] : boats) {
    const Bytes record = Words({player, 0, 0, 0, 0, 0, 0, kCapsized});
    records.insert(records.end(), record.begin(), record.end());
  }
  forged.push_back(ObjectPacket(0, 1, kBoatStates, kFarFuture, kSessionNetId, records));
  forged.push_back(ObjectPacket(0, 1, kClockMessage, kFarFuture, kSessionNetId, Words({0, 1000, 5000, 1})));
  forged.push_back(ObjectPacket(0, 1, kStart, kFarFuture, kSessionNetId, Words({0, 1})));
  for (const auto& [net, player] : boats) {
    forged.push_back(ObjectPacket(0, 1, kBoatState, kFarFuture, net, Bytes{0, 0, kCapsized}));
    for (int i = 0; i < 4; ++i) forged.push_back(ObjectPacket(0, 1, kPenalty, kFarFuture, net, Words({player, 2})));
    forged.push_back(ObjectPacket(0, 1, kPosition, kFarFuture, net, Words({player, 0, 0, 0, 0, kCapsized << 8})));
  }
  const bool root = ::geteuid() == 0;
  const std::optional<SpoofingSender> spoofer = root ? SpoofingSender::Open() : std::nullopt;
  if (root) {
    ASSERT_TRUE(spoofer) << "a raw socket as root: " << std::strerror(errno);
  } else {
    std::cout << "not root: no datagrams under the host's source address\n";
  }
  for (const Bytes& packet : forged) {
    for (const std::uint16_t port : spoofer ? clientPorts : std::vector<std::uint16_t>{}) {
      EXPECT_TRUE(spoofer->Send(hostSideAddress, {platform::net::kLoopbackAddress, port}, packet));
    }
    rogue.Send(mallory->id, 0, packet);
  }
  EXPECT_TRUE(Serve([&] { return rogue.Flush(10); }, 300)) << "the host took every forgery";
  rogue.Leave();

  // A rogue that asks for the host's name floods the session as fast as its channel takes it:
  // rudder events for the host's boat and chat lines, kFloodMessages in kFloodTime.
  RoguePeer namesake;
  ASSERT_TRUE(namesake.Join(sessionPort, m_instance, 30000));
  const std::optional<platform::dplay::PlayerInfo> ana = namesake.CreatePlayer("Ana", 0, {0, 0, 0, 0}, 30000);
  ASSERT_TRUE(ana);
  EXPECT_NE(ana->name, "Ana") << "the host's name is taken";
  // How a game's chat shows a line of the namesake's, as the trace writes it.
  std::string label = ana->name + ">_";
  std::transform(label.begin(), label.end(), label.begin(), [](char c) {
    return c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  });
  // First it chats at an honest rate, a line once both games show the one before.
  for (const std::string greeting : {"ahoy 1", "ahoy 2", "ahoy 3"}) {
    namesake.Send(ana->id, 0, GamePacket(0, ana->id, kChatType, 0, ChatText(greeting)));
    std::string shown = label + greeting;
    std::replace(shown.begin(), shown.end(), ' ', '_');
    EXPECT_TRUE(Serve([&] { return Shows(host, shown) && Shows(client, shown); }, 120, [&] { namesake.Service(2); }))
        << "both games show " << shown;
  }
  const Bytes rudder = ObjectPacket(0, ana->id, kRudderEvent, 0, 1, Bytes{static_cast<std::uint8_t>(-45), 0, 0});
  const int floodSecond = std::max(host.rbegin()->first, client.rbegin()->first);
  const auto floodStart = Clock::now();
  int sent = 0;
  while (sent < kFloodMessages && namesake.IsConnected()) {
    const double share = std::chrono::duration<double>(Clock::now() - floodStart) / kFloodTime;
    for (const int due = std::min(kFloodMessages, static_cast<int>(share * kFloodMessages) + 1); sent < due; ++sent) {
      const std::string line = "flood " + std::to_string(sent);
      namesake.Send(ana->id, 0, sent % 5 == 4 ? GamePacket(0, ana->id, kChatType, 0, ChatText(line)) : rudder);
    }
    namesake.Service(1);
  }
  // What it queued goes out before it leaves, unless the host lets it go first.
  namesake.Flush(30000);
  std::cout << "the namesake queued " << sent << " of the flood's messages and "
            << (namesake.IsConnected() ? "stayed" : "was let go") << "\n";
  namesake.Leave();
  const int lastSecond = std::max(kLastSecond, floodSecond + 10);

  ASSERT_TRUE(Serve([&] { return Reached(host, lastSecond) && Reached(client, lastSecond); }, 900))
      << "both races run on";

  // Both honest games, every traced second.
  for (const auto& [name, trace] :
       {std::pair<const char*, const std::map<int, TracedSecond>*>{"host", &host}, {"client", &client}}) {
    SCOPED_TRACE(name);
    std::map<int, double> penalties;
    double largestLeap = 0.0;
    for (const auto& [second, traced] : *trace) {
      if (second > lastSecond) break;
      EXPECT_EQ(traced.boats.size(), 8u) << "second " << second;
      for (const TracedBoat& boat : traced.boats) {
        largestLeap = std::max(largestLeap, boat["leap"]);
        EXPECT_LE(boat["leap"], boat["length"]) << "boat " << boat.Net() << " jumped at second " << second;
        EXPECT_EQ(boat["capsized"], 0.0) << "boat " << boat.Net() << " at second " << second;
        EXPECT_EQ(boat["out"], 0.0) << "boat " << boat.Net() << " at second " << second;
        EXPECT_EQ(boat["back"], 0.0) << "the race clock went back at second " << second;
        const auto last = penalties.find(boat.Net());
        if (last != penalties.end()) {
          EXPECT_LE(boat["penalties"], last->second + 1.0) << "boat " << boat.Net() << " at second " << second;
        }
        penalties[boat.Net()] = boat["penalties"];
      }
    }
    std::cout << name << ": the largest leap of a boat in a frame beyond its sailing " << largestLeap << " m\n";
  }
  EXPECT_EQ(Starts(hostApp), 1);
  EXPECT_EQ(Starts(clientApp), 1);

  // Every chat line shows its sender under the name the host gave it, never under the host's, and
  // the flood shows a few lines a second at most.
  for (const auto& [name, trace] :
       {std::pair<const char*, const std::map<int, TracedSecond>*>{"host", &host}, {"client", &client}}) {
    SCOPED_TRACE(name);
    std::set<std::string> shown;
    std::set<int> secondsShown;
    for (const auto& [second, traced] : *trace) {
      for (const std::string& line : traced.chat) {
        EXPECT_EQ(line.rfind(label, 0), 0u) << "a line under another name: " << line;
        EXPECT_NE(line.rfind("ANA>", 0), 0u) << "a line under the host's name: " << line;
        if (shown.insert(line).second) secondsShown.insert(second);
      }
    }
    std::cout << name << ": " << shown.size() << " of the namesake's chat lines shown\n";
    ASSERT_FALSE(shown.empty());
    const int spread = *secondsShown.rbegin() - *secondsShown.begin() + 1;
    EXPECT_LE(static_cast<int>(shown.size()), kChatBurst + kChatLinesPerSecond * spread);
  }

  // The host's boat states reach the client: just after a resend, its copies of the host's
  // computer-steered boats lie within a boat length of them.
  std::optional<int> compared;
  for (auto it = host.lower_bound(lastSecond - 10); it != host.end() && !compared; ++it) {
    if (it->second.fresh && client.count(it->first) != 0 && client.at(it->first).fresh) compared = it->first;
  }
  ASSERT_TRUE(compared) << "both games traced a second just after a resend";
  for (const TracedBoat& boat : host.at(*compared).boats) {
    if (!IsComputerNet(boat.Net())) continue;
    const TracedBoat* copy = client.at(*compared).Find(boat.Net());
    ASSERT_NE(copy, nullptr);
    EXPECT_LE(std::hypot(boat["x"] - (*copy)["x"], boat["z"] - (*copy)["z"]), boat["length"]) << "boat " << boat.Net();
  }

  EXPECT_TRUE(ended.empty()) << "neither game ended";
  for (const std::uint32_t app : {clientApp, hostApp}) {
    if (const std::optional<pid_t> game = m_launcher.ProcessId(app)) ::kill(*game, SIGKILL);
  }

  // Each refused forgery is told, and no sanitizer spoke.
  const std::string hostLog = FileText(m_root / "host.log");
  const std::string clientLog = FileText(m_root / "client.log");
  const std::string bobText = std::to_string(bob);
  std::vector<std::pair<const std::string*, std::string>> told = {
      {&hostLog, "the server flag in its data word: cleared"},
      {&hostLog, "without the key of player " + bobText + " was dropped"},
      {&hostLog, "told the session is full"},
      {&hostLog, "a client sends more messages than a game does: it is disconnected"},
      {&clientLog, "from player " + std::to_string(mallory->id) + ", who may not send it, was dropped"},
      {&clientLog, "from player " + std::to_string(mallory->id) + ", neither the boat's owner nor the host"},
  };
  if (spoofer) told.emplace_back(&clientLog, "without the key of player 1 was dropped");
  for (const auto& [log, line] : told) EXPECT_NE(log->find(line), std::string::npos) << "logged: " << line;
  for (const std::string* log : {&hostLog, &clientLog}) {
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
      EXPECT_EQ(log->find(report), std::string::npos) << report;
    }
  }
}

}  // namespace
}  // namespace lobby_e2e
