// The join handshake between two race sessions on the loopback, SETUP to START: the host here and
// the joining player in a forked copy of the test (the boat registry, the network engine and the
// links are one per process), each with the game's network engine in a real session. Neither
// race clock moves during the handshake, so the player's must read exactly the host's.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "network/NetFunctions.h"
#include "race/network/NetTiming.h"
#include "race/network/SessionMessage.h"
#include "race/tests/SessionNetFixture.h"
#include "simulation/weather/CMeteoView.h"
#include "simulation/weather/WeatherMath.h"
#include "tests/support/CourseOnFrame.h"
#include "tests/support/FreePort.h"
#include "tests/support/WaitUntil.h"

namespace session_net_test {
namespace {

using namespace race::net;

// The host's race clock while the handshake runs; the player's starts at 0.
constexpr std::int64_t kHostRaceClock = 12000;

// What the joining player finds at the end of its handshake.
struct PlayerReport {
  std::int32_t laps = 0;
  std::int32_t startDelay = 0;
  std::uint32_t shiftCount = 0;
  std::array<CWindShift, 4> shifts{};
  std::uint32_t seed = 0;
  std::int32_t raceClock = 0;
  std::int32_t raceStarts = 0;
  std::int32_t joined = 0;
  std::int32_t boats = 0;
  std::int32_t hostBoat = 0;
  std::int32_t lastAck = 0;
};

class SessionHandshakeTest : public SessionNetFixture {
 protected:
  void TearDown() override {
    session.Reset();
    if (real) real->Close();
    real.Reset();
    SessionNetFixture::TearDown();
  }
  // This process's network engine on the loopback (the session's port, and the host's side
  // channel port, which a player looks for), and a session to register in it.
  void OpenEngine(std::uint16_t sessionPort, std::uint16_t sidePort, const char* name) {
    real = NodRef<CDPlayQRNEngine>::Adopt(new CDPlayQRNEngine(clock));
    real->SetTransportSettings({sessionPort, platform::net::kLoopbackAddress});
    real->SetSidePort(sidePort);
    real->SetPlayerName(name);
    NetConnect();
    NetSelectProvider(real->GetSelectedProvider());
    session = NodRef<CPartie>::Adopt(new MadeBoatsSession(boats));
    session->SetClock(clock);
  }
  // The session as the game registers it, and the local player's boat.
  CBateau* JoinTable() {
    real->RegisterNetObject(session.Get(), CDPlayEngine::kFlagTellPlayers, kSessionNetId);
    CBateau* own = PlayerBoat();
    own->SetNetPlayerId(static_cast<int>(real->GetLocalPlayerId()));
    return own;
  }
  bool RunUntil(const std::function<bool()>& done) {
    return test_support::WaitUntil([&] {
      real->Run();
      return done();
    });
  }

  NodRef<CDPlayQRNEngine> real;

  // The joining player's side, in the forked copy: its own settings, the join, the handshake until
  // it has acknowledged the start; its report goes back on `reportFd`, then its engine runs on
  // until the host closes that socket.
  [[noreturn]] void RunPlayer(std::uint16_t sessionPort, std::uint16_t sidePort, int reportFd) {
    OpenEngine(sessionPort, sidePort, "Bob");
    test_support::CourseOnFrame course;
    course.Course().SetStartDelay(1000);
    NodRef<CMeteoView> wind = NodRef<CMeteoView>::Adopt(new CMeteoView());
    wind->SetKind(CMeteoView::kKindWind);
    wind->SetActive(true);
    simulation::SetDriftSeed(1);
    std::vector<std::string> sessions;
    const bool found = RunUntil([&] { return NetGetSessionNames(&sessions), !sessions.empty(); });
    const bool joined = found && NetOpenSession(2, 0, 0, 0, 0) == 2;
    if (joined) JoinTable();
    const bool done = joined && RunUntil([&] { return session->GetLastAckSent() == RMSG_START; });
    PlayerReport report;
    report.laps = session->GetLaps();
    report.startDelay = course.Course().GetStartDelay();
    report.shiftCount = static_cast<std::uint32_t>(wind->GetWindShifts().size());
    for (std::size_t i = 0; i < report.shifts.size() && i < wind->GetWindShifts().size(); ++i) {
      report.shifts[i] = wind->GetWindShifts()[i];
    }
    report.seed = simulation::GetDriftSeed();
    report.raceClock = clock.SinceRaceStart();
    report.raceStarts = static_cast<std::int32_t>(RaceStarts());
    report.joined = session->IsJoined() ? 1 : 0;
    report.boats = CBateau::GetBoatCount();
    report.hostBoat = real->GetHostPlayer() != nullptr &&
                              CBateau::FindNetBoat(static_cast<int>(real->GetHostPlayer()->playerId)) != nullptr
                          ? 1
                          : 0;
    report.lastAck = session->GetLastAckSent();
    const bool written = write(reportFd, &report, sizeof report) == static_cast<ssize_t>(sizeof report);
    RunUntil([&] {
      pollfd closed{reportFd, POLLIN, 0};
      return poll(&closed, 1, 0) > 0;
    });
    _exit(done && written ? 0 : 1);
  }
};

TEST_F(SessionHandshakeTest, AHostAndAJoiningPlayerGoFromSetupToStartOnTheLoopback) {
  const std::uint16_t sessionPort = test_support::FreeUdpPort();
  const std::uint16_t hostSide = test_support::FreeUdpPort();
  int reports[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, reports), 0);
  const pid_t player = fork();
  ASSERT_GE(player, 0);
  if (player == 0) {
    close(reports[0]);
    RunPlayer(sessionPort, hostSide, reports[1]);
  }
  close(reports[1]);

  OpenEngine(sessionPort, hostSide, "Ana");
  ASSERT_EQ(NetOpenSession(1, 0, 0, 0, 0), 1);
  JoinTable();
  ASSERT_EQ(real->RegisterNetObject(session->GetPlayerBoat(), 0, 1), 1u);
  session->SetCompositePath(kComposite);
  session->SetLaps(3);
  test_support::CourseOnFrame course;
  course.Course().SetStartDelay(60000);
  course.Course().SetNoCountdown(false);
  NodRef<CMeteoView> wind = NodRef<CMeteoView>::Adopt(new CMeteoView());
  wind->SetKind(CMeteoView::kKindWind);
  wind->SetActive(true);
  const CWindShift shifts[] = {{0.5f, 40.0f, 35.0f, 45.0f}, {-0.3f, 200.0f, 195.0f, 205.0f}};
  wind->SetWindShifts(shifts);
  simulation::SetDriftSeed(4242);
  Frame(kHostRaceClock);

  PlayerReport report;
  bool reported = false;
  EXPECT_TRUE(RunUntil([&] {
    pollfd ready{reports[0], POLLIN, 0};
    if (poll(&ready, 1, 0) > 0) reported = read(reports[0], &report, sizeof report) == sizeof report;
    return reported;
  })) << "the player ends its handshake";
  close(reports[0]);
  int status = 0;
  ASSERT_EQ(waitpid(player, &status, 0), player);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(report.joined, 1);
  EXPECT_EQ(report.boats, 2);
  EXPECT_EQ(report.hostBoat, 1) << "the player made the host's boat";
  EXPECT_EQ(report.laps, 3);
  EXPECT_EQ(report.startDelay, 60000);
  EXPECT_EQ(report.raceClock, kHostRaceClock) << "the host's race clock applied";
  ASSERT_EQ(report.shiftCount, 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(report.shifts[i].angle, shifts[i].angle);
    EXPECT_EQ(report.shifts[i].centre, shifts[i].centre);
    EXPECT_EQ(report.shifts[i].start, shifts[i].start);
    EXPECT_EQ(report.shifts[i].end, shifts[i].end);
  }
  EXPECT_EQ(report.seed, 4242u);
  EXPECT_EQ(report.raceStarts, 1);
  EXPECT_EQ(report.lastAck, RMSG_START);
  EXPECT_EQ(RaceStarts(), 1u) << "both sessions started";
  EXPECT_EQ(CBateau::GetBoatCount(), 2) << "the host made the player's boat";
  EXPECT_EQ(session->GetResendPeriod(), kMinResendPeriod) << "no time passed on either clock";
}

}  // namespace
}  // namespace session_net_test
