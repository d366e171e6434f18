// CChampionnat: the hall of fame: listing it, and adding a championship's standings to it without
// ever overwriting one that cannot be read.
#include "race/championship/CChampionnat.h"
#include "platform/log/Log.h"
#include "race/detail/HallOfFameFile.h"

// Entries go after those already in the list and are not sorted here; they keep the order
// UpdateHallOfFame wrote.
bool CChampionnat::LoadPalmares(std::vector<CClassementGeneralBateau>& list) const {
  const std::optional<std::vector<std::uint8_t>> stored = m_folder.Read(kHallOfFameFile);
  if (!stored) return false;
  std::optional<std::vector<CClassementGeneralBateau>> entries = race::detail::DeserializeHallOfFame(*stored);
  // A file that was read but not understood leaves the list alone and still returns true.
  if (entries) list.insert(list.end(), entries->begin(), entries->end());
  return true;
}

bool CChampionnat::UpdateHallOfFame() {
  std::vector<CClassementGeneralBateau> standings;
  if (!BuildStandings(standings)) return false;
  std::vector<CClassementGeneralBateau> hallOfFame;
  // Asking for existence first separates a hall of fame not yet begun, which starts empty, from
  // one that fails to read, which must not be replaced.
  if (m_folder.Exists(kHallOfFameFile)) {
    const std::optional<std::vector<std::uint8_t>> stored = m_folder.Read(kHallOfFameFile);
    std::optional<std::vector<CClassementGeneralBateau>> entries =
        stored ? race::detail::DeserializeHallOfFame(*stored) : std::nullopt;
    if (!entries) {
      platform::Log("race", "the hall of fame cannot be read and is left as it is");
      return false;
    }
    hallOfFame = std::move(*entries);
  }
  // A sailor listed with 30 points from 3 races who scores 12 in 2 more ends with 42 from 5.
  for (const CClassementGeneralBateau& entry : standings) CClassementGeneralBateau::Merge(hallOfFame, entry);
  CClassementGeneralBateau::SortByPoints(hallOfFame);
  return m_folder.Write(kHallOfFameFile, race::detail::SerializeHallOfFame(hallOfFame));
}
