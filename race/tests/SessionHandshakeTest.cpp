// The join handshake between two race sessions on the loopback, SETUP to START: the host here and
// the joining player in a forked copy of the test (the boat registry, the network engine and the
// links are one per process), each with the game's network engine in a real session. Neither
// race clock moves during the handshake, so the player's must read exactly the host's. Then a
// rogue third player, in a forked copy of its own, forges every session and boat message over its
// real network engine, as datagrams and through the session: neither game changes.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "network/NetFunctions.h"
#include "race/network/NetTiming.h"
#include "race/network/SessionMessage.h"
#include "race/tests/ForgedMessages.h"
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

// What a forged message could change on one game: every boat's place, heading and speed, and its
// rudder, sails, flags and whether its player quit; the penalties given; the clock, the race
// starts, the laps, the latency, the resend period and the weather seed; the boats.
constexpr std::size_t kReportedBoats = 8;
struct GameReport {
  std::int32_t boats = 0;
  std::array<std::array<float, 4>, kReportedBoats> motion{};
  std::array<std::array<std::int32_t, 4>, kReportedBoats> state{};
  std::int32_t raceStart = 0;
  std::int32_t paused = 0;
  std::int32_t raceStarts = 0;
  std::int32_t penalties = 0;
  std::int32_t laps = 0;
  std::int32_t latency = 0;
  std::int32_t period = 0;
  std::uint32_t seed = 0;
  bool operator==(const GameReport&) const = default;
};

// The type of the rogue's last message, sent through the session after everything it forged.
constexpr std::uint16_t kRogueDone = 15;

bool Readable(int fd) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, 0) > 0;
}
template <typename T>
bool Put(int fd, const T& value) {
  return write(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}
template <typename T>
bool Take(int fd, T* value) {
  return read(fd, value, sizeof *value) == static_cast<ssize_t>(sizeof *value);
}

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

  // Finds the session on the loopback and joins it; false when neither happens in time.
  bool JoinSession() {
    std::vector<std::string> sessions;
    return RunUntil([&] { return NetGetSessionNames(&sessions), !sessions.empty(); }) &&
           NetOpenSession(2, 0, 0, 0, 0) == 2;
  }
  // Runs the engine until `fd` has something to read (or was closed).
  bool RunUntilReadable(int fd) { return RunUntil([fd] { return Readable(fd); }); }
  // The session has had the rogue's last message. The session keeps a sender's messages in order,
  // so every copy the rogue forged through the session came before it. Its datagrams went out
  // earlier still and the frame that brought the last message read the datagram socket empty,
  // so they came as well, but for those the socket had no room for (datagrams may be lost).
  bool RunUntilRogueDone(std::uint32_t rogue) {
    auto& types = static_cast<MadeBoatsSession&>(*session).typesFrom;
    return RunUntil([&] { return types[rogue].count(kRogueDone) != 0; });
  }
  GameReport Snapshot() {
    GameReport report;
    report.boats = CBateau::GetBoatCount();
    for (int i = 0; i < CBateau::GetBoatCount() && i < static_cast<int>(kReportedBoats); ++i) {
      CBateau* boat = CBateau::GetBoat(i);
      framework::CVect3 at;
      framework::CVect3 angles;
      boat->GetBoatFrame()->GetPosition(&at, framework::kParentFrame);
      boat->GetBoatFrame()->GetAngles(&angles, -1);
      report.motion[i] = {at.x, at.z, angles.y, boat->GetSpeed()};
      report.state[i] = {boat->GetRudder(), boat->GetSailConfig(), boat->GetNetFlags(), boat->HasPlayerQuit() ? 1 : 0};
    }
    report.raceStart = clock.RaceStartTime;
    report.paused = clock.PausedTime;
    report.raceStarts = static_cast<std::int32_t>(RaceStarts());
    report.penalties = static_cast<std::int32_t>(rules.remotePenalties.size() + rules.remoteTurns.size());
    report.laps = session->GetLaps();
    report.latency = session->GetLatency();
    report.period = session->GetResendPeriod();
    report.seed = simulation::GetDriftSeed();
    return report;
  }

  NodRef<CDPlayQRNEngine> real;

  // The joining player's side, in the forked copy: its own settings, the join, the handshake until
  // it has acknowledged the start; its report goes back on `reportFd`, then its engine runs on
  // until the host closes that socket.
  [[noreturn]] void RunPlayer(std::uint16_t sessionPort, std::uint16_t sidePort, int reportFd) {
    OpenEngine(sessionPort, sidePort, "Bob");
    test_support::CourseOnFrame course;
    course.Course().SetStartDelay(1000);
    NodRef<CMeteoView> wind = MakeActiveWind();
    simulation::SetDriftSeed(1);
    const bool joined = JoinSession();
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

  // The honest player of the rogue's test, in its forked copy: it joins when told (a byte on
  // `control`), runs its handshake to the start and reports its game; told the rogue's player id,
  // it reports its game again once the rogue's last message came; then its engine runs on until
  // the host closes `control`.
  [[noreturn]] void RunWatchedPlayer(std::uint16_t sessionPort, std::uint16_t sidePort, int control) {
    OpenEngine(sessionPort, sidePort, "Bob");
    test_support::CourseOnFrame course;
    NodRef<CMeteoView> wind = MakeActiveWind();
    char go = 0;
    bool ok = Take(control, &go) && JoinSession();
    if (ok) JoinTable();
    ok = ok && RunUntil([&] { return session->GetLastAckSent() == RMSG_START; }) && Put(control, Snapshot());
    std::uint32_t rogue = 0;
    ok = ok && RunUntilReadable(control) && Take(control, &rogue) && RunUntilRogueDone(rogue) &&
         Put(control, Snapshot());
    RunUntilReadable(control);
    _exit(ok ? 0 : 1);
  }

  // The rogue, in its forked copy: it joins at once (and never acknowledges the setup), and
  // once told the honest player's id (on `control`) it forges, to every player, every boat
  // message to each boat about each player and then every session message, each both as a
  // datagram and through the session; it ends with its last message, through the session, and
  // sends its own player id back; then its engine runs on until the host closes `control`.
  // Datagrams sent in a burst overflow a busy player's socket and are lost; the session's copies
  // still arrive, and the last message with them.
  [[noreturn]] void RunRogue(std::uint16_t sessionPort, std::uint16_t sidePort, int control) {
    OpenEngine(sessionPort, sidePort, "Rex");
    bool ok = JoinSession();
    std::uint32_t player = 0;
    ok = ok && RunUntilReadable(control) && Take(control, &player);
    const auto rogue = static_cast<std::int32_t>(real->GetLocalPlayerId());
    const std::vector<std::int32_t> players{static_cast<std::int32_t>(kHost), static_cast<std::int32_t>(player), 10,
                                            15, rogue};
    std::vector<Forged> forged = ForgedBoatMessages(players, {1, 2, 3, 10, 15});
    const std::vector<Forged> sessionMessages = ForgedSessionMessages(rogue, players, kComposite);
    forged.insert(forged.end(), sessionMessages.begin(), sessionMessages.end());
    const auto packetOf = [](const Forged& message) {
      const std::vector<std::uint8_t> bytes = test_support::ObjectMessageBytes(
          CDPlayEngine::kToAll, 0, message.type, message.stamp, message.netId, message.payload);
      std::unique_ptr<CNetPacket> packet = CNetPacket::Make(bytes.size());
      std::copy(bytes.begin() + CNetPacket::kHeaderSize, bytes.end(), packet->Payload().begin());
      packet->SetType(0x02010000u | message.type);
      packet->SetTime(message.stamp);
      return packet;
    };
    for (const Forged& message : forged) {
      ok = ok && real->Send(CDPlayEngine::kToAll, packetOf(message)) == 0;
      real->QueueSend(CDPlayEngine::kToAll, packetOf(message));
      real->Run();
    }
    real->QueueSend(CDPlayEngine::kToAll, packetOf({kSessionNetId, kRogueDone, 1, {}}));
    real->Run();
    ok = ok && Put(control, static_cast<std::uint32_t>(rogue));
    RunUntilReadable(control);
    _exit(ok ? 0 : 1);
  }
};

// A forked child on its end of a fresh socket pair; the parent keeps the other end.
template <typename Run>
pid_t Fork(int* parentEnd, const Run& run) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    run(ends[1]);
  }
  close(ends[1]);
  *parentEnd = ends[0];
  return child;
}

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
  NodRef<CMeteoView> wind = MakeActiveWind();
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

TEST_F(SessionHandshakeTest, ARoguePlayersForgeriesChangeNeitherGame) {
  const std::uint16_t sessionPort = test_support::FreeUdpPort();
  const std::uint16_t hostSide = test_support::FreeUdpPort();
  int rogueControl = -1;
  int playerControl = -1;
  const pid_t rogue = Fork(&rogueControl, [&](int fd) { RunRogue(sessionPort, hostSide, fd); });
  ASSERT_GE(rogue, 0);
  const pid_t player = Fork(&playerControl, [&](int fd) { RunWatchedPlayer(sessionPort, hostSide, fd); });
  ASSERT_GE(player, 0);

  OpenEngine(sessionPort, hostSide, "Ana");
  session->SetRaceMode(kFleetRace);
  ASSERT_EQ(NetOpenSession(1, 0, 0, 0, 0), 1);
  JoinTable();
  ASSERT_EQ(real->RegisterNetObject(session->GetPlayerBoat(), 0, 1), 1u);
  // Six computer-steered boats: with the player's, the fleet is full and starts.
  for (std::uint32_t id = 10; id < 16; ++id) {
    CBateau* computer = boats.MakeBoat();
    computer->SetNetPlayerId(static_cast<int>(id));
    ASSERT_EQ(real->RegisterNetObject(computer, 0, id), id);
  }
  session->SetCompositePath(kComposite);
  session->SetLaps(2);
  test_support::CourseOnFrame course;
  course.Course().SetStartDelay(60000);
  course.Course().SetNoCountdown(false);
  NodRef<CMeteoView> wind = MakeActiveWind();
  simulation::SetDriftSeed(4242);
  Frame(kHostRaceClock);

  EXPECT_TRUE(RunUntil([&] { return real->GetPlayerCount() == 2; })) << "the rogue joins first";
  ASSERT_TRUE(Put(playerControl, 'j'));
  GameReport playerBefore;
  ASSERT_TRUE(RunUntilReadable(playerControl) && Take(playerControl, &playerBefore)) << "the player races";
  ASSERT_EQ(playerBefore.boats, 8) << "the player has the host's seven boats and its own";
  EXPECT_EQ(CBateau::GetBoatCount(), 8) << "the rogue acknowledged nothing: no boat";
  EXPECT_EQ(RaceStarts(), 1u);
  const GameReport hostBefore = Snapshot();

  const CNodDPPlayer* honest = nullptr;
  for (const auto& p : real->GetPlayers()) {
    if (p->playerId != kHost && CBateau::FindNetBoat(static_cast<int>(p->playerId)) != nullptr) honest = p.Get();
  }
  ASSERT_NE(honest, nullptr);
  ASSERT_TRUE(Put(rogueControl, honest->playerId));
  std::uint32_t rogueId = 0;
  ASSERT_TRUE(RunUntilReadable(rogueControl) && Take(rogueControl, &rogueId)) << "the rogue forged everything";
  EXPECT_TRUE(RunUntilRogueDone(rogueId));
  EXPECT_EQ(Snapshot(), hostBefore) << "the host's game";
  ASSERT_TRUE(Put(playerControl, rogueId));
  GameReport playerAfter;
  EXPECT_TRUE(RunUntilReadable(playerControl) && Take(playerControl, &playerAfter));
  EXPECT_EQ(playerAfter, playerBefore) << "the player's game";

  close(rogueControl);
  close(playerControl);
  for (const pid_t child : {rogue, player}) {
    int status = 0;
    EXPECT_TRUE(RunUntil([&] { return waitpid(child, &status, WNOHANG) == child; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

}  // namespace
}  // namespace session_net_test
