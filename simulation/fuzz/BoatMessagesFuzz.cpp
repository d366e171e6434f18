// Fuzz target of the boat's message handler: on a client of a session (player 0x105) with its own
// boat (network id 3), another player's boat (0x106, id 4) and the host's computer-steered boat
// (player and id 10), the first byte picks the sender (that other player, the host, a third
// player 0x107, this machine's player) and the rest is a whole packet, checked and dispatched as
// the session delivers it; every boat then runs one physics step with what it took. No input may
// crash, overrun, leak or reach undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/ClassIds.h"
#include "framework/nod/NodRef.h"
#include "framework/time/GameClock.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "simulation/fuzz/detail/KindTable.h"
#include "tests/support/RulesDouble.h"
#include "tests/support/ScriptedNetwork.h"
#include "tests/support/SimulationLinkDoubles.h"

namespace {

constexpr FuzzKind kKinds[] = {{framework::ClassIdOf("CRepere"), &MakeFuzzKind<CGMRepere>}};
constexpr std::uint32_t kSenders[] = {0x106, test_support::ScriptedNetwork::kHostId, 0x107, 0x105};
constexpr int kFrameMs = 20;

struct BoatPlace {
  std::uint32_t player;
  std::uint32_t netId;
};
constexpr BoatPlace kBoats[] = {{0x105, 3}, {0x106, 4}, {10, 10}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  SetUpKindTableOnce(kKinds);
  framework::TheGameClock().FrameTime = kFrameMs;
  test_support::ScriptedNetwork network(SessionRole::kClient, 0x105, {0x106, 0x107});
  test_support::RaceDouble race;
  race.session = simulation::RaceLink::SessionState{};
  test_support::RulesDouble rules;
  simulation::Install<simulation::RaceLink>(&race);
  simulation::Install<simulation::RulesLink>(&rules);
  {
    NodRef<CGMRepere> root = NodRef<CGMRepere>::Adopt(new CGMRepere());
    std::vector<CBateau*> boats;
    for (const BoatPlace& place : kBoats) {
      auto* frame = new CGMRepere();
      auto* boat = new CBateau();
      boat->AddRef();
      frame->SetAttachedObject(boat);
      root->AddChildFrame(frame);
      boat->SetNetPlayerId(static_cast<int>(place.player));
      network.RegisterNetObject(boat, 0, place.netId);
      boats.push_back(boat);
    }
    race.player = boats.front();
    network.Receive(std::vector<std::uint8_t>(data + 1, data + size), kSenders[data[0] % std::size(kSenders)]);
    for (CBateau* boat : boats) boat->StepPhysics(1.0f, 12.0f);
  }
  simulation::Install<simulation::RulesLink>(nullptr);
  simulation::Install<simulation::RaceLink>(nullptr);
  CBateau::ClearBoats();
  CObjQRN::ClearRegistry();
  CObjGDB::ClearRegistry();
  return 0;
}
