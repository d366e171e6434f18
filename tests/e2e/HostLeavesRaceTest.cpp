// End-to-end network race whose host leaves: this test is the lobby launcher of two real games
// off-screen, a host with six computer-steered boats and a client whose boat a computer pilot
// sails, racing a fleet race on the real clock, each traced every race second. The host is
// killed outright mid-race: on the client its boat and its six computer-steered boats leave the
// race as a departed player's do (quit, capsized, out of the race) and stay out, while the
// client's race and its own boat run on to the finish and the end-of-race page.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "tests/e2e/LobbyLaunchFixture.h"
#include "tests/support/RaceTraceFile.h"

namespace lobby_e2e {
namespace {

using test_support::TracedBoat;
using test_support::TracedSecond;

// The client's race second at which the host is killed.
constexpr int kKillAt = 30;
// The wall-clock seconds the client's boat is given to finish once the host's boats have left:
// the race (on the real clock) takes some twenty minutes, as the lobby's laps setting reaches
// the championship and the race sails the session's two laps.
constexpr int kFinishWithin = 3600;

bool IsHosts(const TracedBoat& boat) {
  return boat.Net() == kHostBoatNet || IsComputerNet(boat.Net());
}

bool HasLeft(const TracedBoat& boat) { return boat["quit"] == 1.0 && boat["capsized"] == 1.0 && boat["out"] == 1.0; }

class HostLeavesRaceTest : public LobbyLaunchFixture {
 protected:
  // Serves the games until `done` holds for the client's trace read again, or `seconds` pass.
  bool WaitForClient(const std::function<bool()>& done, int seconds) {
    return test_support::WaitUntil(
        [&] {
          m_launcher.Wait(100);
          client = test_support::ReadRaceTrace(m_root / "client.trace");
          return done();
        },
        std::chrono::seconds(seconds));
  }
  // The first race second whose trace `pick` accepts.
  std::optional<int> FirstSecond(const std::function<bool(const TracedSecond&)>& pick) const {
    for (const auto& [second, traced] : client) {
      if (pick(traced)) return second;
    }
    return std::nullopt;
  }

  std::map<int, TracedSecond> client;
};

TEST_F(HostLeavesRaceTest, TheClientRacesOnWithoutTheHostsBoats) {
  // The games run on until this test ends them.
  ::unsetenv("QUARNEL_FRAMES");
  const std::string race = "SITE=Auckland2|MAX=3|NBIA=6|LAPS=1|START=5000|BOAT=ACUP|LVL=EXPERT";
  ASSERT_TRUE(m_rig.ShareBlock(Block(true, "Ana", "11", race)));
  const std::uint32_t hostApp = Start(kHostEntry, "host", Settings(ConnectionSettings::kCreateSession, "Ana"));
  ExpectGameStarted(Next(hostApp));
  ASSERT_TRUE(m_rig.ShareBlock(Block(false, "Bob", "22", race)));
  ::setenv("QUARNEL_RACE_TRACE", (m_root / "client.trace").c_str(), 1);
  ::setenv("QUARNEL_AI_PLAYER", "1", 1);
  const std::uint32_t clientApp = Start(kClientEntry, "client", Settings(ConnectionSettings::kJoinSession, "Bob"));
  ::unsetenv("QUARNEL_AI_PLAYER");
  ::unsetenv("QUARNEL_RACE_TRACE");
  ExpectGameStarted(Next(clientApp));
  const std::uint32_t raceStarted = platform::dplay::RegisteredMessageId("DPCUST_SESSIONSTARTED");
  for (const std::uint32_t app : {hostApp, clientApp}) {
    const std::optional<LobbyMessage> message = test_support::NextLobbyMessage(m_launcher, app, 600);
    ASSERT_TRUE(message) << "no race start reported";
    EXPECT_EQ(IdOf(*message), raceStarted);
  }

  ASSERT_TRUE(WaitForClient([&] { return client.lower_bound(kKillAt) != client.end(); }, 600)) << "the race runs";
  const TracedSecond& before = client.rbegin()->second;
  int hosts = 0;
  for (const TracedBoat& boat : before.boats) {
    if (!IsHosts(boat)) continue;
    ++hosts;
    EXPECT_FALSE(HasLeft(boat)) << "boat " << boat.Net() << " races while its host does";
  }
  EXPECT_EQ(hosts, 7) << "the host's boat and its six computer-steered boats";
  const std::optional<pid_t> hostGame = m_launcher.ProcessId(hostApp);
  ASSERT_TRUE(hostGame);
  ::kill(*hostGame, SIGKILL);
  const int killedAt = client.rbegin()->first;

  // Within the session's peer time-out every boat of the host has left the client's race.
  const auto allLeft = [](const TracedSecond& traced) {
    int left = 0;
    for (const TracedBoat& boat : traced.boats) left += IsHosts(boat) && HasLeft(boat) ? 1 : 0;
    return left == 7;
  };
  ASSERT_TRUE(WaitForClient([&] { return FirstSecond(allLeft).has_value(); }, 120))
      << "the client saw the host's boats leave";
  const int left = *FirstSecond(allLeft);
  std::cout << "the host's boats left the client's race at race second " << left << ", the host killed at " << killedAt
            << "\n";

  // The client's race runs on without them to its end: its own boat finishes and the end-of-race
  // page opens with that boat placed in the results, the host's boats out all the while.
  const auto endPage = [](const TracedSecond& traced) { return traced.page == "MenuEndGame"; };
  ASSERT_TRUE(WaitForClient([&] { return FirstSecond(endPage).has_value(); }, kFinishWithin))
      << "the client's race reaches its end-of-race page";
  const int end = *FirstSecond(endPage);
  const auto ownFinished = [](const TracedSecond& traced) {
    return std::any_of(traced.boats.begin(), traced.boats.end(),
                       [](const TracedBoat& boat) { return boat["own"] == 1.0 && boat["finished"] == 1.0; });
  };
  const std::optional<int> finished = FirstSecond(ownFinished);
  ASSERT_TRUE(finished) << "the client's boat finished";
  std::cout << "the client's boat finished at race second " << *finished << ", the end-of-race page opened at " << end
            << "\n";
  EXPECT_GT(*finished, left);
  EXPECT_LE(*finished, end);
  int own = 0;
  for (const TracedBoat& boat : client.at(end).boats) {
    if (boat["own"] != 1.0) continue;
    ++own;
    EXPECT_GE(boat["place"], 1.0) << "the client's boat has its place in the results";
  }
  EXPECT_EQ(own, 1);
  for (auto it = client.find(left); it != client.end() && it->first <= end; ++it) {
    for (const TracedBoat& boat : it->second.boats) {
      if (IsHosts(boat)) {
        EXPECT_TRUE(HasLeft(boat)) << "boat " << boat.Net() << " stays out at second " << it->first;
      } else if (boat["own"] == 1.0) {
        EXPECT_FALSE(boat["quit"] == 1.0 || boat["out"] == 1.0) << "second " << it->first;
      }
    }
  }

  const std::optional<pid_t> clientGame = m_launcher.ProcessId(clientApp);
  ASSERT_TRUE(clientGame);
  ::kill(*clientGame, SIGKILL);
}

}  // namespace
}  // namespace lobby_e2e
