// CISAFDataCache: the boat's penalties: added active or pending, counted and found, and updated
// every frame (turn tracking and time-out).
#include "race/rules/CISAFDataCache.h"
#include "framework/time/GameClock.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"

namespace {

// A pending penalty needs this long since the boat's last one.
constexpr std::uint32_t kPendingGap = 10000;

std::uint32_t Now() { return static_cast<std::uint32_t>(framework::TheGameClock().GameTime); }

}  // namespace

CISAFPenalty* CISAFDataCache::AppendPenalty(int kind, bool active) {
  auto& penalty = m_penalties.emplace_back(std::make_unique<CISAFPenalty>(this, kind, Now()));
  penalty->active = active;
  m_penaltyAdded = true;
  return penalty.get();
}

CISAFPenalty* CISAFDataCache::AddActivePenalty(int kind) {
  if (CountPenalties() >= kMaxPending) return nullptr;
  const std::uint32_t now = Now();
  for (const auto& penalty : m_penalties) {
    if (penalty->given == now) return nullptr;
  }
  CISAFPenalty* penalty = AppendPenalty(kind, true);
  penalty->BeginTurn();
  return penalty;
}

CISAFPenalty* CISAFDataCache::AddPendingPenalty(int kind) {
  if (CountPenalties() >= kMaxPending) return nullptr;
  const std::uint32_t now = Now();
  for (const auto& penalty : m_penalties) {
    // Given kPendingGap ago or less (wrap-safe: the time since it was given).
    if (now - penalty->given <= kPendingGap) return nullptr;
  }
  return AppendPenalty(kind, false);
}

int CISAFDataCache::CountPenalties() const {
  int count = 0;
  for (const auto& penalty : m_penalties) count += penalty->done ? 0 : 1;
  return count;
}

CISAFPenalty* CISAFDataCache::GetPenalty(int n) const {
  for (const auto& penalty : m_penalties) {
    if (!penalty->done && n-- == 0) return penalty.get();
  }
  return nullptr;
}

CISAFPenalty* CISAFDataCache::FindPenalty(int kind) const {
  for (const auto& penalty : m_penalties) {
    if (!penalty->done && penalty->kind == kind) return penalty.get();
  }
  return nullptr;
}

CISAFPenalty* CISAFDataCache::GetActivePenalty() const {
  for (const auto& penalty : m_penalties) {
    if (!penalty->done && penalty->active) return penalty.get();
  }
  for (const auto& penalty : m_penalties) {
    if (!penalty->done && penalty->turning) return penalty.get();
  }
  return nullptr;
}

bool CISAFDataCache::IsPending(const CISAFPenalty* penalty) const {
  for (const auto& held : m_penalties) {
    if (held.get() == penalty) return !held->done;
  }
  return false;
}

void CISAFDataCache::UpdatePenalties() {
  CISAFRuleManager* manager = CISAFRuleManager::Instance();
  const std::uint32_t now = Now();
  // Solving may post messages but never adds or removes a penalty, so the walk stays valid.
  for (const auto& held : m_penalties) {
    CISAFPenalty* penalty = held.get();
    if (penalty->done) continue;
    if (penalty->TrackTurn() && manager != nullptr) manager->SolvePenalty(this, penalty);
    // Enforced on a boat in the race, once: it stays out for good after. A boat already out is
    // neither capsized again nor given another reason.
    if (!penalty->done && !m_out && penalty->HasTimedOut(now)) {
      // Forced, so that a network client's boat capsizes too, as it does for a fourth penalty.
      if (m_boat != nullptr) m_boat->SetCapsized(true, true);
      MarkOut(kPenaltyTimeOut);
    }
  }
}
