// CPartie: the boats of a network race: the boats of other players and of the host's computer
// pilots made on a joining machine, the boat list and new boats, the boat states, and the
// departure of a player or of the host.
#include <strings.h>

#include <cmath>
#include <string>

#include "engine3d/scene/CRepere.h"
#include "framework/math/CVect3.h"
#include "framework/time/GameClock.h"
#include "network/CDPlayEngine.h"
#include "platform/log/Log.h"
#include "race/CPartie.h"
#include "race/RaceFrontEndLink.h"
#include "race/network/BoatStates.h"
#include "race/network/RaceEngineLink.h"
#include "race/network/SessionMessage.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/detail/BoatMessage.h"

using namespace race::net;
using simulation::detail::BoatMessage;

namespace {

// A plain boat of the same class and level is this kind above the session's flags.
constexpr std::uint32_t kPlainBoatKind = 3;
// Texture variants of the plain boats on a client and on the host.
constexpr int kClientVariant = 1;
constexpr int kHostVariant = 2;
// The host's computer-steered boats travel under these network ids.
constexpr std::uint32_t kFirstComputerNetId = 10;
constexpr std::uint32_t kLastComputerNetId = 20;
// A new network boat waits this far off in x and z, with this heading, until placed.
constexpr float kJoinOffset = 20.0f;
constexpr float kJoinHeading = 1.0f;
constexpr const char* kContainerFrame = "contener";
// The race messages of a joining player.
constexpr int kLoadingPriority = 80;
constexpr std::uint32_t kLoadingMs = 5000;
constexpr int kConnectPriority = 81;
constexpr std::uint32_t kConnectMs = 3000;
// Boat states stamped more than this many resend periods ahead are refused.
constexpr std::int32_t kStampLeadPeriods = 4;

CDPlayEngine* SessionNetwork() {
  CDPlayEngine* network = TheNetworkEngine();
  return network != nullptr && network->GetSessionRole() != SessionRole::kNone ? network : nullptr;
}

// A player's name as the value of a race message: "|" would start another value, and a name
// longer than a boat's display name is cut.
std::string MessageArgument(std::string name) {
  for (char& c : name) {
    if (c == '|') c = ' ';
  }
  if (name.size() > CBateau::kMaxDisplayName) name.resize(CBateau::kMaxDisplayName);
  return name;
}

void PostJoinMessage(const char* key, const std::string& name, int priority, std::uint32_t duration) {
  simulation::FrontEndLink* overlay = simulation::Find<simulation::FrontEndLink>();
  if (overlay == nullptr) return;
  simulation::RaceMessage message;
  message.priority = priority;
  message.text = std::string(key) + "|" + MessageArgument(name);
  message.duration = duration;
  overlay->PostContextMessage(message);
}

int ClampCountry(int country) {
  return country < 0 ? 0 : (country > CBateau::kNoCountry ? CBateau::kNoCountry : country);
}

bool IsTableId(std::int32_t netId) { return netId > 0 && static_cast<std::uint32_t>(netId) < CDPlayEngine::kTableSize; }

}  // namespace

namespace race::net {

std::optional<BoatStateRecord> BoatStateOf(CBateau& boat) {
  CRepere* frame = boat.GetBoatFrame();
  if (frame == nullptr) return std::nullopt;
  framework::CVect3 position;
  framework::CVect3 angles;
  frame->GetPosition(&position, framework::kParentFrame);
  frame->GetAngles(&angles, -1);
  BoatStateRecord record;
  record.player = boat.GetNetPlayerId();
  record.x = position.x;
  record.z = position.z;
  record.heading = angles.y;
  record.speed = boat.GetSpeed();
  record.rudder = static_cast<std::uint8_t>(boat.GetRudder());
  record.spinnaker = static_cast<std::uint8_t>(boat.GetSpinnakerState());
  record.flags = boat.GetNetFlags();
  return record;
}

bool ApplyBoatState(CBateau& boat, const BoatStateRecord& record, int elapsedMs, bool force) {
  CBateau::NetState state;
  state.x = record.x;
  state.z = record.z;
  state.heading = record.heading;
  state.speed = record.speed;
  state.rudder = static_cast<std::int8_t>(record.rudder);
  state.spinnaker = record.spinnaker;
  state.flags = record.flags;
  const bool keepOut =
      boat.IsLocalPlayerBoat() && boat.IsCapsized() && (record.flags & BoatMessage::kCapsizedFlag) == 0;
  if (keepOut) state.flags |= BoatMessage::kCapsizedFlag;
  const bool applied = boat.ApplyNetState(state, elapsedMs, force);
  if (applied && keepOut) boat.SendNetMessage(CDPlayEngine::kToAll, BoatMessage::kState, 0);
  return applied;
}

}  // namespace race::net

int CPartie::CreateNetBoat(int playerId, int, int country, std::uint32_t netId) {
  CDPlayEngine* network = TheNetworkEngine();
  const auto player = static_cast<std::uint32_t>(playerId);
  const std::string* name = network != nullptr ? network->GetPlayerNameById(player) : nullptr;
  if (name != nullptr) {
    PostJoinMessage("LOADING", *name, kLoadingPriority, kLoadingMs);
    if (race::RaceEngineLink* engine = race::GetEngineLink()) engine->Render();
    PostJoinMessage("CONNECT", *name, kConnectPriority, kConnectMs);
  }
  CBateau* boat = AddNetBoat();
  if (boat == nullptr) return -1;
  if (SessionNetwork() != nullptr) boat->SetCountry(-1, ClampCountry(country));
  boat->SetNetPlayerId(playerId);
  boat->SetLobbyPlayerId(network != nullptr ? network->GetPlayerLobbyId(player) : -1);
  if (name != nullptr) boat->SetDisplayName(MessageArgument(*name).c_str());
  return RegisterNetBoat(*boat, netId);
}

int CPartie::CreateNetAIBoat(std::uint32_t netId, int) {
  CBateau* boat = AddNetBoat();
  if (boat == nullptr) return -1;
  boat->SetNetPlayerId(static_cast<int>(netId));
  boat->SetLobbyPlayerId(-1);
  return RegisterNetBoat(*boat, netId);
}

CBateau* CPartie::AddNetBoat() {
  const CDPlayEngine* network = TheNetworkEngine();
  const bool client = network != nullptr && network->GetSessionRole() == SessionRole::kClient;
  return AddBoat(m_flags + kPlainBoatKind, client ? kClientVariant : kHostVariant);
}

int CPartie::RegisterNetBoat(CBateau& boat, std::uint32_t netId) {
  CRepere* frame = boat.GetBoatFrame();
  CRepere* container = frame;
  while (container != nullptr && strcasecmp(container->GetName().c_str(), kContainerFrame) != 0) {
    container = container->GetParentFrame();
  }
  if (container == nullptr) container = frame;
  if (container != nullptr) container->ActivateBehavioursRecursive();
  if (race::RaceEngineLink* engine = race::GetEngineLink()) {
    engine->ResetCameraViewports();
    engine->ReloadTextures();
  }
  if (frame != nullptr) {
    framework::CVect3 position;
    frame->GetPosition(&position, framework::kParentFrame);
    frame->SetPosition(framework::CVect3(position.x + kJoinOffset, position.y, position.z + kJoinOffset),
                       framework::kParentFrame, true);
  }
  boat.SetHeading(kJoinHeading);
  CDPlayEngine* network = TheNetworkEngine();
  return network != nullptr ? static_cast<int>(network->RegisterNetObject(&boat, 0, netId)) : -1;
}

// Step 4.
void CPartie::OnBoatList(const std::vector<BoatRecord>& records) {
  CDPlayEngine* network = SessionNetwork();
  if (network == nullptr) return;
  const std::uint32_t local = network->GetLocalPlayerId();
  CBateau* own = GetPlayerBoat();
  if (own != nullptr) {
    own->SetNetPlayerId(static_cast<int>(local));
    own->SetLobbyPlayerId(network->GetPlayerLobbyId(local));
  }
  for (const BoatRecord& record : records) {
    if (!IsTableId(record.netId)) continue;
    const auto netId = static_cast<std::uint32_t>(record.netId);
    if (static_cast<std::uint32_t>(record.player) == local) {
      if (own != nullptr) network->RegisterNetObject(own, 0, netId);
      continue;
    }
    // A boat the list names again (or an id another object holds) is not made twice.
    if (network->GetNetObject(netId) != nullptr) continue;
    if (netId >= kFirstComputerNetId && netId <= kLastComputerNetId) {
      CreateNetAIBoat(netId, record.index);
    } else if (record.player != CBateau::kNoNetPlayer && CBateau::FindNetBoat(record.player) == nullptr) {
      CreateNetBoat(record.player, record.index, record.country, netId);
    }
  }
  m_joined = true;
  SendAck(CDPlayEngine::kToHost, RMSG_BOAT_LIST);
}

void CPartie::OnNewBoat(const BoatRecord& record) {
  CDPlayEngine* network = SessionNetwork();
  race::RaceEngineLink* engine = race::GetEngineLink();
  if (network == nullptr || engine == nullptr || !engine->IsRaceLoaded()) return;
  if (static_cast<std::uint32_t>(record.player) == network->GetLocalPlayerId() || !IsTableId(record.netId) ||
      network->GetNetObject(static_cast<std::uint32_t>(record.netId)) != nullptr ||
      CBateau::FindNetBoat(record.player) != nullptr) {
    return;
  }
  CreateNetBoat(record.player, 0, record.country, static_cast<std::uint32_t>(record.netId));
}

void CPartie::OnBoatStates(const std::vector<BoatStateRecord>& records, std::uint32_t stamp) {
  if (!m_joined) return;
  // Header times are compared by their difference, so that they may wrap.
  const auto age = static_cast<std::int32_t>(stamp - m_lastBoatStateTime);
  if (age < 1) return;
  // The host's race clock runs with this machine's (aligned on it at the join): a stamp far ahead
  // of both the last one taken and this clock is no state of the host's, and taken it would hold
  // back every real one after it.
  const auto own = static_cast<std::uint32_t>(m_clock->SinceRaceStart());
  const std::uint32_t latest = static_cast<std::int32_t>(own - m_lastBoatStateTime) > 0 ? own : m_lastBoatStateTime;
  if (static_cast<std::int32_t>(stamp - latest) > kStampLeadPeriods * m_resendPeriod) {
    platform::LogLimited("race", "boat states stamped %d ms ahead of this race's clock were dropped",
                         static_cast<std::int32_t>(stamp - own));
    return;
  }
  m_lastBoatStateTime = stamp;
  ++m_boatStateMessages;
  for (const BoatStateRecord& record : records) {
    if (record.player == CBateau::kNoNetPlayer) continue;
    CBateau* boat = CBateau::FindNetBoat(record.player);
    if (boat != nullptr && !ApplyBoatState(*boat, record, age - m_resendPeriod, !m_raceStarted)) {
      platform::LogLimited("race", "a boat state with a non-finite value was dropped");
    }
  }
}

void CPartie::OnPlayerLeft(std::uint32_t player) {
  race::FrontEndLink* frontEnd = race::GetFrontEndLink();
  if (!m_joined && frontEnd != nullptr) frontEnd->OpenNetworkPage(false);
  RetireBoats([player](int owner) { return static_cast<std::uint32_t>(owner) == player; });
}

// The host is gone once the engine has dropped its record (a lost race-server link leaves it): its
// own boat and the computer-steered ones whose states it sent go.
void CPartie::OnHostLeft() {
  const CDPlayEngine* network = SessionNetwork();
  if (network == nullptr || network->GetSessionRole() != SessionRole::kClient || network->GetHostPlayer() != nullptr) {
    return;
  }
  RetireBoats([](int owner) {
    const auto id = static_cast<std::uint32_t>(owner);
    return id == CDPlayEngine::kToHost || (id >= kFirstComputerNetId && id <= kLastComputerNetId);
  });
}

void CPartie::RetireBoats(const std::function<bool(int player)>& owned) {
  simulation::RulesLink* rules = simulation::Find<simulation::RulesLink>();
  for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
    CBateau* boat = CBateau::GetBoat(i);
    if (boat->GetNetPlayerId() == CBateau::kNoNetPlayer || !owned(boat->GetNetPlayerId())) continue;
    boat->SetPlayerQuit(true);
    boat->SetCapsized(true, true);
    if (CNod* cache = rules != nullptr ? rules->FindBoatCache(boat) : nullptr) rules->SetOutOfRace(cache);
  }
}
