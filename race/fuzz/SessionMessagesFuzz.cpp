// Fuzz target of the race session's message handler: the first byte picks this machine's role
// (a joined player with its own boat and the host's computer-steered boat 10, or the host with
// its player's boat) and the sender (the host, this player, another player, a stranger); the
// rest is a whole packet, checked and dispatched as the session's queue delivers it. No input may
// crash, overrun, leak, hang or reach undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CGroupMsg.h"
#include "framework/time/GameClock.h"
#include "network/CDPlayQRNEngine.h"
#include "platform/log/Log.h"
#include "race/CPartie.h"
#include "race/network/SessionMessage.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "tests/support/RulesDouble.h"
#include "tests/support/ScriptedNetwork.h"
#include "tests/support/SimulationLinkDoubles.h"

namespace {

constexpr std::uint32_t kHost = 1;
constexpr std::uint32_t kPlayer = 0x105;
constexpr std::uint32_t kSenders[] = {kHost, kPlayer, 0x106, 0x999};

// The game's network engine in a session made by hand; it sends nothing anywhere.
class Engine : public CDPlayQRNEngine {
 public:
  Engine(framework::GameClock& clock, bool host) : CDPlayQRNEngine(clock) {
    m_role = host ? SessionRole::kHost : SessionRole::kClient;
    m_localPlayerId = host ? kHost : kPlayer;
    m_hostPlayer = NodRef<CNodDPPlayer>::Retain(AddPlayer(kHost, "host|"));
    AddPlayer(kPlayer, "player");
    AddPlayer(0x106, "other");
    m_localPlayer = NodRef<CNodDPPlayer>::Retain(FindPlayer(m_localPlayerId));
  }
  int Send(std::uint32_t, std::unique_ptr<CNetPacket>) override { return 0; }
  void QueueSend(std::uint32_t, std::unique_ptr<CNetPacket>) override {}
  void KeepAlive() override {}
  int SendLobbyResult(int) override { return 0; }
  void Receive(std::vector<std::uint8_t> bytes, std::uint32_t from) { DispatchPacket(bytes, from, Route::kSession); }
};

// A race session whose boats are made on frames of their own below the world; at most a few, as a
// race has.
class Session : public CPartie {
 public:
  explicit Session(CGMRepere& world) : m_world(world) {}
  CBateau* AddBoat(std::uint32_t, int) override {
    if (CBateau::GetBoatCount() >= kMaxBoats) return nullptr;
    auto* frame = new CGMRepere();
    auto* boat = new CBateau();
    boat->AddRef();
    frame->SetAttachedObject(boat);
    m_world.AddChildFrame(frame);
    return boat;
  }

 private:
  static constexpr int kMaxBoats = 16;
  CGMRepere& m_world;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const bool once = [] {
    platform::SetLogSink([](std::string_view, std::string_view) {});
    CreateMessageGroups();
    return true;
  }();
  (void)once;
  const bool host = (data[0] & 0x80) != 0;
  std::int64_t now = 100000;
  framework::GameClock clock([&now] { return now; });
  clock.StartRaceClock();
  Engine network(clock, host);
  NodRef<CGMRepere> world = NodRef<CGMRepere>::Adopt(new CGMRepere());
  test_support::RaceDouble race;
  race.session = simulation::RaceLink::SessionState{};
  test_support::RulesDouble rules;
  test_support::OverlayDouble overlay;
  simulation::Install<simulation::RaceLink>(&race);
  simulation::Install<simulation::RulesLink>(&rules);
  simulation::Install<simulation::FrontEndLink>(&overlay);
  {
    NodRef<Session> session = NodRef<Session>::Adopt(new Session(*world));
    session->SetClock(clock);
    network.RegisterNetObject(session.Get(), CDPlayEngine::kFlagTellPlayers, 0);
    CBateau* own = session->AddBoat(0, 0);
    session->SetPlayerBoat(own);
    race.player = own;
    own->SetNetPlayerId(static_cast<int>(network.GetLocalPlayerId()));
    network.RegisterNetObject(own, 0, host ? 1 : 3);
    if (!host) {
      const race::net::BoatRecord list[] = {{static_cast<std::int32_t>(kPlayer), 3, 0, 6}, {10, 10, 1, 16}};
      const std::vector<std::uint8_t> payload = race::net::Encode(std::span<const race::net::BoatRecord>(list));
      network.Receive(test_support::ObjectMessageBytes(kPlayer, kHost, race::net::RMSG_BOAT_LIST, 0, 0, payload),
                      kHost);
    }
    network.Receive(std::vector<std::uint8_t>(data + 1, data + size), kSenders[data[0] % std::size(kSenders)]);
    now += 20;
    clock.AdvanceFrame(false);
    for (int i = 0; i < CBateau::GetBoatCount(); ++i) CBateau::GetBoat(i)->StepPhysics(1.0f, 12.0f);
  }
  world->RemoveAllChildFrames();
  simulation::Install<simulation::FrontEndLink>(nullptr);
  simulation::Install<simulation::RulesLink>(nullptr);
  simulation::Install<simulation::RaceLink>(nullptr);
  CBateau::ClearBoats();
  CObjQRN::ClearRegistry();
  CObjGDB::ClearRegistry();
  return 0;
}
