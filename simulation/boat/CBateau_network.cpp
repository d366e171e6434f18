// CBateau: the boat's network messages: its events, penalties and position sent as object
// messages, those of the other machines checked and applied, and received positions blended in
// or snapped to.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "engine3d/scene/CRepere.h"
#include "network/CDPlayEngine.h"
#include "network/CNetPacket.h"
#include "platform/log/Log.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/detail/BoatConstants.h"

using framework::CVect3;
using simulation::detail::BoatMessage;

namespace {

// The penalty-turn value: the kind below this bit, the bit set for an abort.
constexpr std::intptr_t kAbortedBit = 0x8000;
// A value of 0x8003 thus means kind 3, aborted.
constexpr std::intptr_t kKindMask = 0x7FFF;
// Penalty kinds: a start-line penalty comes active, the turn penalties pending.
constexpr int kStartLinePenalty = 1;
constexpr int kOneTurnPenalty = 2;
// The number is a kind, not a count of turns: 3 stands for two turns.
constexpr int kTwoTurnsPenalty = 3;
// A local boat whose broach turns it more than this per step answers with its own position.
constexpr float kBroachAnswer = 0.006f;
// A received position is blended in within (1 + this) times the squared distance sailed.
constexpr float kToleranceMargin = 0.9f;
constexpr const char* kLogTag = "boat";

// A single NaN taken into a position or speed would spread through each later step, so received
// numbers are tested before use.
bool AllFinite(std::initializer_list<float> values) {
  for (const float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

bool IsSessionHost(std::uint32_t player) {
  const CDPlayEngine* network = TheNetworkEngine();
  const CNodDPPlayer* host = network != nullptr ? network->GetHostPlayer() : nullptr;
  // Without a network engine or a known host the answer is false for each player.
  return host != nullptr && host->playerId == player;
}

// A penalty given (11) or a penalty turn begun or aborted (12) by the referee of the machine that
// owns the player's boats, for each of them but the local player's.
void ApplyPenalty(const BoatMessage& message) {
  simulation::RulesLink* rules = simulation::Find<simulation::RulesLink>();
  if (rules == nullptr) return;
  for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
    CBateau* boat = CBateau::GetBoat(i);
    // The loop does not stop at the first match, since one player may own several boats.
    if (boat->GetNetPlayerId() != message.player || boat->IsLocalPlayerBoat()) continue;
    if (message.type == BoatMessage::kPenaltyState) {
      rules->SetRemotePenaltyTurn(boat, message.value, message.aborted);
    } else if (message.value == kStartLinePenalty) {
      rules->AddRemoteActivePenalty(boat);
    } else if (message.value == kOneTurnPenalty || message.value == kTwoTurnsPenalty) {
      rules->AddRemotePendingPenalty(boat, message.value);
    }
  }
}

int SessionLatency() {
  simulation::RaceLink* race = simulation::Find<simulation::RaceLink>();
  const std::optional<simulation::RaceLink::SessionState> session =
      race != nullptr ? race->GetSessionState() : std::nullopt;
  // Without a race or a session state the latency counts as 0, and the age of a position is used
  // unreduced.
  return session ? session->latency : 0;
}

}  // namespace

// ApplyPeerFlags unpacks these bits on the receiving side; a new flag has to be added in both
// places.
std::uint8_t CBateau::GetNetFlags() const {
  std::uint8_t flags = 0;
  if (m_fixedSpeed != 0) flags |= BoatMessage::kFixedSpeedFlag;
  if (m_capsized != 0) flags |= BoatMessage::kCapsizedFlag;
  if (m_sheetsEased != 0) flags |= BoatMessage::kSheetsEasedFlag;
  return flags;
}

// Gives the first boat of that player, or null; ApplyPenalty, in contrast, visits them all.
CBateau* CBateau::FindNetBoat(int playerId) {
  for (int i = 0; i < GetBoatCount(); ++i) {
    if (CBateau* boat = GetBoat(i); boat->m_netPlayerId == playerId) return boat;
  }
  return nullptr;
}

int CBateau::SendNetMessage(std::uint32_t to, int type, std::intptr_t value) {
  CDPlayEngine* network = TheNetworkEngine();
  const std::uint32_t id = CDPlayEngine::GetObjectNetId(*this);
  if (network == nullptr || id == 0 || id == CDPlayEngine::kNoNetId) return 0;
  // Types without a payload size are not built here but left to SendNetState, whose result is
  // passed on. The other paths return 0, whether or not something was sent.
  if (!BoatMessage::PayloadSize(type)) return SendNetState(to, type);
  if (const std::optional<BoatMessage> message = MakeNetMessage(type, value)) {
    network->SendObjectMessage(this, to, static_cast<std::uint32_t>(type), message->Encode());
  }
  return 0;
}

// The state fields are filled in for each type, then the switch adds or replaces what a type
// needs. Only a position can come back empty, when the boat has no frame to read it from.
std::optional<BoatMessage> CBateau::MakeNetMessage(int type, std::intptr_t value) {
  BoatMessage message;
  message.type = type;
  message.player = m_netPlayerId;
  message.rudder = static_cast<std::int8_t>(m_rudder);
  message.sailConfig = static_cast<std::int8_t>(m_sailConfig);
  message.flags = GetNetFlags();
  message.value = static_cast<std::int32_t>(value);
  switch (type) {
    // The caller's value is ignored: the manoeuvre sent is the one last requested on the boat.
    case BoatMessage::kSpinnakerEvent: message.value = m_spiRequested; break;
    case BoatMessage::kPenaltyState:
      message.aborted = (value & kAbortedBit) != 0;
      message.value = static_cast<std::int32_t>(value & kKindMask);
      break;
    case BoatMessage::kPosition: {
      CRepere* frame = GetBoatFrame();
      if (frame == nullptr) return std::nullopt;
      CVect3 position;
      CVect3 angles;
      // Parent-frame coordinates, the same space in which ApplyNetCorrection compares and sets the
      // position.
      frame->GetPosition(&position, framework::kParentFrame);
      frame->GetAngles(&angles, -1);
      message.x = position.x;
      message.z = position.z;
      message.yaw = angles.y;
      message.speed = m_speed;
      break;
    }
    default: break;
  }
  return message;
}

bool CBateau::MaySpeakFor(std::uint32_t player) const {
  // The no-player value is ruled out before the cast, so for a boat without a player only the host
  // may speak.
  const bool owner = m_netPlayerId != kNoNetPlayer && static_cast<std::uint32_t>(m_netPlayerId) == player;
  return owner || IsSessionHost(player);
}

// Checks run from the sender to the type and the size before anything is applied. Events and
// spinnaker requests concern this boat, for which the first sender check is enough; penalties and
// positions name a player and need the second one below. A dropped message also returns 0.
int CBateau::OnNetMessage(std::uint32_t from, CNetPacket* packet) {
  if (packet == nullptr) return 0;
  if (!MaySpeakFor(from)) {
    platform::LogLimited(kLogTag, "a boat message from player %u, neither the boat's owner nor the host, was dropped",
                         from);
    return 0;
  }
  const int type = packet->GetNumber();
  // A type that is not a boat message goes to the base class, but only after the sender check.
  if (!BoatMessage::PayloadSize(type)) return CObjQRN::OnNetMessage(from, packet);
  const std::span<const std::uint8_t> bytes = packet->Bytes();
  const std::optional<BoatMessage> message =
      bytes.size() == packet->GetSize() && bytes.size() >= CNetPacket::kObjectHeaderSize
          ? BoatMessage::Decode(type, bytes.subspan(CNetPacket::kObjectHeaderSize))
          : std::nullopt;
  // Empty either because the sizes disagree or because Decode refused the payload. The header size
  // is tested before subspan, which must not be given an offset beyond the end.
  if (!message) {
    platform::LogLimited(kLogTag, "a boat message of type %d from player %u of the wrong size was dropped", type, from);
    return 0;
  }
  if (BoatMessage::IsEvent(type)) {
    ApplyEvent(*message);
    return 0;
  }
  if (type == BoatMessage::kSpinnakerEvent) {
    RequestSpinnakerManoeuvre(message->value);
    return 0;
  }
  // The other messages name a player's boats: a player speaks only of its own, the host of any.
  if (static_cast<std::uint32_t>(message->player) != from && !IsSessionHost(from)) {
    platform::LogLimited(kLogTag, "a boat message from player %u about player %d's boats was dropped", from,
                         message->player);
    return 0;
  }
  if (type == BoatMessage::kPosition) {
    // A player-value message passes the checks and is then ignored; what remains after it are the
    // two penalty types.
    ApplyPosition(*message, packet->GetTime());
  } else if (type != BoatMessage::kPlayerValue) {
    ApplyPenalty(*message);
  }
  return 0;
}

void CBateau::ApplyEvent(const BoatMessage& message) {
  // The local player's own sails and rudder are never overwritten by an event; only the flags go
  // on, and of those only the capsized one takes effect on a local boat.
  if (!IsLocalPlayerBoat()) {
    SetSailConfig(message.sailConfig);
    SetRudder(message.rudder, false);
  }
  ApplyPeerFlags(message.flags, std::nullopt);
}

void CBateau::ApplyPeerFlags(std::uint8_t flags, std::optional<int> spinnaker) {
  if (!IsLocalPlayerBoat()) {
    const bool eased = (flags & BoatMessage::kSheetsEasedFlag) != 0;
    // SetSheetsEased has no test for an unchanged state, so it is made here.
    if (eased != AreSheetsEased()) SetSheetsEased(eased);
    SetFixedSpeed((flags & BoatMessage::kFixedSpeedFlag) != 0);
    if (spinnaker) RequestSpinnakerManoeuvre(*spinnaker);
  }
  // Applied to the local boat as well, and forced, because SetCapsized would otherwise refuse the
  // change on a machine that is not the host.
  SetCapsized((flags & BoatMessage::kCapsizedFlag) != 0, true);
}

void CBateau::ApplyPosition(const BoatMessage& message, std::uint32_t stamp) {
  if (!AllFinite({message.x, message.z, message.yaw, message.speed})) {
    platform::LogLimited(kLogTag, "a position with a non-finite value was dropped");
    return;
  }
  // Stamps are compared by their difference, so that they may wrap.
  const auto age = static_cast<std::int32_t>(stamp - static_cast<std::uint32_t>(m_lastPositionTime));
  // Drops repeated and late positions. Across the wrap, a last stamp of 0xFFFFFFF0 and a new one
  // of 0x10 give an age of 32, which is accepted.
  if (age <= 0) return;
  // The stamp is kept on the boat that received the message, which need not be the target, and is
  // stored even if no target is found.
  m_lastPositionTime = static_cast<std::int32_t>(stamp);
  CBateau* target = FindNetBoat(message.player);
  if (target == nullptr || target->GetBoatFrame() == nullptr) return;
  target->ApplyPeerFlags(message.flags, std::nullopt);
  // The subtraction is done in 64 bits and then clamped, so an extreme age or latency cannot
  // overflow. An age of 500 with a latency of 80 gives 420.
  const auto elapsed = std::clamp<std::int64_t>(std::int64_t{age} - SessionLatency(), INT32_MIN, INT32_MAX);
  target->ApplyNetCorrection(message.x, message.z, message.yaw, message.speed, message.rudder,
                             static_cast<int>(elapsed), false);
}

bool CBateau::ApplyNetState(const NetState& state, int elapsedMs, bool force) {
  // Tested before the flags are applied, so a false result means that nothing was changed.
  if (GetBoatFrame() == nullptr || !AllFinite({state.x, state.z, state.heading, state.speed})) return false;
  ApplyPeerFlags(state.flags, state.spinnaker);
  ApplyNetCorrection(state.x, state.z, state.heading, state.speed, state.rudder, elapsedMs, force);
  return true;
}

// The received rudder is left unnamed because it plays no part in the correction.
void CBateau::ApplyNetCorrection(float x, float z, float yaw, float speed, int, int elapsedMs, bool force) {
  CRepere* frame = GetBoatFrame();
  if (frame == nullptr || !AllFinite({x, z, yaw, speed})) return;
  CVect3 position;
  CVect3 angles;
  frame->GetPosition(&position, framework::kParentFrame);
  frame->GetAngles(&angles, -1);
  const bool local = IsLocalPlayerBoat();
  // This comes before the force test, so a broaching local boat keeps its position and speed even
  // when a correction is forced.
  if (local && std::fabs(m_broachYaw) > kBroachAnswer) {
    SendNetMessage(CDPlayEngine::kToHost, BoatMessage::kPosition, 0);
    return;
  }
  const float sailed = static_cast<float>(elapsedMs) * m_timeUnit * speed;
  const float g = sailed * sailed;
  const float dx = position.x - x;
  const float dz = position.z - z;
  // If the boat sailed 10 in the elapsed time, g is 100 and the limit 190, so a gap of up to about
  // 13.8 is blended in. At speed 0 only an exact match passes.
  if (g + g * kToleranceMargin >= dx * dx + dz * dz) {
    // The gap replaces an earlier correction instead of adding to it; StepUpright then works it
    // off step by step.
    m_correctionX = x - position.x;
    m_correctionZ = z - position.z;
    // Frame angles are not kept within one turn: the heading is corrected the shorter way round.
    m_correctionHeading = std::remainder(yaw - angles.y, simulation::detail::kTurn);
    m_speed = speed;
    return;
  }
  if (force || !local) {
    // Height, pitch and roll keep their present values, since the message carries only x, z and
    // yaw.
    frame->SetPosition(CVect3(x, position.y, z), framework::kParentFrame, true);
    frame->SetAngles(angles.x, yaw, angles.z, -1, true);
    // Corrections still waiting were measured from the old position and would pull the boat away
    // from the new one.
    m_correctionX = 0.0f;
    m_correctionZ = 0.0f;
    m_correctionHeading = 0.0f;
  } else {
    // A local boat too far from the received position stays where it is and tells the host its
    // own; the received speed is still taken over below.
    SendNetMessage(CDPlayEngine::kToHost, BoatMessage::kPosition, 0);
  }
  m_speed = speed;
}
