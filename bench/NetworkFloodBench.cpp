// A network race under a flood: two games of this build lobby-launched off-screen as the network
// race test launches them (a host "Ana" with six computer-steered boats and a client "Bob", a
// one-lap fleet race on the real clock, each traced every race second), and a third peer "Eve"
// that joins the session honestly (its join and its player) once both games have started the
// race (a lobby-launched fleet race's host takes the player info of two players, its own and one
// more, and starts as soon as it has them), and, once the race has run a while, sends 20,000
// rudder events and 5,000 chat lines in 0.8 s through the session to every player. Prints,
// for each honest game, its longest frame over the race seconds just before the flood beside its
// longest frame over as many seconds from the flood's start, each with the median of those
// seconds' longest frames (an ordinary frame of a second), and how much of the flood Eve got out.
// The games' frames are wall-clock times: on a busy machine compare several runs.
// Usage: bench_network_flood [SECONDS [GAME]] (10 s on either side of the flood, which starts at
// race second 20; the game program built beside it).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <enet/enet.h>

#include "platform/bytes/ByteWriter.h"
#include "platform/dplay/LobbyMessageIds.h"
#include "platform/dplay/SessionWire.h"
#include "platform/dplay/TransportSettings.h"
#include "tests/support/LobbyLaunchRig.h"
#include "tests/support/RaceTraceFile.h"
#include "tests/support/WaitUntil.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::dplay::PlayerId;
namespace wire = platform::dplay::wire;
using test_support::TracedSecond;
using Trace = std::map<int, TracedSecond>;

// The race second of the flood (the start's own frames long before it).
constexpr int kFloodAt = 20;
constexpr int kRudderEvents = 20000;
constexpr int kChatLines = 5000;
constexpr auto kFloodTime = std::chrono::milliseconds(800);
// The host's boat's network id, which Eve does not own.
constexpr std::uint32_t kHostBoat = 1;
constexpr std::uint32_t kRudderEventType = 0x02010005;
constexpr std::uint32_t kChatType = 0x04010000;

// A start short enough to leave the race soon, long enough for both games to take it.
const std::string kRace = "SITE=Auckland2|MAX=3|NBIA=6|LAPS=1|START=5000|BOAT=ACUP|LVL=EXPERT";

// A network packet: the 20-byte header (to, from, type word, time, size), then the payload.
std::vector<std::uint8_t> Packet(std::uint32_t to, std::uint32_t from, std::uint32_t type,
                                 const std::function<void(platform::ByteWriter&)>& payload) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  for (std::uint32_t word : {to, from, type, 0u, 0u}) out.U32(word);
  payload(out);
  out.PatchU32(16, static_cast<std::uint32_t>(bytes.size()));
  return bytes;
}

// Eve: a program of its own on libenet that speaks the session's messages: it joins the host's
// session and makes its player as any program does, then sends through the session as fast as its
// channel takes it, letting libenet pack many messages into each datagram.
class ThirdPeer {
 public:
  ~ThirdPeer() {
    if (m_peer != nullptr) enet_peer_disconnect_now(m_peer, 0);
    if (m_host != nullptr) enet_host_destroy(m_host);
  }
  bool Join(const platform::Guid& instance, std::uint16_t port) {
    if (enet_initialize() != 0 || (m_host = enet_host_create(nullptr, 1, 1, 0, 0)) == nullptr) return false;
    ENetAddress address{0, port};
    enet_address_set_host_ip(&address, "127.0.0.1");
    m_peer = enet_host_connect(m_host, &address, 1, 0);
    ENetEvent event;
    if (m_peer == nullptr || enet_host_service(m_host, &event, 5000) <= 0 || event.type != ENET_EVENT_TYPE_CONNECT) {
      return false;
    }
    wire::Message join;
    join.kind = wire::Kind::kJoin;
    join.instance = instance;
    Send(join);
    const std::optional<wire::Message> accepted = Answer(wire::Kind::kJoinAccepted);
    if (!accepted) return false;
    wire::Message request;
    request.kind = wire::Kind::kCreatePlayer;
    request.tag = 1;
    request.player.name = "Eve";
    request.player.data = {0, 0, 0, 0};
    Send(request);
    const std::optional<wire::Message> created = Answer(wire::Kind::kPlayerCreated);
    if (!created || created->refusal != wire::Refusal::kNone) return false;
    m_id = created->player.id;
    return true;
  }
  // What the session sends Eve is read and forgotten; false once the host has let Eve go.
  bool Drain() {
    ENetEvent event;
    while (m_connected && enet_host_service(m_host, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) m_connected = false;
    }
    return m_connected;
  }
  // The flood, spread evenly over its time: four rudder events, then a chat line. How many
  // messages went out before the host let Eve go.
  int Flood() {
    const std::vector<std::uint8_t> rudder = Packet(0, m_id, kRudderEventType, [](platform::ByteWriter& out) {
      out.U32(kHostBoat);
      out.U8(static_cast<std::uint8_t>(-45));
      out.U8(0);
      out.U8(0);
    });
    const int total = kRudderEvents + kChatLines;
    const Clock::time_point start = Clock::now();
    int sent = 0;
    while (sent < total && Drain()) {
      const double share = std::chrono::duration<double>(Clock::now() - start) / kFloodTime;
      const int due = std::min(total, static_cast<int>(share * total) + 1);
      for (; sent < due; ++sent) {
        const std::string line = "flood " + std::to_string(sent / 5);
        wire::Message message;
        message.kind = wire::Kind::kSend;
        message.from = m_id;
        message.to = platform::dplay::kAllPlayers;
        message.data = sent % 5 == 4 ? Packet(0, m_id, kChatType,
                                              [&](platform::ByteWriter& out) { out.FixedText(line, line.size() + 1); })
                                     : rudder;
        Send(message, false);
      }
      enet_host_flush(m_host);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return sent;
  }

 private:
  void Send(const wire::Message& message, bool flush = true) {
    const std::optional<std::vector<std::uint8_t>> bytes = wire::EncodeMessage(message);
    if (!bytes) return;
    ENetPacket* packet = enet_packet_create(bytes->data(), bytes->size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(m_peer, 0, packet) != 0) enet_packet_destroy(packet);
    if (flush) enet_host_flush(m_host);
  }
  // The host's next message of that kind, the others read and forgotten; nullopt after a while.
  std::optional<wire::Message> Answer(wire::Kind kind) {
    ENetEvent event;
    while (enet_host_service(m_host, &event, 5000) > 0) {
      if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
      std::optional<wire::Message> message = wire::DecodeMessage({event.packet->data, event.packet->dataLength});
      enet_packet_destroy(event.packet);
      if (message && message->kind == kind) return message;
    }
    return std::nullopt;
  }

  ENetHost* m_host = nullptr;
  ENetPeer* m_peer = nullptr;
  bool m_connected = true;
  PlayerId m_id = 0;
};

// The frames a trace holds over race seconds [from, to]: the longest, the median of the seconds'
// longest, and how many seconds it holds there (a frame longer than a second leaves one out).
struct Frames {
  double longest = 0.0;
  double median = 0.0;
  int seconds = 0;
};
Frames FramesOver(const Trace& trace, int from, int to) {
  std::vector<double> longest;
  for (auto it = trace.lower_bound(from); it != trace.end() && it->first <= to; ++it) {
    longest.push_back(it->second.longestFrame);
  }
  if (longest.empty()) return {};
  std::sort(longest.begin(), longest.end());
  return {longest.back(), longest[longest.size() / 2], static_cast<int>(longest.size())};
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "bench_network_flood: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int window = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  test_support::LobbyLaunchRig rig(argc > 2 ? argv[2] : QUARNEL_GAME, QUARNEL_BASEGEN);
  if (!rig.Error().empty()) return Fail(rig.Error());
  ::unsetenv("QUARNEL_FRAMES");
  const auto hostTrace = rig.Root() / "host.trace";
  const auto clientTrace = rig.Root() / "client.trace";
  using platform::dplay::ConnectionSettings;

  rig.ShareBlock(test_support::LobbyBlock(true, "Ana", "11", kRace));
  ::setenv("QUARNEL_RACE_TRACE", hostTrace.c_str(), 1);
  const std::optional<std::uint32_t> host =
      rig.Start(test_support::kHostEntry, "host", rig.Settings(ConnectionSettings::kCreateSession, "Ana"));
  if (!host || !rig.Next(*host)) return Fail("the host does not start: " + rig.Error());
  rig.ShareBlock(test_support::LobbyBlock(false, "Bob", "22", kRace));
  ::setenv("QUARNEL_RACE_TRACE", clientTrace.c_str(), 1);
  const std::optional<std::uint32_t> client =
      rig.Start(test_support::kClientEntry, "client", rig.Settings(ConnectionSettings::kJoinSession, "Bob"));
  ::unsetenv("QUARNEL_RACE_TRACE");
  if (!client || !rig.Next(*client)) return Fail("the client does not start: " + rig.Error());
  for (const std::uint32_t app : {*host, *client}) {
    const std::optional<platform::dplay::LobbyMessage> started = rig.Next(app, 600);
    if (!started ||
        test_support::LobbyMessageId(*started) != platform::dplay::RegisteredMessageId("DPCUST_SESSIONSTARTED")) {
      return Fail("the race does not start");
    }
  }
  ThirdPeer eve;
  if (!eve.Join(rig.Settings(ConnectionSettings::kJoinSession, "Eve").session.instance,
                platform::dplay::TransportSettings::FromEnvironment().port)) {
    return Fail("Eve cannot join the host's session");
  }

  Trace hostSeconds;
  Trace clientSeconds;
  // Serves both games and reads Eve's session until both traces reach the race second.
  const auto reach = [&](int second) {
    return test_support::WaitUntil(
        [&] {
          rig.Launcher().Wait(100);
          eve.Drain();
          hostSeconds = test_support::ReadRaceTrace(hostTrace);
          clientSeconds = test_support::ReadRaceTrace(clientTrace);
          return hostSeconds.lower_bound(second) != hostSeconds.end() &&
                 clientSeconds.lower_bound(second) != clientSeconds.end();
        },
        std::chrono::seconds(600));
  };
  if (!reach(kFloodAt)) return Fail("the race does not run on both games");
  const int hostFloodSecond = hostSeconds.rbegin()->first;
  const int clientFloodSecond = clientSeconds.rbegin()->first;
  const Clock::time_point floodStart = Clock::now();
  const int sent = eve.Flood();
  const double floodSeconds = std::chrono::duration<double>(Clock::now() - floodStart).count();
  if (!reach(std::max(hostFloodSecond, clientFloodSecond) + window + 1)) return Fail("the race stops");

  std::printf("network flood: Eve sent %d of %d messages (%d rudder events, %d chat lines) in %.2f s\n", sent,
              kRudderEvents + kChatLines, kRudderEvents, kChatLines, floodSeconds);
  // The last second traced before the flood was written before it began.
  for (const auto& [name, trace, last] :
       {std::tuple{"host", &hostSeconds, hostFloodSecond}, std::tuple{"client", &clientSeconds, clientFloodSecond}}) {
    const Frames quiet = FramesOver(*trace, last - window + 1, last);
    const Frames flood = FramesOver(*trace, last + 1, last + window);
    std::printf(
        "%-6s longest frame %7.1f ms (median %5.1f ms) over race seconds %d-%d without the flood (%d traced), "
        "%7.1f ms (median %5.1f ms) over %d-%d from its start (%d traced)\n",
        name, quiet.longest, quiet.median, last - window + 1, last, quiet.seconds, flood.longest, flood.median,
        last + 1, last + window, flood.seconds);
  }
  return 0;
}
