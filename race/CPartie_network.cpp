// CPartie: the network race's messages: the commands that send them, the checks every received
// one passes (sender, phase, exact size), and the join handshake with its clock, latency,
// weather and start.
//
// The join handshake of a player P with the host H, in steps:
// 1. H sends SETUP (the network engine tells the session of P's arrival).
// 2. P loads the race it names and acknowledges 4 with its colour and country, or answers
//    COMPOSITE_MISSING.
// 3. H makes P's boat, puts every boat on the start, sends P the boat list and every player the
//    new boat.
// 4. P makes the listed boats, is joined and acknowledges 8.
// 5. H sends its clock; P aligns its clock on it and acknowledges 11.
// 6. H measures the latency from that acknowledgement, sets its resend period and sends the
//    latency; P acknowledges 12.
// 7. H sends the weather; P takes it and acknowledges 13.
// 8. H starts the race once it is full.
// 9. Both start the race (lobby-launched, each tells the lobby); P acknowledges 14.
// Once the race has started, H closes the session to newcomers and the handshake takes nobody
// new: no setup goes out and no acknowledgement of one makes a boat or puts the boats back on
// the start; a player whose handshake began before the start is sent the start on its own.
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "framework/nod/CNodList.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/CObjBhv.h"
#include "framework/time/GameClock.h"
#include "network/CDPlayQRNEngine.h"
#include "network/CNetPacket.h"
#include "platform/log/Log.h"
#include "race/CPartie.h"
#include "race/RaceFrontEndLink.h"
#include "race/RaceArchiveLink.h"
#include "race/network/BoatStates.h"
#include "race/network/NetTiming.h"
#include "race/network/RaceEngineLink.h"
#include "race/network/SessionMessage.h"
#include "race/network/SetupPath.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CParcours.h"
#include "simulation/sea/CMer.h"
#include "simulation/weather/CMeteoView.h"
#include "simulation/weather/WeatherMath.h"

using namespace race::net;

namespace {

constexpr const char* kLogTag = "race";
// The local commands that send nothing.
constexpr int kPlayerLeftCommand = 2;
constexpr int kNetworkPageCommand = 3;
// A fleet race starts on its own once this many boats race.
constexpr int kFullFleet = 8;
// A course start delay below this has the short countdown.
constexpr std::int32_t kShortCountdownBelow = 1501;

CDPlayEngine* SessionNetwork() {
  CDPlayEngine* network = TheNetworkEngine();
  return network != nullptr && network->GetSessionRole() != SessionRole::kNone ? network : nullptr;
}

// Host-only types only from the session's host, on a client; the players' types only on the host,
// from a recorded player.
bool MayReceive(const CDPlayEngine& network, int type, std::uint32_t from) {
  if (IsFromHostOnly(type)) {
    const CNodDPPlayer* host = network.GetHostPlayer();
    return network.GetSessionRole() == SessionRole::kClient && host != nullptr && host->playerId == from;
  }
  return network.GetSessionRole() == SessionRole::kHost && from != network.GetLocalPlayerId() &&
         network.FindPlayer(from) != nullptr;
}

std::unique_ptr<CNetPacket> SessionPacket(CDPlayEngine& network, const CPartie& session, int type,
                                          std::span<const std::uint8_t> payload) {
  std::unique_ptr<CNetPacket> packet =
      network.NewObjectMessage(session, payload.size(), static_cast<std::uint16_t>(type));
  std::copy(payload.begin(), payload.end(),
            packet->Payload().begin() + (CNetPacket::kObjectHeaderSize - CNetPacket::kHeaderSize));
  return packet;
}

void Queue(CDPlayEngine& network, const CPartie& session, std::uint32_t to, int type,
           std::span<const std::uint8_t> payload) {
  network.QueueSend(to, SessionPacket(network, session, type, payload));
}

// The host's steps of a player's handshake, each answered by the player's acknowledgement (0 sends
// the setup).
bool IsHandshakeStep(int command) {
  return command == 0 || command == RMSG_BOAT_LIST || command == RMSG_CLOCK || command == RMSG_LATENCY ||
         command == RMSG_WEATHER;
}

}  // namespace

int CPartie::SendNetMessage(std::uint32_t to, int command, std::intptr_t argument) {
  CDPlayEngine* network = SessionNetwork();
  if (command == kPlayerLeftCommand) {
    OnPlayerLeft(to);
    return 0;
  }
  if (command == kNetworkPageCommand) {
    if (to == CDPlayEngine::kToHost) OnHostLeft();
    if (race::FrontEndLink* frontEnd = race::GetFrontEndLink()) frontEnd->OpenNetworkPage(argument != 0);
    return 0;
  }
  if (network == nullptr) return 0;
  if (command == 0 && m_raceStarted) {
    platform::LogLimited(kLogTag, "no setup for player %u: the race has started", to);
    return 0;
  }
  if (IsHandshakeStep(command) && to != CDPlayEngine::kToAll) m_handshakeSteps[to] = command == 0 ? RMSG_SETUP : command;
  switch (command) {
    case 0: Queue(*network, *this, to, RMSG_SETUP, Encode(SetupMessage{m_flags, m_raceMode, m_compositePath})); break;
    case RMSG_COMPOSITE_MISSING: Queue(*network, *this, to, RMSG_COMPOSITE_MISSING, {}); break;
    case RMSG_ACK: {
      const auto* values = reinterpret_cast<const std::int32_t*>(argument);
      if (values == nullptr) return 0;
      m_lastAckSent = values[0];
      Queue(*network, *this, to, RMSG_ACK, Encode(AckMessage{values[0], values[1], values[2]}));
      break;
    }
    case RMSG_BOAT_LIST: {
      std::vector<BoatRecord> records;
      for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
        const CBateau* boat = CBateau::GetBoat(i);
        records.push_back({boat->GetNetPlayerId(), static_cast<std::int32_t>(CDPlayEngine::GetObjectNetId(*boat)), i,
                           boat->GetCountry()});
      }
      Queue(*network, *this, to, RMSG_BOAT_LIST, Encode(std::span<const BoatRecord>(records)));
      break;
    }
    case RMSG_NEW_BOAT: {
      const auto* record = reinterpret_cast<const BoatRecord*>(argument);
      if (record != nullptr) Queue(*network, *this, to, RMSG_NEW_BOAT, Encode(std::span(record, 1)));
      break;
    }
    case RMSG_BOAT_STATES: {
      std::vector<BoatStateRecord> records;
      for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
        if (std::optional<BoatStateRecord> record = BoatStateOf(*CBateau::GetBoat(i))) records.push_back(*record);
      }
      return network->Send(
          to, SessionPacket(*network, *this, RMSG_BOAT_STATES, Encode(std::span<const BoatStateRecord>(records))));
    }
    case RMSG_CLOCK: {
      const CParcours* course = CParcours::GetCurrent();
      const ClockMessage clock{static_cast<std::uint32_t>(m_clock->PausedTime),
                               static_cast<std::uint32_t>(m_clock->SinceRaceStart()),
                               course != nullptr ? course->GetStartDelay() : 0, GetLaps()};
      Queue(*network, *this, to, RMSG_CLOCK, Encode(clock));
      break;
    }
    case RMSG_LATENCY:
      Queue(*network, *this, to, RMSG_LATENCY, EncodeLatency(static_cast<std::uint32_t>(m_latency)));
      break;
    case RMSG_WEATHER: {
      WeatherMessage weather;
      if (const CMeteoView* view = CMeteoView::GetWindView()) weather.shifts = view->GetWindShifts();
      weather.seed = simulation::GetDriftSeed();
      Queue(*network, *this, to, RMSG_WEATHER, Encode(weather));
      break;
    }
    case RMSG_START:
      Queue(*network, *this, to, RMSG_START,
            Encode(StartMessage{static_cast<std::int32_t>(m_elapsedRaceTime), simulation::GetDriftSeed()}));
      StartNetRace();
      break;
    default: break;
  }
  return 0;
}

int CPartie::OnNetMessage(std::uint32_t from, CNetPacket* packet) {
  if (packet == nullptr) return 0;
  const int type = packet->GetNumber();
  if (!IsFromHostOnly(type) && !IsToHostOnly(type)) return CMsg::OnNetMessage(from, packet);
  const CDPlayEngine* network = SessionNetwork();
  if (network == nullptr || !MayReceive(*network, type, from)) {
    platform::LogLimited(kLogTag, "a session message of type %d from player %u, who may not send it, was dropped", type,
                         from);
    return 0;
  }
  const std::span<const std::uint8_t> bytes = packet->Bytes();
  if (bytes.size() != packet->GetSize() || bytes.size() < CNetPacket::kObjectHeaderSize) {
    platform::LogLimited(kLogTag, "a session message of type %d from player %u, shorter than its header, was dropped",
                         type, from);
    return 0;
  }
  const std::span<const std::uint8_t> payload = bytes.subspan(CNetPacket::kObjectHeaderSize);
  const std::uint32_t stamp = packet->GetTime();
  bool decoded = true;
  // Each type's payload is decoded whole before anything of it is used.
  const auto apply = [&decoded](const auto& message, const auto& handle) {
    if (message) {
      handle(*message);
    } else {
      decoded = false;
    }
  };
  switch (type) {
    case RMSG_SETUP: apply(DecodeSetup(payload), [&](const SetupMessage& m) { OnSetup(from, m); }); break;
    case RMSG_COMPOSITE_MISSING:
      decoded = payload.empty();
      if (decoded) platform::Log(kLogTag, "player %u does not have the race's composite", from);
      break;
    case RMSG_ACK: apply(DecodeAck(payload), [&](const AckMessage& m) { OnAck(from, m, stamp); }); break;
    case RMSG_BOAT_LIST: apply(DecodeBoatList(payload), [&](const auto& m) { OnBoatList(m); }); break;
    case RMSG_NEW_BOAT: apply(DecodeNewBoat(payload), [&](const BoatRecord& m) { OnNewBoat(m); }); break;
    case RMSG_BOAT_STATES: apply(DecodeBoatStates(payload), [&](const auto& m) { OnBoatStates(m, stamp); }); break;
    case RMSG_CLOCK: apply(DecodeClock(payload), [&](const ClockMessage& m) { OnClock(from, m); }); break;
    case RMSG_LATENCY: apply(DecodeLatency(payload), [&](std::uint32_t m) { OnLatency(from, m); }); break;
    case RMSG_WEATHER: apply(DecodeWeather(payload), [&](const WeatherMessage& m) { OnWeather(from, m); }); break;
    case RMSG_START: apply(DecodeStart(payload), [&](const StartMessage& m) { OnStart(from, m); }); break;
    default: break;
  }
  if (!decoded) {
    platform::LogLimited(kLogTag, "a session message of type %d from player %u of the wrong size was dropped", type,
                         from);
  }
  return 0;
}

void CPartie::SendAck(std::uint32_t to, std::int32_t type, std::int32_t value1, std::int32_t value2) {
  const std::int32_t values[] = {type, value1, value2};
  SendNetMessage(to, RMSG_ACK, reinterpret_cast<std::intptr_t>(values));
}

// Step 2: a composite the host names is looked for only under the start folder, and only in the
// form "<site>\Composite\<name>.qrn"; anything else is answered as missing.
void CPartie::OnSetup(std::uint32_t from, const SetupMessage& message) {
  CDPlayEngine* network = SessionNetwork();
  race::RaceArchiveLink* archive = race::GetArchiveLink();
  const bool found = message.mode <= kFleetRace && archive != nullptr &&
                     FindSetupComposite(archive->GetStartFolder(), message.path).has_value();
  if (!found) {
    platform::Log(kLogTag, "the host's race composite is missing or refused");
    SendNetMessage(from, RMSG_COMPOSITE_MISSING, 0);
    return;
  }
  SetRaceFlags(message.flags);
  SetRaceMode(static_cast<RaceMode>(message.mode));
  SetCompositePath(message.path);
  race::RaceEngineLink* engine = race::GetEngineLink();
  if (network != nullptr && !network->IsLobbied() && engine != nullptr && !engine->IsRaceLoaded()) engine->LoadRace();
  if (network != nullptr) network->KeepAlive();
  SendAck(from, RMSG_SETUP, m_colour, m_country);
}

void CPartie::OnAck(std::uint32_t from, const AckMessage& ack, std::uint32_t stamp) {
  // The start's acknowledgement ends the handshake and asks for nothing.
  if (ack.type == RMSG_START) return;
  const auto step = m_handshakeSteps.find(from);
  if (step == m_handshakeSteps.end() || step->second != ack.type) {
    platform::LogLimited(kLogTag, "player %u acknowledged step %d, which was not sent to it: dropped", from, ack.type);
    return;
  }
  m_handshakeSteps.erase(step);
  switch (ack.type) {
    case RMSG_SETUP: {
      if (m_raceStarted) {
        platform::LogLimited(kLogTag, "player %u acknowledged its setup after the start: no boat is made", from);
        return;
      }
      // Step 3: a player has one boat, however often it acknowledges.
      if (CBateau::FindNetBoat(static_cast<int>(from)) != nullptr) {
        platform::LogLimited(kLogTag, "player %u acknowledged its setup again: no second boat", from);
        return;
      }
      const int netId = CreateNetBoat(static_cast<int>(from), 0, ack.value2, CDPlayEngine::kNoNetId);
      CBateau* boat = CBateau::FindNetBoat(static_cast<int>(from));
      if (netId < 0 || static_cast<std::uint32_t>(netId) == CDPlayEngine::kNoNetId || boat == nullptr) return;
      for (int i = 0; i < CBateau::GetBoatCount(); ++i) PlaceBoatOnStart(CBateau::GetBoat(i));
      if (CMer* sea = CMer::GetActiveSea()) sea->RestartWakes(boat);
      SendNetMessage(from, RMSG_BOAT_LIST, 0);
      const BoatRecord record{static_cast<std::int32_t>(from), netId, ack.value1, boat->GetCountry()};
      SendNetMessage(CDPlayEngine::kToAll, RMSG_NEW_BOAT, reinterpret_cast<std::intptr_t>(&record));
      break;
    }
    case RMSG_BOAT_LIST: SendNetMessage(from, RMSG_CLOCK, 0); break;
    case RMSG_CLOCK: {
      const ResendTiming timing = MeasureResendTiming(static_cast<std::uint32_t>(m_clock->GameTime), stamp,
                                                      static_cast<std::uint32_t>(m_clock->RaceStartTime),
                                                      m_resendPeriod, TheNetworkEngine()->IsLobbied());
      m_latency = static_cast<std::int32_t>(timing.latency);
      m_resendPeriod = timing.period;
      SendNetMessage(from, RMSG_LATENCY, 0);
      break;
    }
    case RMSG_LATENCY: SendNetMessage(from, RMSG_WEATHER, 0); break;
    case RMSG_WEATHER:
      if (m_raceStarted) {
        SendNetMessage(from, RMSG_START, 0);
      } else if (IsRaceFull()) {
        SendNetMessage(CDPlayEngine::kToAll, RMSG_START, 0);
      }
      break;
    default: break;
  }
}

// Step 8: a match race at once; a fleet race once 8 boats race or the session holds the players
// the lobby announced.
bool CPartie::IsRaceFull() const {
  if (m_raceMode == kMatchRace) return true;
  if (CBateau::GetBoatCount() >= kFullFleet) return true;
  const auto* network = dynamic_cast<const CDPlayQRNEngine*>(TheNetworkEngine());
  return network != nullptr && static_cast<std::uint32_t>(network->GetPlayerCount()) == network->GetMaxPlayersSetting();
}

// Step 5.
void CPartie::OnClock(std::uint32_t from, const ClockMessage& message) {
  if (!m_joined) return;
  const std::int32_t shift = AlignClock(*m_clock, message.pausedTime, message.raceClock);
  CObjBhv::ActiveBehaviours().ForEach([shift](CNod* node) {
    static_cast<CBhv*>(node)->ShiftStartTime(shift);
    return 0;
  });
  if (CParcours* course = CParcours::GetCurrent()) {
    course->SetStartDelay(message.startDelay);
    course->SetNoCountdown(message.startDelay < kShortCountdownBelow);
  }
  SetLaps(message.laps);
  SendAck(from, RMSG_CLOCK);
}

void CPartie::OnLatency(std::uint32_t from, std::uint32_t latency) {
  if (!m_joined) return;
  m_latency = static_cast<std::int32_t>(latency);
  SendAck(from, RMSG_LATENCY);
}

void CPartie::OnWeather(std::uint32_t from, const WeatherMessage& message) {
  if (!m_joined) return;
  const bool finite = std::all_of(message.shifts.begin(), message.shifts.end(), [](const CWindShift& s) {
    return std::isfinite(s.angle) && std::isfinite(s.centre) && std::isfinite(s.start) && std::isfinite(s.end);
  });
  if (!finite) {
    platform::LogLimited(kLogTag, "wind shifts with a non-finite value from player %u were dropped", from);
    return;
  }
  if (CMeteoView* view = CMeteoView::GetWindView()) view->SetWindShifts(message.shifts);
  simulation::SetDriftSeed(message.seed);
  SendAck(from, RMSG_WEATHER);
}

// Step 9 on a player: only at the end of its handshake, and once.
void CPartie::OnStart(std::uint32_t from, const StartMessage& message) {
  if (m_lastAckSent != RMSG_WEATHER) return;
  m_elapsedRaceTime = static_cast<float>(message.elapsed);
  simulation::SetDriftSeed(message.seed);
  StartNetRace();
  SendAck(from, RMSG_START);
}

// Once: the host also closes the session to newcomers, as it does when a player leaves a race
// under way.
void CPartie::StartNetRace() {
  if (m_raceStarted) return;
  auto* network = dynamic_cast<CDPlayQRNEngine*>(TheNetworkEngine());
  if (network != nullptr && network->GetSessionRole() == SessionRole::kHost) {
    network->SetMaxPlayers(network->GetPlayerCount());
  }
  if (network != nullptr && network->IsLobbied()) network->SendLobbyResult(CDPlayQRNEngine::kLobbyRaceStarted);
  SetRaceStarted(true);
}
