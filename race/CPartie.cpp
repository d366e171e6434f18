// CPartie: construction, settings, the race clock, race start, the per-frame step, the fly-by's end,
// pause, reset and clear.
#include "race/CPartie.h"

#include <cctype>

#include "framework/nod/CNodList.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/CObjBhv.h"
#include "framework/time/GameClock.h"
#include "network/CDPlayEngine.h"
#include "race/network/SessionMessage.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CParcours.h"
#include "sound/CSoundEngine.h"

namespace {

// Players a race mode allows: mode x kPlayersPerMode + kMatchRacePlayers.
constexpr int kPlayersPerMode = 6;
// A match race (mode 0) gives 0 x 6 + 2 = 2 players, a fleet race (mode 1) gives 1 x 6 + 2 = 8.
constexpr int kMatchRacePlayers = 2;
constexpr std::int32_t kDefaultLaps = 2;

// Calls step on every behaviour of the active group; the walk survives behaviours leaving it.
template <class Step>
void ForEachActiveBehaviour(Step step) {
  CObjBhv::ActiveBehaviours().ForEach([&step](CNod* node) {
    // The cast is unchecked, so it relies on the active group's list holding nothing but
    // behaviours.
    step(*static_cast<CBhv*>(node));
    return 0;
  });
}

}  // namespace

CPartie::CPartie() : m_chat(NodRef<CChatInGame>::Adopt(new CChatInGame())), m_clock(&framework::TheGameClock()) {
  m_results.SetLaps(kDefaultLaps);
  // The timer is seeded with the clock's race start time, not 0, so the first resend in Tick can
  // fall due before a full period has passed.
  m_resendTimer = m_clock->RaceStartTime;
  if (CDPlayEngine* network = TheNetworkEngine()) {
    network->SetMaxPlayers(kMatchRacePlayers);
  }
  if (simulation::Find<simulation::RaceLink>() == nullptr) simulation::Install<simulation::RaceLink>(this);
}

CPartie::~CPartie() {
  // The comparison keeps a later session, which never installed itself, from unlinking the first
  // one when it is destroyed.
  if (simulation::Find<simulation::RaceLink>() == this) simulation::Install<simulation::RaceLink>(nullptr);
}

void CPartie::SetCompositePath(const std::string& path) {
  m_compositePath = path;
  const std::size_t separator = path.find_last_of("\\/");
  std::string_view name =
      separator == std::string::npos ? std::string_view(path) : std::string_view(path).substr(separator + 1);
  // "BaseAuckland2\Composite\Auckland2.qrn" has become "Auckland2.qrn" and is now cut to
  // "Auckland2", giving the site name "AUCKLAND2". Without a dot rfind answers npos and the whole
  // name stays.
  name = name.substr(0, name.rfind('.'));
  m_siteName.clear();
  for (const char c : name) {
    // toupper is undefined for negative values, which a plain char can hold for accented letters,
    // hence the detour through unsigned char.
    m_siteName.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
}

void CPartie::SetPlayerName(std::string_view name) {
  m_playerName = name.substr(0, kMaxPlayerName);
  // Only the boat already set is renamed; SetPlayerBoat merely stores its pointer and passes no
  // name on.
  if (m_playerBoat != nullptr) m_playerBoat->SetDisplayName(m_playerName.c_str());
}

void CPartie::SetRaceMode(RaceMode mode) {
  m_raceMode = static_cast<std::uint16_t>(mode);
  if (CDPlayEngine* network = TheNetworkEngine()) {
    network->SetMaxPlayers(mode * kPlayersPerMode + kMatchRacePlayers);
  }
  if (CISAFRuleManager* rules = CISAFRuleManager::Instance()) rules->SetMatchRace(mode == kMatchRace);
}

void CPartie::StartClock() {
  m_paused = false;
  m_clock->StartRaceClock();
  ForEachActiveBehaviour([](CBhv& behaviour) {
    // Saved before the reset, so that a later RestoreState brings back what the behaviour held
    // before it. A behaviour without a host is saved and reset too, but not activated.
    behaviour.SaveState();
    behaviour.Reset();
    if (CObjBhv* host = behaviour.GetHost()) {
      host->ActivateBehaviour(&behaviour);
    }
  });
  if (CISAFRuleManager* rules = CISAFRuleManager::Instance()) rules->Start();
}

int CPartie::SetRaceStarted(bool started) {
  // From here on Tick counts race time, so the time during which the countdown message shows is
  // part of it.
  m_raceStarted = started;
  if (started) {
    // Two separate walks: every state is saved before the first Reset runs, so a reset that
    // touches another behaviour cannot spoil that one's saved state.
    ForEachActiveBehaviour([](CBhv& behaviour) { behaviour.SaveState(); });
    ForEachActiveBehaviour([](CBhv& behaviour) {
      behaviour.Reset();
      behaviour.RestoreState();
    });
    if (CSoundEngine* sound = CSoundEngine::Instance()) sound->StopAll();
    CParcours* course = CParcours::GetCurrent();
    if (course != nullptr) course->SetLaps(GetLaps());
    // A missing course does not suppress the countdown; only a time trial or the course's own flag
    // does. Without a front end the race starts all the same, just with no message.
    const bool countdown = m_gameType != kTimeTrial && (course == nullptr || !course->HasNoCountdown());
    simulation::FrontEndLink* frontEnd = simulation::Find<simulation::FrontEndLink>();
    if (countdown && frontEnd != nullptr) {
      simulation::RaceMessage message;
      message.priority = kCountdownPriority;
      message.text = "COUNTDOWN";
      message.duration = kCountdownDuration;
      frontEnd->PostContextMessage(message);
    }
  }
  const CDPlayEngine* network = TheNetworkEngine();
  return static_cast<int>(network != nullptr ? network->GetSessionRole() : SessionRole::kNone);
}

void CPartie::Tick() {
  const std::int32_t dt = m_clock->FrameTime;
  const CDPlayEngine* network = TheNetworkEngine();
  const SessionRole role = network != nullptr ? network->GetSessionRole() : SessionRole::kNone;
  m_resendTimer += dt;
  // Unsigned on purpose: fewer boats than the race's wraps round to a large difference.
  const auto extra = static_cast<std::uint32_t>(CBateau::GetBoatCount() - m_boatCount);
  // With three computer-steered boats and the host's own, 4 - 3 = 1 and nothing is sent. A fifth
  // boat gives 2 and sends; with only two boats -1 wraps to 4294967295 and sends as well.
  if (m_resendTimer > GetResendPeriod() && role == SessionRole::kHost && extra > 1u) {
    // Restarting from 0 drops any overshoot, so a long frame causes one resend and no burst. While
    // the condition fails the timer keeps growing, so the states go out at once when another
    // player's boat appears.
    m_resendTimer = 0;
    SendNetMessage(CDPlayEngine::kToAll, race::net::RMSG_BOAT_STATES, 0);
  }
  CISAFRuleManager* rules = CISAFRuleManager::Instance();
  if (m_raceStarted) {
    m_elapsedRaceTime += static_cast<float>(dt);
    // The exact float comparison works because -1 is only ever assigned, never computed. The frame
    // that sees the finish sets 0, and counting begins with the next one.
    if (m_postFinishTime != -1.0f) {
      m_postFinishTime += static_cast<float>(dt);
    } else if (CParcours::GetCurrent() != nullptr && rules != nullptr) {
      const CISAFDataCache* player = rules->FindBoatCache(m_playerBoat);
      if (player != nullptr && player->IsFinishComplete()) m_postFinishTime = 0.0f;
    }
  }
  // A client leaves exclusions to the host. The loop below does not depend on the race having
  // started.
  if (rules == nullptr || role == SessionRole::kClient) return;
  for (int j = 0; j < CBateau::GetBoatCount(); ++j) {
    CBateau* boat = CBateau::GetBoat(j);
    CISAFDataCache* cache = rules->FindBoatCache(boat);
    // Skipping capsized boats also means that a boat excluded here is not marked out again on the
    // next frame.
    if (cache == nullptr || boat->IsCapsized() || cache->GetPenalisedCollisions() < kExclusionThreshold) continue;
    boat->SetCapsized(true, true);
    cache->MarkOut(CISAFDataCache::kCollisions);
  }
}

void CPartie::EndFlyBy() {
  // This guard makes a second call do nothing, so the race is not started twice.
  if (!m_flyby) return;
  m_flybyObject.Reset();
  m_flyby = false;
  for (int j = 0; j < CBateau::GetBoatCount(); ++j) CBateau::GetBoat(j)->SetSheetsEased(false);
  SetRaceStarted(true);
  m_afterFlyby = true;
}

std::optional<simulation::RaceLink::SessionState> CPartie::GetSessionState() {
  return SessionState{m_gameType, m_elapsedRaceTime, m_flyby, m_raceStarted, m_latency};
}

int CPartie::SetPause(bool paused) {
  // Just the flag and the sounds change here; the clock is not stopped.
  m_paused = paused;
  if (CSoundEngine* sound = CSoundEngine::Instance()) {
    sound->PauseAll(paused);
  }
  return 1;
}

int CPartie::ResetRace() {
  if (CISAFRuleManager* rules = CISAFRuleManager::Instance()) rules->Stop();
  m_paused = false;
  ForEachActiveBehaviour([](CBhv& behaviour) {
    CObjBhv* host = behaviour.GetHost();
    // Unlike in StartClock, a behaviour without a host is left wholly untouched, not even reset.
    if (host == nullptr) {
      return;
    }
    behaviour.Reset();
    behaviour.RestoreState();
    host->DeactivateBehaviour(&behaviour);
    behaviour.SetActiveFlags(true, false);
  });
  if (CSoundEngine* sound = CSoundEngine::Instance()) {
    sound->StopAll();
  }
  return 1;
}

void CPartie::Clear() {
  ResetRace();
  m_playerBoat = nullptr;
  m_elapsedRaceTime = 0.0f;
  // Must be -1, not 0: Tick takes any other value as a finish already seen and would count on from
  // it.
  m_postFinishTime = -1.0f;
  m_paused = false;
  m_joined = false;
  m_raceStarted = false;
  m_afterFlyby = false;
  m_resendPeriod = kDefaultResendPeriod;
  m_lastBoatStateTime = 0;
  m_handshakeSteps.clear();
  // Their objects went with the race's scene.
  m_indicators.reset();
}

race::RaceIndicators* CPartie::GetIndicators() {
  // A failed attempt is not remembered, so each call tries again until a front end supplies the
  // indicators.
  if (!m_indicators) {
    if (race::FrontEndLink* frontEnd = race::GetFrontEndLink()) m_indicators = frontEnd->MakeIndicators(*this);
  }
  return m_indicators.get();
}

void CPartie::SetIndicatorsVisible(bool visible) {
  // Hiding goes through GetIndicators too, so it can create them when there are none yet.
  if (race::RaceIndicators* indicators = GetIndicators()) indicators->SetVisible(visible);
}

bool CPartie::TakePenaltyTurn() {
  CISAFRuleManager* rules = CISAFRuleManager::Instance();
  return rules != nullptr && rules->TakePenaltyTurn(GetPlayerBoat());
}
