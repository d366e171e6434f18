// End-to-end network race: this test is the lobby launcher of two real games off-screen, a host
// with six computer-steered boats and a client, racing a one-lap fleet race on the real clock.
// Both trace their boats each race second. The client's copies of the host's boats sail where the
// host's do, the client's helm key turns its boat on the host, and once the client is killed the
// host has its boat out of the race and races on; a chat line the client types shows on the
// host. Run in a network of its own (the ctest entry
// does so and sets QUARNEL_E2E_PRIVATE_NET), it also prints the bytes per second and boat that
// the two games put on the wire.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "platform/os/SharedMemory.h"
#include "tests/e2e/LobbyLaunchFixture.h"
#include "tests/support/RaceTraceFile.h"

namespace lobby_e2e {
namespace {

using test_support::HeadingChange;
using test_support::ReadRaceTrace;
using test_support::TracedBoat;
using test_support::TracedSecond;

// The race time at which the client presses its helm key, and the one after which the copies are
// compared (ms).
constexpr int kHelmAt = 20000;
constexpr int kChatAt = 25000;
constexpr int kCompareFrom = 60000;
// The race seconds over which the wire is measured.
constexpr int kWireFrom = 30;
constexpr int kWireTo = 60;

// The bytes the loopback interface has carried.
std::optional<double> LoopbackBytes() {
  std::ifstream dev("/proc/net/dev");
  std::string line;
  while (std::getline(dev, line)) {
    std::istringstream words(line);
    std::string name;
    double bytes = 0;
    if (words >> name >> bytes && name == "lo:") return bytes;
  }
  return std::nullopt;
}

class NetworkRaceTest : public LobbyLaunchFixture {
 protected:
  // Serves both games until `done` holds for the traces read again, or `seconds` pass.
  bool WaitForTraces(const std::function<bool()>& done, int seconds) {
    return test_support::WaitUntil(
        [&] {
          m_launcher.Wait(100);
          host = ReadRaceTrace(m_root / "host.trace");
          client = ReadRaceTrace(m_root / "client.trace");
          return done();
        },
        std::chrono::seconds(seconds));
  }
  // The first race second from `from` (s) that both traces hold and `pick` accepts.
  std::optional<int> FirstSecond(int from, const std::function<bool(int)>& pick) const {
    for (auto it = host.lower_bound(from); it != host.end(); ++it) {
      if (client.count(it->first) != 0 && pick(it->first)) return it->first;
    }
    return std::nullopt;
  }

  // The last race second up to `upTo` (s) that both traces hold (a frame longer than a second
  // leaves one out).
  std::optional<int> LastSecond(int upTo) const {
    for (auto it = host.upper_bound(upTo); it != host.begin();) {
      --it;
      if (client.count(it->first) != 0) return it->first;
    }
    return std::nullopt;
  }

  std::map<int, TracedSecond> host;
  std::map<int, TracedSecond> client;
};

TEST_F(NetworkRaceTest, AHostWithSixComputerBoatsAndAClientRaceAFleetRace) {
  // The games run on until this test ends them.
  ::unsetenv("QUARNEL_FRAMES");
  // The boat class and level of the host's race (a client loads its own boat with the lobby's).
  const std::string race = "SITE=Auckland2|MAX=3|NBIA=6|LAPS=1|START=5000|BOAT=ACUP|LVL=EXPERT";
  std::vector<std::uint8_t> hostBlock = Block(true, "Ana", "11", race);
  auto shared = platform::os::SharedMemory::Create("LobbyLauncherInfos", hostBlock.size());
  ASSERT_TRUE(shared);
  std::copy(hostBlock.begin(), hostBlock.end(), shared->Data());
  ::setenv("QUARNEL_RACE_TRACE", (m_root / "host.trace").c_str(), 1);
  const std::uint32_t hostApp = Start(kHostEntry, "host", Settings(ConnectionSettings::kCreateSession, "Ana"));
  ExpectGameStarted(Next(hostApp));
  const std::vector<std::uint8_t> clientBlock = Block(false, "Bob", "22", race);
  ASSERT_EQ(clientBlock.size(), shared->Size());
  std::copy(clientBlock.begin(), clientBlock.end(), shared->Data());
  ::setenv("QUARNEL_RACE_TRACE", (m_root / "client.trace").c_str(), 1);
  ::setenv("QUARNEL_HELM_AT", std::to_string(kHelmAt).c_str(), 1);
  ::setenv("QUARNEL_CHAT_AT", std::to_string(kChatAt).c_str(), 1);
  const std::uint32_t clientApp = Start(kClientEntry, "client", Settings(ConnectionSettings::kJoinSession, "Bob"));
  ::unsetenv("QUARNEL_HELM_AT");
  ::unsetenv("QUARNEL_CHAT_AT");
  ::unsetenv("QUARNEL_RACE_TRACE");
  ExpectGameStarted(Next(clientApp));

  // With the client's boat the fleet holds eight: the host starts the race at the end of the
  // client's join, and both report it.
  const std::uint32_t raceStarted = platform::dplay::RegisteredMessageId("DPCUST_SESSIONSTARTED");
  for (const std::uint32_t app : {hostApp, clientApp}) {
    const std::optional<LobbyMessage> message = test_support::NextLobbyMessage(m_launcher, app, 600);
    ASSERT_TRUE(message) << "no race start reported";
    ASSERT_EQ(message->kind, LobbyMessage::Kind::kStandard);
    EXPECT_EQ(IdOf(*message), raceStarted);
  }

  // The wire, from one race second to another, in a network of this test's own.
  const bool privateNet = std::getenv("QUARNEL_E2E_PRIVATE_NET") != nullptr;
  const auto reached = [&](int second) { return host.lower_bound(second) != host.end(); };
  ASSERT_TRUE(WaitForTraces([&] { return reached(kWireFrom); }, 600)) << "the host's race runs";
  const std::optional<double> wireFrom = LoopbackBytes();
  const auto wallFrom = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitForTraces([&] { return reached(kWireTo); }, 600));
  const std::optional<double> wireTo = LoopbackBytes();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallFrom).count();
  const std::size_t boats = host.rbegin()->second.boats.size();
  EXPECT_EQ(boats, 8u);
  if (privateNet && wireFrom && wireTo) {
    const double perSecond = (*wireTo - *wireFrom) / wall;
    std::cout << "network race: " << perSecond << " bytes/s on the wire, " << perSecond / static_cast<double>(boats)
              << " bytes/s per boat (" << boats << " boats, " << wall << " s, IP headers included)\n";
  }

  // Just after a boat-state resend on both games, from the compared race time on, the client's
  // copies of the host's computer-steered boats lie within a boat length of the host's.
  ASSERT_TRUE(WaitForTraces(
      [&] {
        return FirstSecond(kCompareFrom / 1000, [&](int s) { return host.at(s).fresh && client.at(s).fresh; })
            .has_value();
      },
      300))
      << "both games traced a second just after a resend";
  const int compared =
      *FirstSecond(kCompareFrom / 1000, [&](int s) { return host.at(s).fresh && client.at(s).fresh; });
  const TracedSecond& hostSecond = host.at(compared);
  const TracedSecond& clientSecond = client.at(compared);
  std::cout << "compared at host race " << hostSecond.race << " ms, client race " << clientSecond.race << " ms\n";
  int computers = 0;
  for (const TracedBoat& boat : hostSecond.boats) {
    if (!IsComputerNet(boat.Net())) continue;
    ++computers;
    const TracedBoat* copy = clientSecond.Find(boat.Net());
    ASSERT_NE(copy, nullptr) << "the client has boat " << boat.Net();
    const double apart = std::hypot(boat["x"] - (*copy)["x"], boat["z"] - (*copy)["z"]);
    std::cout << "boat " << boat.Net() << ": " << apart << " m apart, speed " << boat["speed"] << "\n";
    EXPECT_LE(apart, boat["length"]) << "boat " << boat.Net();
  }
  EXPECT_EQ(computers, 6);

  // The client's helm key: its rudder and its turn on the host.
  int clientNet = 0;
  for (const TracedBoat& boat : client.rbegin()->second.boats) {
    if (boat["own"] == 1.0) clientNet = boat.Net();
  }
  ASSERT_NE(clientNet, 0) << "the client traced its own boat";
  const std::optional<int> lastBefore = LastSecond(kHelmAt / 1000 - 1);
  ASSERT_TRUE(lastBefore);
  const int before = *lastBefore;
  const std::optional<int> lastSteady = LastSecond(before - 10);
  const std::optional<int> firstAfter = FirstSecond(kHelmAt / 1000 + 20, [](int) { return true; });
  ASSERT_TRUE(lastSteady && firstAfter);
  const int steady = *lastSteady;
  const int after = *firstAfter;
  const TracedBoat* hostBefore = host.at(before).Find(clientNet);
  const TracedBoat* hostAfter = host.at(after).Find(clientNet);
  const TracedBoat* ownBefore = client.at(before).Find(clientNet);
  const TracedBoat* ownAfter = client.at(after).Find(clientNet);
  ASSERT_TRUE(hostBefore && hostAfter && ownBefore && ownAfter);
  std::cout << "the client's boat on the host: rudder " << (*hostBefore)["rudder"] << " then "
            << (*hostAfter)["rudder"] << ", heading " << (*hostBefore)["heading"] << " then " << (*hostAfter)["heading"]
            << ", speed " << (*hostAfter)["speed"] << "; on the client: heading " << (*ownBefore)["heading"]
            << " then " << (*ownAfter)["heading"] << "\n";
  EXPECT_EQ((*hostBefore)["rudder"], 0.0);
  EXPECT_EQ((*hostAfter)["rudder"], (*ownAfter)["rudder"]);
  EXPECT_NE((*hostAfter)["rudder"], 0.0);
  const TracedBoat* ownSteady = client.at(steady).Find(clientNet);
  ASSERT_NE(ownSteady, nullptr);
  const double drift = HeadingChange((*ownSteady)["heading"], (*ownBefore)["heading"]);
  const double ownTurn = HeadingChange((*ownBefore)["heading"], (*ownAfter)["heading"]);
  const double hostTurn = HeadingChange((*hostBefore)["heading"], (*hostAfter)["heading"]);
  std::cout << "heading change before the key " << drift << " rad, after it " << ownTurn << " rad on the client, "
            << hostTurn << " rad on the host\n";
  EXPECT_GT(std::abs(ownTurn), 10.0 * std::abs(drift) + 0.02) << "the key turns the boat on the client";
  EXPECT_NEAR(hostTurn, ownTurn, 0.25 * std::abs(ownTurn)) << "and as much on the host";

  // The client's chat line, sent as it types it, in the host's chat under the client's name.
  const auto said = [](const std::map<int, TracedSecond>& trace, const std::string& line) {
    for (const auto& [second, traced] : trace) {
      if (std::find(traced.chat.begin(), traced.chat.end(), line) != traced.chat.end()) return true;
    }
    return false;
  };
  EXPECT_TRUE(said(client, "YOU_>_ahoy")) << "the client sent its line";
  EXPECT_TRUE(said(host, "BOB>_ahoy")) << "the host shows the client's line";

  // The client killed: on the host its boat is its quitting player's, capsized and out of the race,
  // and the race goes on.
  const std::optional<pid_t> clientGame = m_launcher.ProcessId(clientApp);
  ASSERT_TRUE(clientGame);
  ::kill(*clientGame, SIGKILL);
  const auto leftAt = [&]() -> std::optional<int> {
    for (const auto& [second, traced] : host) {
      const TracedBoat* boat = traced.Find(clientNet);
      if (boat && (*boat)["quit"] == 1.0 && (*boat)["capsized"] == 1.0 && (*boat)["out"] == 1.0) return second;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(WaitForTraces([&] { return leftAt().has_value(); }, 120)) << "the host saw the client leave";
  const int left = *leftAt();
  ASSERT_TRUE(WaitForTraces([&] { return reached(left + 10); }, 120)) << "the host's race runs on";
  const TracedSecond& later = host.lower_bound(left + 10)->second;
  int moved = 0;
  for (const TracedBoat& boat : host.at(left).boats) {
    const TracedBoat* then = later.Find(boat.Net());
    if (boat.Net() != clientNet && then != nullptr &&
        std::hypot(boat["x"] - (*then)["x"], boat["z"] - (*then)["z"]) > 1.0) {
      ++moved;
    }
  }
  EXPECT_GT(moved, 0) << "boats sail on on the host";
  const TracedBoat* gone = later.Find(clientNet);
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ((*gone)["out"], 1.0) << "the client's boat stays out";

  for (const std::uint32_t app : {clientApp, hostApp}) {
    const std::optional<pid_t> game = m_launcher.ProcessId(app);
    ASSERT_TRUE(game);
    ::kill(*game, SIGKILL);
    std::optional<LobbyMessage> message;
    while ((message = Next(app)) && message->kind == LobbyMessage::Kind::kStandard) {
    }
    ASSERT_TRUE(message);
    EXPECT_EQ(message->kind, LobbyMessage::Kind::kAppTerminated);
  }
}

}  // namespace
}  // namespace lobby_e2e
