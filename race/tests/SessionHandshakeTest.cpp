// The join handshake between two race sessions, SETUP to START: the host here and the joining
// player in a forked copy of the test (the boat registry, the network engine and the links are
// one per process), their network engines joined by a socket pair that carries each packet sent
// as one datagram.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include "race/network/SessionMessage.h"
#include "race/tests/SessionNetFixture.h"
#include "simulation/weather/CMeteoView.h"
#include "simulation/weather/WeatherMath.h"
#include "tests/support/CourseOnFrame.h"
#include "tests/support/WaitUntil.h"

namespace session_net_test {
namespace {

using namespace race::net;

// What the joining player finds at the end of its handshake.
struct PlayerReport {
  std::int32_t laps = 0;
  std::int32_t startDelay = 0;
  std::uint32_t shiftCount = 0;
  std::array<CWindShift, 4> shifts{};
  std::uint32_t seed = 0;
  std::int32_t clockTaken = 0;
  std::int32_t raceStarts = 0;
  std::int32_t joined = 0;
  std::int32_t hostBoat = 0;
  std::int32_t lastAck = 0;
};

std::uint16_t TypeOf(const Bytes& packet) { return static_cast<std::uint16_t>(packet[8] | (packet[9] << 8)); }

class SessionHandshakeTest : public SessionNetFixture {
 protected:
  // One round: what the engine sent goes to the other side; what the other side sent is looked at
  // (before) and dispatched from `from`; the clock moves on 10 ms.
  void Pump(int fd, std::uint32_t from, const std::function<void(const Bytes&)>& before,
            const std::function<void(const Bytes&)>& after) {
    for (const ScriptedGameEngine::Sent& sent : network->sent) {
      ASSERT_EQ(send(fd, sent.bytes.data(), sent.bytes.size(), 0), static_cast<ssize_t>(sent.bytes.size()));
    }
    network->sent.clear();
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, 1) > 0 && (ready.revents & POLLIN) != 0) {
      Bytes packet(4096);
      const ssize_t got = recv(fd, packet.data(), packet.size(), 0);
      if (got <= 0) return;
      packet.resize(static_cast<std::size_t>(got));
      before(packet);
      network->Receive(packet, from);
      after(packet);
    }
    Frame(10);
  }

  // The joining player's side, run in the forked copy: its own settings, then the handshake until
  // it has acknowledged the start; its report goes back on `reportFd`.
  [[noreturn]] void RunPlayer(int fd, int reportFd) {
    Open(SessionRole::kClient);
    PlayerBoat();
    session->SetCompositePath(kComposite);
    test_support::CourseOnFrame course;
    course.Course().SetStartDelay(1000);
    NodRef<CMeteoView> wind = NodRef<CMeteoView>::Adopt(new CMeteoView());
    wind->SetKind(CMeteoView::kKindWind);
    wind->SetActive(true);
    simulation::SetDriftSeed(1);
    PlayerReport report;
    std::uint32_t hostClock = 0;
    const bool done = test_support::WaitUntil([&] {
      Pump(
          fd, kHost,
          [&](const Bytes& packet) {
            if (TypeOf(packet) == RMSG_CLOCK && packet.size() == 40) {
              hostClock = DecodeClock(std::span(packet).subspan(CNetPacket::kObjectHeaderSize))->raceClock;
            }
          },
          [&](const Bytes& packet) {
            if (TypeOf(packet) == RMSG_CLOCK) {
              report.clockTaken = clock.SinceRaceStart() == static_cast<std::int32_t>(hostClock) ? 1 : 0;
            }
          });
      return session->GetLastAckSent() == RMSG_START;
    });
    Pump(fd, kHost, [](const Bytes&) {}, [](const Bytes&) {});
    report.laps = session->GetLaps();
    report.startDelay = course.Course().GetStartDelay();
    report.shiftCount = static_cast<std::uint32_t>(wind->GetWindShifts().size());
    for (std::size_t i = 0; i < report.shifts.size() && i < wind->GetWindShifts().size(); ++i) {
      report.shifts[i] = wind->GetWindShifts()[i];
    }
    report.seed = simulation::GetDriftSeed();
    report.raceStarts = static_cast<std::int32_t>(play.raceStarts.size());
    report.joined = session->IsJoined() ? 1 : 0;
    report.hostBoat = CBateau::FindNetBoat(static_cast<int>(kHost)) != nullptr ? 1 : 0;
    report.lastAck = session->GetLastAckSent();
    const bool written = write(reportFd, &report, sizeof report) == static_cast<ssize_t>(sizeof report);
    _exit(done && written ? 0 : 1);
  }
};

TEST_F(SessionHandshakeTest, AHostAndAJoiningPlayerGoFromSetupToStart) {
  int packets[2];
  int reports[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, packets), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, reports), 0);
  // The two race clocks start apart: the player's must take the host's.
  SetNow(now + 7000);
  clock.StartRaceClock();
  const pid_t player = fork();
  ASSERT_GE(player, 0);
  if (player == 0) {
    close(packets[0]);
    close(reports[0]);
    RunPlayer(packets[1], reports[1]);
  }
  close(packets[1]);
  close(reports[1]);

  SetNow(now - 7000);
  clock.StartRaceClock();
  Open(SessionRole::kHost);
  CBateau* own = PlayerBoat();
  own->SetNetPlayerId(static_cast<int>(kHost));
  network->RegisterNetObject(own, 0, 1);
  session->SetCompositePath(kComposite);
  session->SetLaps(3);
  test_support::CourseOnFrame course;
  course.Course().SetStartDelay(60000);
  NodRef<CMeteoView> wind = NodRef<CMeteoView>::Adopt(new CMeteoView());
  wind->SetKind(CMeteoView::kKindWind);
  wind->SetActive(true);
  const CWindShift shifts[] = {{0.5f, 40.0f, 35.0f, 45.0f}, {-0.3f, 200.0f, 195.0f, 205.0f}};
  wind->SetWindShifts(shifts);
  simulation::SetDriftSeed(4242);
  Frame(12000);

  // The network engine tells the session of the joining player.
  session->SendNetMessage(kClient, 0, 0);
  bool started = false;
  const bool done = test_support::WaitUntil([&] {
    Pump(
        packets[0], kClient, [](const Bytes&) {},
        [&](const Bytes& packet) {
          if (TypeOf(packet) == RMSG_ACK) {
            started = started || DecodeAck(std::span(packet).subspan(CNetPacket::kObjectHeaderSize))->type == RMSG_START;
          }
        });
    return started;
  });
  EXPECT_TRUE(done) << "the player acknowledged the start";

  PlayerReport report;
  pollfd ready{reports[0], POLLIN, 0};
  ASSERT_GT(poll(&ready, 1, static_cast<int>(test_support::kGenerousDeadline.count())), 0);
  ASSERT_EQ(read(reports[0], &report, sizeof report), static_cast<ssize_t>(sizeof report));
  int status = 0;
  ASSERT_EQ(waitpid(player, &status, 0), player);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(packets[0]);
  close(reports[0]);

  EXPECT_EQ(report.joined, 1);
  EXPECT_EQ(report.hostBoat, 1) << "the player made the host's boat";
  EXPECT_EQ(report.laps, 3);
  EXPECT_EQ(report.startDelay, 60000);
  EXPECT_EQ(report.clockTaken, 1) << "the host's race clock applied";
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
  EXPECT_EQ(play.raceStarts, std::vector<bool>{true}) << "both sessions started";
  EXPECT_NE(CBateau::FindNetBoat(static_cast<int>(kClient)), nullptr) << "the host made the player's boat";
  EXPECT_EQ(CBateau::GetBoatCount(), 2);
}

}  // namespace
}  // namespace session_net_test
