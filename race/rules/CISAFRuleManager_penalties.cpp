// CISAFRuleManager: penalties given, solved and aborted, the player's penalty-turn command, the
// penalties another machine reports, and the race messages of the local player's penalties.
#include <string>

#include "network/CDPlayEngine.h"
#include "race/rules/CISAFPenalty.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CParcours.h"

namespace {

// The boat's network messages of the penalties: a penalty given (its kind), a turn begun or
// stopped (its kind, with kAborted for a stop).
constexpr int kPenaltyMessage = 11;
constexpr int kPenaltyStateMessage = 12;
constexpr int kAborted = 0x8000;
// The penalty messages' priorities: the first line, and the second one under it.
constexpr int kFirstLine = 144;
constexpr int kSecondLine = 145;
constexpr std::uint32_t kMessageDuration = 2000;
constexpr std::uint32_t kMessageHold = 1000;

// A plain range test, so it holds only while the kinds are numbered without gaps from kStartLine
// up to kTwoTurns.
bool IsPenaltyKind(int kind) { return kind >= CISAFPenalty::kStartLine && kind <= CISAFPenalty::kTwoTurns; }

// The boat's own network send, in a network session.
void SendPenaltyMessage(const CISAFDataCache& cache, int type, int value) {
  // Outside a network session, or for a cache without a boat, this quietly does nothing. Callers
  // can therefore change the penalty first and send unconditionally, on the same path online and
  // offline.
  if (cache.GetBoat() != nullptr && CISAFRuleManager::IsNetworked()) {
    cache.GetBoat()->SendNetMessage(CDPlayEngine::kToAll, type, value);
  }
}

}  // namespace

void CISAFRuleManager::PostPenaltyMessage(int priority, const std::string& text) {
  // Without an overlay the text is dropped, and the penalty's state does not depend on it. Whether
  // the boat is the local player's is for the caller to test.
  simulation::FrontEndLink* overlay = simulation::Find<simulation::FrontEndLink>();
  if (overlay == nullptr) return;
  simulation::RaceMessage message;
  message.priority = priority;
  message.text = text;
  message.colour = simulation::MessageColour::kBlue;
  message.size = simulation::MessageSize::kNormal;
  message.categoryMask = -1;
  message.duration = kMessageDuration;
  message.hold = kMessageHold;
  message.resolve = true;
  message.optional = false;
  overlay->PostContextMessage(message);
}

bool CISAFRuleManager::AddPenalty(CISAFDataCache* cache, int kind, bool immediate) {
  // An immediate penalty passes even when relaxed; only the pending ones are held back.
  if (cache == nullptr || (!immediate && m_relaxed)) return false;
  if (IsNetworked() && !IsPlayerBoat(cache) && !cache->IsAiSteered()) return false;
  if (kind == CISAFPenalty::kStartLine) {
    const CParcours* course = CParcours::GetCurrent();
    if (course == nullptr || (!course->IsStarted() && !course->IsInFinalMinute())) return false;
  }
  // Counted before anything is added: a boat already at the limit gets no further penalty and no
  // penalty message is sent. It is capsized and marked out instead, and the caller sees false, as
  // for a refusal.
  if (cache->CountPenalties() >= CISAFDataCache::kMaxPending) {
    if (CBateau* boat = cache->GetBoat()) boat->SetCapsized(true, true);
    cache->MarkOut(CISAFDataCache::kFourthPenalty);
    return false;
  }
  CISAFPenalty* penalty = immediate ? cache->AddActivePenalty(kind) : cache->AddPendingPenalty(kind);
  if (penalty == nullptr) return false;
  // The kind alone goes over the network, so this limit is not sent; AddRemotePendingPenalty
  // applies the same rule on the receiving side. In a match race the limit the penalty came with
  // stays.
  if (penalty->IsTurnPenalty() && !IsMatchRace()) penalty->timeLimit = CISAFPenalty::kFleetRaceLimit;
  SendPenaltyMessage(*cache, kPenaltyMessage, kind);
  return true;
}

bool CISAFRuleManager::SolvePenalty(CISAFDataCache* cache, CISAFPenalty* penalty) {
  if (cache == nullptr || !cache->IsPending(penalty)) return false;
  // Must come before CountPenalties is read below, so that the number in the message is taken
  // after this penalty is settled. With two pending, solving one posts "PENO_SOLVE2|1"; solving
  // the last posts the first line alone.
  penalty->done = true;
  penalty->turning = false;
  if (IsPlayerBoat(cache) && penalty->kind == CISAFPenalty::kOneTurn) {
    PostPenaltyMessage(kFirstLine, "PENO_SOLVE1");
    if (const int left = cache->CountPenalties(); left > 0) {
      PostPenaltyMessage(kSecondLine, "PENO_SOLVE2|" + std::to_string(left));
    }
  }
  return true;
}

bool CISAFRuleManager::AbortPenalty(CISAFDataCache* cache, CISAFPenalty* penalty) {
  if (cache == nullptr || !cache->IsPending(penalty) || penalty->active) return false;
  const bool player = IsPlayerBoat(cache);
  // Starts as the bare kind, which announces a turn begun; the stop branch adds the abort bit.
  int state = penalty->kind;
  // The same command works as a toggle, and the penalty's own turning flag decides which way it
  // goes.
  if (penalty->turning) {
    penalty->StopTurn();
    state |= kAborted;
    if (player) {
      PostPenaltyMessage(kFirstLine, "PENO_ABORT1");
      if (!IsMatchRace()) PostPenaltyMessage(kSecondLine, "PENO_ABORT2");
    }
  } else {
    penalty->BeginTurn();
    if (player) {
      PostPenaltyMessage(kFirstLine, "PENO_IN_PROGRESS1");
      PostPenaltyMessage(kSecondLine, "PENO_IN_PROGRESS2");
    }
  }
  // Sent after the local change. The receiving side's SetRemotePenaltyTurn changes the penalty
  // without sending, so nothing echoes back.
  SendPenaltyMessage(*cache, kPenaltyStateMessage, state);
  return true;
}

bool CISAFRuleManager::TakePenaltyTurn(CBateau* playerBoat) {
  const CParcours* course = CParcours::GetCurrent();
  // In a fleet race the command goes through before the start too, even with no course.
  if (IsMatchRace() && (course == nullptr || !course->IsStarted())) return false;
  CISAFDataCache* cache = FindBoatCache(playerBoat);
  if (cache == nullptr) return true;
  // An active penalty hides the pending ones: it is picked first and AbortPenalty refuses it, so
  // the command then changes nothing and still returns true.
  CISAFPenalty* penalty = cache->GetActivePenalty();
  if (penalty == nullptr) penalty = cache->GetPenalty(0);
  if (penalty != nullptr) AbortPenalty(cache, penalty);
  return true;
}

bool CISAFRuleManager::AddRemoteActivePenalty(CObjQRN* boat) {
  CISAFDataCache* cache = FindBoatCache(boat);
  // None of AddPenalty's tests on ownership, relaxed level or start sequence are repeated here:
  // the machine that owns the boat has already judged.
  return cache != nullptr && cache->AddActivePenalty(CISAFPenalty::kStartLine) != nullptr;
}

bool CISAFRuleManager::AddRemotePendingPenalty(CObjQRN* boat, int kind) {
  CISAFDataCache* cache = FindBoatCache(boat);
  // kStartLine is turned away because it arrives through AddRemoteActivePenalty. Only turn kinds
  // get past, so the limit below needs no IsTurnPenalty test.
  if (cache == nullptr || (kind != CISAFPenalty::kOneTurn && kind != CISAFPenalty::kTwoTurns)) return false;
  CISAFPenalty* penalty = cache->AddPendingPenalty(kind);
  if (penalty == nullptr) return false;
  if (!IsMatchRace()) penalty->timeLimit = CISAFPenalty::kFleetRaceLimit;
  return true;
}

bool CISAFRuleManager::SetRemotePenaltyTurn(CObjQRN* boat, int kind, bool aborted) {
  CISAFDataCache* cache = FindBoatCache(boat);
  // The message names a kind, not one particular penalty, so the lookup is by kind. The range test
  // comes first because the value was received from another machine.
  CISAFPenalty* penalty = cache != nullptr && IsPenaltyKind(kind) ? cache->FindPenalty(kind) : nullptr;
  if (penalty == nullptr) return false;
  if (aborted) {
    penalty->StopTurn();
  } else {
    penalty->BeginTurn();
  }
  return true;
}
