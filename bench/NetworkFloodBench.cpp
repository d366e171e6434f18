// A network race under a flood: two games of this build lobby-launched off-screen as the network
// race test launches them (a host "Ana" with six computer-steered boats and a client "Bob", a
// one-lap fleet race on the real clock, each traced every race second), and a third peer "Eve"
// that joins the session honestly before the race starts (the session's join and player, the
// network engine's player info and join request) and, once the race has run a while, sends
// 20,000 rudder events and 5,000 chat lines in 0.8 s through the session to every player. Prints,
// for each honest game, its longest frame over the race seconds before the flood beside its
// longest frame from the flood's start on, and how much of the flood Eve got out.
// Usage: bench_network_flood [QUIET_SECONDS [AFTER_SECONDS [GAME]]] (20 s of race without the
// flood, from race second 10, and 20 s from the flood's start; the game program built beside it).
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

#include "platform/bytes/ByteWriter.h"
#include "platform/dplay/LobbyMessageIds.h"
#include "platform/dplay/ServiceProviders.h"
#include "platform/dplay/Session.h"
#include "tests/support/LobbyLaunchRig.h"
#include "tests/support/RaceTraceFile.h"
#include "tests/support/WaitUntil.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::dplay::PlayerId;
using platform::dplay::Result;
using platform::dplay::Session;
using test_support::TracedSecond;
using Trace = std::map<int, TracedSecond>;

// The race second from which frames count (the start's own frames are left out).
constexpr int kQuietFrom = 10;
constexpr int kRudderEvents = 20000;
constexpr int kChatLines = 5000;
constexpr auto kFloodTime = std::chrono::milliseconds(800);
// The host's boat's network id, which Eve does not own.
constexpr std::uint32_t kHostBoat = 1;
constexpr std::uint32_t kRudderEventType = 0x02010005;
constexpr std::uint32_t kChatType = 0x04010000;
constexpr std::uint32_t kPlayerInfoType = 2;
constexpr std::uint32_t kJoinRequestType = 0;
constexpr std::uint32_t kToHost = 1;
// A start short enough to leave the race soon, long enough for both games to take it.
const std::string kRace = "SITE=Auckland2|MAX=4|NBIA=6|LAPS=1|START=5000|BOAT=ACUP|LVL=EXPERT";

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

// Eve: a player of the session on its own channel, as an honest game joins before the race.
class ThirdPeer {
 public:
  bool Join() {
    std::vector<platform::dplay::SessionInfo> found;
    if (m_session.InitializeConnection(platform::dplay::TcpIpProvider(), "") != Result::kOk) return false;
    test_support::WaitUntil([&] {
      return m_session.EnumSessions(test_support::kGameApplication, 1000, &found) == Result::kOk && !found.empty();
    });
    const std::uint8_t data[4] = {};
    if (found.empty() || m_session.Open(found[0], Session::OpenMode::kJoin) != Result::kOk ||
        m_session.CreatePlayer("Eve", 0, data, &m_id) != Result::kOk) {
      return false;
    }
    Send(kToHost, Packet(kToHost, m_id, kPlayerInfoType, [this](platform::ByteWriter& out) {
           out.U32(m_id);
           out.U32(33);
           out.FixedText("Eve", 12);
           out.U32(0x0201);
         }));
    return Send(kToHost, Packet(kToHost, m_id, kJoinRequestType, [](platform::ByteWriter&) {}));
  }
  // Whatever the session brings Eve is read and forgotten.
  void Drain() {
    while (m_session.Receive(m_id)) {
    }
  }
  // The flood, spread evenly over its time: four rudder events, then a chat line. How many
  // messages the session took before it refused (the host gone for Eve).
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
    while (sent < total) {
      const double share = std::chrono::duration<double>(Clock::now() - start) / kFloodTime;
      const int due = std::min(total, static_cast<int>(share * total) + 1);
      for (; sent < due; ++sent) {
        const bool chat = sent % 5 == 4;
        const std::string line = "flood " + std::to_string(sent / 5);
        const std::vector<std::uint8_t> packet =
            chat ? Packet(0, m_id, kChatType, [&](platform::ByteWriter& out) { out.FixedText(line, line.size() + 1); })
                 : rudder;
        if (!Send(0, packet)) return sent;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return sent;
  }

 private:
  bool Send(std::uint32_t to, const std::vector<std::uint8_t>& packet) {
    return m_session.Send(m_id, to, packet) == Result::kOk;
  }

  Session m_session{platform::dplay::TransportSettings::FromEnvironment()};
  PlayerId m_id = 0;
};

// The longest frame a trace holds over race seconds [from, to), and the seconds it holds there.
std::pair<double, int> LongestFrame(const Trace& trace, int from, int to) {
  double longest = 0.0;
  int seconds = 0;
  for (auto it = trace.lower_bound(from); it != trace.end() && it->first < to; ++it) {
    longest = std::max(longest, it->second.longestFrame);
    ++seconds;
  }
  return {longest, seconds};
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "bench_network_flood: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int quietSeconds = argc > 1 ? std::atoi(argv[1]) : 20;
  const int afterSeconds = argc > 2 ? std::atoi(argv[2]) : 20;
  test_support::LobbyLaunchRig rig(argc > 3 ? argv[3] : QUARNEL_GAME, QUARNEL_BASEGEN);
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
  ThirdPeer eve;
  if (!eve.Join()) return Fail("Eve cannot join the host's session");
  rig.ShareBlock(test_support::LobbyBlock(false, "Bob", "22", kRace));
  ::setenv("QUARNEL_RACE_TRACE", clientTrace.c_str(), 1);
  const std::optional<std::uint32_t> client =
      rig.Start(test_support::kClientEntry, "client", rig.Settings(ConnectionSettings::kJoinSession, "Bob"));
  ::unsetenv("QUARNEL_RACE_TRACE");
  if (!client || !rig.Next(*client)) return Fail("the client does not start: " + rig.Error());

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
  const int floodAt = kQuietFrom + quietSeconds;
  if (!reach(floodAt)) return Fail("the race does not run on both games");
  const int hostFloodSecond = hostSeconds.rbegin()->first;
  const int clientFloodSecond = clientSeconds.rbegin()->first;
  const Clock::time_point floodStart = Clock::now();
  const int sent = eve.Flood();
  const double floodSeconds = std::chrono::duration<double>(Clock::now() - floodStart).count();
  if (!reach(std::max(hostFloodSecond, clientFloodSecond) + afterSeconds)) return Fail("the race stops");

  std::printf("network flood: Eve sent %d of %d messages (%d rudder events, %d chat lines) in %.2f s\n", sent,
              kRudderEvents + kChatLines, kRudderEvents, kChatLines, floodSeconds);
  for (const auto& [name, trace, flooded] : {std::tuple{"host", &hostSeconds, hostFloodSecond},
                                             std::tuple{"client", &clientSeconds, clientFloodSecond}}) {
    const auto [quiet, quietCount] = LongestFrame(*trace, kQuietFrom, flooded);
    const auto [flood, floodCount] = LongestFrame(*trace, flooded, flooded + afterSeconds + 1);
    std::printf("%-6s longest frame %7.1f ms over race seconds %d-%d without the flood (%d traced), %7.1f ms over "
                "%d-%d from its start (%d traced)\n",
                name, quiet, kQuietFrom, flooded - 1, quietCount, flood, flooded, flooded + afterSeconds, floodCount);
  }
  return 0;
}
