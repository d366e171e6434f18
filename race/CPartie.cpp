// CPartie: construction, settings, the race clock, pause, reset and clear.
#include "race/CPartie.h"

#include <cctype>

#include "framework/nod/CNodList.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/CObjBhv.h"
#include "framework/time/GameClock.h"
#include "network/CDPlayEngine.h"
#include "race/RacePublic.h"
#include "race/rules/CISAFRuleManager.h"
#include "sound/CSoundEngine.h"

namespace {

// Players a race mode allows: mode x kPlayersPerMode + kMatchRacePlayers.
constexpr int kPlayersPerMode = 6;
constexpr int kMatchRacePlayers = 2;
constexpr std::int32_t kDefaultLaps = 2;

// Calls step on every behaviour of the active group; the walk survives behaviours leaving it.
template <class Step>
void ForEachActiveBehaviour(Step step) {
  CObjBhv::ActiveBehaviours().ForEach([&step](CNod* node) {
    step(*static_cast<CBhv*>(node));
    return 0;
  });
}

}  // namespace

CPartie::CPartie() : m_chat(NodRef<CChatInGame>::Adopt(new CChatInGame())), m_clock(&framework::TheGameClock()) {
  m_results.SetLaps(kDefaultLaps);
  if (CDPlayEngine* network = TheNetworkEngine()) {
    network->SetMaxPlayers(kMatchRacePlayers);
  }
}

CPartie::~CPartie() = default;

void CPartie::SetCompositePath(const std::string& path) {
  m_compositePath = path;
  const std::size_t separator = path.find_last_of("\\/");
  std::string_view name =
      separator == std::string::npos ? std::string_view(path) : std::string_view(path).substr(separator + 1);
  name = name.substr(0, name.rfind('.'));
  m_siteName.clear();
  for (const char c : name) {
    m_siteName.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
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
    behaviour.SaveState();
    behaviour.Reset();
    if (CObjBhv* host = behaviour.GetHost()) {
      host->ActivateBehaviour(&behaviour);
    }
  });
  if (CISAFRuleManager* rules = CISAFRuleManager::Instance()) rules->Start();
}

int CPartie::SetPause(bool paused) {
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
  m_paused = false;
  m_joined = false;
  m_raceStarted = false;
  m_resendPeriod = kDefaultResendPeriod;
  m_lastBoatStateTime = 0;
  // Their objects went with the race's scene.
  m_indicators.reset();
}

CBateau* CPartie::GetPlayerBoat() {
  race::RacePlayLink* play = race::GetPlayLink();
  // SEAM(race): the player's CBateau
  return play != nullptr ? play->GetPlayerBoat(*this) : nullptr;
}

void CPartie::Tick() {
  // SEAM(race): CPartie::Tick
  if (race::RacePlayLink* play = race::GetPlayLink()) play->Tick(*this);
}

void CPartie::EndFlyBy() {
  // SEAM(race): CPartie fly-by end
  if (race::RacePlayLink* play = race::GetPlayLink()) play->EndFlyBy(*this);
}

race::RaceIndicators* CPartie::GetIndicators() {
  if (!m_indicators) {
    if (race::FrontEndLink* frontEnd = race::GetFrontEndLink()) m_indicators = frontEnd->MakeIndicators(*this);
  }
  return m_indicators.get();
}

void CPartie::SetIndicatorsVisible(bool visible) {
  if (race::RaceIndicators* indicators = GetIndicators()) indicators->SetVisible(visible);
}

bool CPartie::TakePenaltyTurn() {
  CISAFRuleManager* rules = CISAFRuleManager::Instance();
  return rules != nullptr && rules->TakePenaltyTurn(GetPlayerBoat());
}
