// CChampionnat: settings, race list, the set-up and recording of each round, and the standings.
#include "race/championship/CChampionnat.h"

#include <algorithm>

#include "network/CDPlayEngine.h"
#include "race/CPartie.h"

namespace {

// The game is networked when a session is open on this machine.
bool IsNetworked() {
  // A missing network engine and an engine without a role both count as off line, which lets
  // RecordRace add the championship to the hall of fame.
  const CDPlayEngine* network = TheNetworkEngine();
  return network != nullptr && network->GetSessionRole() != SessionRole::kNone;
}

}  // namespace

CChampionnat::CChampionnat(std::filesystem::path saveFolder) : m_folder(std::move(saveFolder)) {}

CChampionnat::~CChampionnat() = default;

void CChampionnat::Reset() { m_data = Data(); }

// Copies only the settings. The next round and the result tables stay as they are, so a caller
// wanting an empty record assigns a new one first, as SetFinished does. The index is not checked.
void CChampionnat::InitRecord(std::size_t i) {
  CClassementGP& record = m_data.records[i];
  record.SetRounds(m_data.rounds);
  record.SetLaps(m_data.laps);
  record.SetBoatCount(m_data.boatCount);
  record.SetBoatFlags(m_data.flags);
}

// The cast is sound because this overload runs only on a championship that is not const.
CClassementGP* CChampionnat::CurrentRecord() { return const_cast<CClassementGP*>(GetRecord(m_data.currentRace)); }

const CClassementGP* CChampionnat::CurrentRecord() const { return GetRecord(m_data.currentRace); }

const CClassementGP* CChampionnat::GetRecord(int race) const {
  // Races count from 1 and records from 0, so race 1 is records[0]. Checking against the path
  // count is enough, as there is at least one record per race.
  return race >= 1 && race <= GetRaceCount() ? &m_data.records[static_cast<std::size_t>(race - 1)] : nullptr;
}

void CChampionnat::SetRaceList(const std::vector<std::string>& paths) {
  const std::size_t count = paths.size();
  // A shorter list leaves the old records in place, so there can be more records than paths. Going
  // from 5 races to 3 and then to 4, the first resize cuts the records back to 3 and the second
  // adds a blank fourth; without the cut, race 4 would take up the old results. This must run
  // before the paths are replaced, since it needs their former count.
  if (count > m_data.paths.size()) {
    m_data.records.resize(m_data.paths.size());
    m_data.records.resize(count);
    for (std::size_t i = m_data.paths.size(); i < count; ++i) InitRecord(i);
  }
  m_data.paths = paths;
  // The inner maximum keeps the upper bound at 1 for an empty list, as std::clamp needs a range
  // that is not reversed.
  m_data.currentRace = std::clamp(m_data.currentRace, 1, std::max(GetRaceCount(), 1));
  m_data.grandPrix.emplace();
}

bool CChampionnat::SetInCurrentRecord(void (CClassementGP::*set)(std::int32_t), std::int32_t value) {
  CClassementGP* record = m_data.grandPrix ? CurrentRecord() : nullptr;
  if (record != nullptr) (record->*set)(value);
  return record != nullptr;
}

bool CChampionnat::SetRounds(std::int32_t rounds) {
  // The clamped value is the one passed on, so the setting and the record agree: 0 rounds becomes
  // 1 in both.
  m_data.rounds = std::clamp(rounds, 1, kMaxRounds);
  return SetInCurrentRecord(&CClassementGP::SetRounds, m_data.rounds);
}

bool CChampionnat::SetLaps(std::int32_t laps) {
  m_data.laps = laps;
  return SetInCurrentRecord(&CClassementGP::SetLaps, laps);
}

bool CChampionnat::SetBoatCount(std::int32_t count) {
  m_data.boatCount = count;
  return SetInCurrentRecord(&CClassementGP::SetBoatCount, count);
}

bool CChampionnat::SetBoatFlags(std::int32_t flags) {
  m_data.flags = flags;
  return SetInCurrentRecord(&CClassementGP::SetBoatFlags, flags);
}

void CChampionnat::SetCountry(std::int32_t flagId, std::int32_t country) {
  m_data.flagId = flagId;
  m_data.country = country;
}

void CChampionnat::SetFinished(bool finished) {
  m_data.finished = finished;
  if (finished) return;
  // A new championship over the same races: a record kept from the last one would start its race
  // at the round after its last and bring its results into the standings.
  m_data.currentRace = 1;
  // Covers records left beyond the present list too. The fresh record must come before InitRecord,
  // which would not clear the tables.
  for (std::size_t i = 0; i < m_data.records.size(); ++i) {
    m_data.records[i] = CClassementGP();
    InitRecord(i);
  }
}

std::string CChampionnat::GetRaceName() const {
  const std::int32_t race = m_data.currentRace;
  return race >= 1 && race <= GetRaceCount() ? m_data.paths[static_cast<std::size_t>(race - 1)] : std::string();
}

std::int32_t CChampionnat::GetRound() const {
  const CClassementGP* record = CurrentRecord();
  return record != nullptr ? record->GetNextRound() : 0;
}

bool CChampionnat::SetupRace(CPartie& session) {
  CClassementGP* record = CurrentRecord();
  if (m_data.finished || !m_data.grandPrix || record == nullptr) return false;
  // Init takes the settings from the record, which holds no path, so the path is set separately.
  // Apply comes after both because it hands them to the session.
  m_data.grandPrix->Init(*record);
  m_data.grandPrix->SetPath(GetRaceName());
  m_data.grandPrix->Apply(session);
  session.SetPlayerName(m_data.playerName);
  session.SetGameType(m_data.gameType);
  session.SetColour(static_cast<std::uint32_t>(m_data.colour));
  session.SetCountry(m_data.flagId, m_data.country);
  // Opens the round for RecordRace, which does nothing while this flag is set.
  m_data.recorded = false;
  return true;
}

void CChampionnat::RecordRace(const CPartie& session) {
  CClassementGP* record = CurrentRecord();
  if (m_data.recorded || !m_data.grandPrix || record == nullptr) return;
  // Set before the work, so a second call for the same round neither advances the grand prix nor
  // saves again.
  m_data.recorded = true;
  CGrandPrix& grandPrix = *m_data.grandPrix;
  // The round must advance first, because AddRace files the results under the current round less
  // one: after round 1 the grand prix stands at 2 and the results go into table 1.
  grandPrix.NextRound();
  record->AddRace(session.GetResults(), grandPrix);
  if (grandPrix.IsFinished()) {
    ++m_data.currentRace;
    if (m_data.currentRace > GetRaceCount()) {
      // With 3 races the counter reaches 4 and is put back to 3. It has to stay a valid race,
      // since Serialize writes that many records and ReadFields refuses a larger number.
      m_data.currentRace = GetRaceCount();
      m_data.finished = true;
      if (!IsNetworked() && session.GetGameType() == kHallOfFameGameType) UpdateHallOfFame();
    } else {
      // The setters write only into the current race's record, so the next race picks up here
      // whatever settings changed since its record was made.
      InitRecord(static_cast<std::size_t>(m_data.currentRace - 1));
    }
  }
  AutoSave();
}

bool CChampionnat::BuildStandings(std::vector<CClassementGeneralBateau>& list) const {
  if (GetRaceCount() == 0) return false;
  // A current race not yet sailed adds nothing, as its record covers only the empty table 0.
  const int last = std::min<int>(m_data.currentRace, GetRaceCount());
  for (int race = 1; race <= last; ++race) {
    std::vector<CClassementGeneralBateau> standings;
    m_data.records[static_cast<std::size_t>(race - 1)].CollectStandings(standings);
    for (const CClassementGeneralBateau& entry : standings) CClassementGeneralBateau::Merge(list, entry);
  }
  // The list is not cleared first, so entries the caller already had are merged with and sorted
  // among the new ones.
  CClassementGeneralBateau::SortByPoints(list);
  return true;
}
