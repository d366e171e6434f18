// CPartie: the race's result table, built from the referee's finishing ranks, and the ranking of
// the boats still sailing when a race is ended.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "race/CPartie.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"

namespace {

// The language key of a boat out of the race.
constexpr char kCapsizedKey[] = "COULE";

// The text of a language key; empty while the menus' language table is absent.
std::string LanguageText(const char* key) {
  simulation::FrontEndLink* frontEnd = simulation::Find<simulation::FrontEndLink>();
  return frontEnd != nullptr ? frontEnd->ResolveText(key) : std::string();
}

// The time text of a ranked boat: from the begin of the start sequence its cache noted at a
// correct start (the start delay included) to its finish. A boat ranked by its progress when the
// race ended never crossed the finish line: it has no time, rather than a time of 0.
std::string RaceTimeText(const CISAFDataCache& cache) {
  if (!cache.IsFinishComplete()) return std::string();
  return CClassementSite::TimeText(cache.GetFinishTime() - cache.GetSequenceStart());
}

}  // namespace

const CClassementSite& CPartie::BuildResults() {
  m_results.Clear();
  const int boats = CBateau::GetBoatCount();
  CISAFRuleManager* rules = CISAFRuleManager::Instance();
  int withCache = 0;
  for (int j = 0; rules != nullptr && j < boats; ++j) {
    if (rules->FindBoatCache(CBateau::GetBoat(j)) != nullptr) ++withCache;
  }
  for (int place = 1; rules != nullptr; ++place) {
    CBateau* boat = rules->GetBoatAtRank(place);
    if (boat == nullptr) break;
    CClassementBateau* line = m_results.AddLine();
    if (line == nullptr) break;
    line->SetPlace(place);
    line->SetBoat(boat);
    line->SetPoints(CClassementSite::Points(boats, place));
    line->SetName(boat->GetDisplayName());
    line->SetText(RaceTimeText(*rules->FindBoatCache(boat)));
  }
  for (int j = 0; rules != nullptr && j < boats; ++j) {
    CBateau* boat = CBateau::GetBoat(j);
    const CISAFDataCache* cache = rules->FindBoatCache(boat);
    if (cache == nullptr || !boat->IsCapsized() || cache->IsFinishComplete() || m_results.FindBoat(boat) != nullptr) {
      continue;
    }
    CClassementBateau* line = m_results.AddLine();
    if (line == nullptr) break;
    line->SetPlace(CClassementBateau::kNoPlace);
    line->SetPoints(0);
    line->SetName(boat->GetDisplayName());
    line->SetText(LanguageText(kCapsizedKey));
  }
  // Boats without a rules cache (a ghost) never get a line and cannot hold the results back.
  if (m_results.GetCount() >= std::min(withCache, CClassementSite::kMaxLines)) m_resultsFinal = true;
  return m_results;
}

const CClassementSite& CPartie::GetFinalResults() {
  CISAFRuleManager* rules = CISAFRuleManager::Instance();
  if (m_resultsFinal || rules == nullptr) return BuildResults();
  // Each boat still sailing with its progress; capsized and finished boats are not ranked here.
  std::vector<std::optional<float>> progress;
  for (int j = 0; j < CBateau::GetBoatCount(); ++j) {
    CBateau* boat = CBateau::GetBoat(j);
    CISAFDataCache* cache = rules->FindBoatCache(boat);
    const bool sailing = cache != nullptr && !cache->IsFinishComplete() && !boat->IsCapsized();
    progress.push_back(sailing ? std::optional<float>(cache->GetRaceProgress()) : std::nullopt);
  }
  for (;;) {
    std::optional<std::size_t> best;
    for (std::size_t j = 0; j < progress.size(); ++j) {
      if (progress[j] && (!best || *progress[j] > *progress[*best])) best = j;
    }
    if (!best) break;
    rules->FindBoatCache(CBateau::GetBoat(static_cast<int>(*best)))->RecordFinish();
    progress[*best].reset();
  }
  return BuildResults();
}
