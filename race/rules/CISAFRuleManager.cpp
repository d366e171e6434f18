// CISAFRuleManager: the manager of the run, its rules and caches, the frame step and the sailing
// world's link. The penalties are in CISAFRuleManager_penalties.cpp.
#include "race/rules/CISAFRuleManager.h"

#include <cmath>
#include <limits>

#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjQRN.h"
#include "network/CDPlayEngine.h"
#include "race/rules/CISAFOverlap.h"
#include "race/rules/CISAFParcours.h"
#include "race/rules/CISAFPenalties.h"
#include "race/rules/CISAFRule10.h"
#include "race/rules/CISAFRule18.h"
#include "race/rules/CISAFRuleMark.h"
#include "race/rules/CISAFSpies.h"
#include "race/rules/CISAFTack.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CParcours.h"

// Runs the referee: it owns the rules and one cache per boat, and answers questions about them for
// the rest of the program. After CreateRules and Start, UpdateRules does a frame's work: it
// fetches the wind, checks that a race is on, prepares the caches, then activates and evaluates
// the rules. The rules reach the manager through the single global instance and pass results to
// one another through the caches, so their order matters.
DEFINE_CLASS_RECORD(CISAFRuleManager, CMsg)

using framework::CVect3;

namespace {

constexpr float kHalfPi = 3.1415927f / 2.0f;
constexpr int kRuleCount = 8;

CISAFRuleManager* g_instance = nullptr;

}  // namespace

CISAFRuleManager::CISAFRuleManager() { g_instance = this; }

CISAFRuleManager::~CISAFRuleManager() {
  // A newer manager may have replaced this one as the instance, and its registration must survive.
  if (g_instance == this) g_instance = nullptr;
  m_rules.clear();
  m_caches.clear();
}

CISAFRuleManager* CISAFRuleManager::Instance() { return g_instance; }

bool CISAFRuleManager::CreateRules() {
  m_rules.clear();
  // This order is also the order of evaluation. CISAFRule18 adds only where CISAFRule10 gave no
  // right of way, and CISAFPenalties reads the result of both, so moving one ahead of its source
  // would make it work on incomplete sets.
  for (CISAFRule* rule : std::initializer_list<CISAFRule*>{new CISAFTack(), new CISAFOverlap(), new CISAFRuleMark(),
                                                           new CISAFParcours(), new CISAFRule10(), new CISAFRule18(),
                                                           new CISAFPenalties(), new CISAFSpies()}) {
    rule->Reset();
    m_rules.push_back(NodRef<CISAFRule>::Adopt(rule));
  }
  return static_cast<int>(m_rules.size()) == kRuleCount;
}

void CISAFRuleManager::Start() {
  m_started = true;
  for (const auto& rule : m_rules) rule->Reset();
}

void CISAFRuleManager::Stop() {
  for (const auto& rule : m_rules) rule->Reset();
  m_started = false;
  // The next race's boats are placed before its first frame: from the same length as this race's.
  m_referenceLength = kInitialReferenceLength;
  m_rulesRadius = kRulesRadiusLengths * kInitialReferenceLength;
}

CISAFRule* CISAFRuleManager::GetRule(int index) const {
  return index >= 0 && index < GetRuleCount() ? m_rules[static_cast<std::size_t>(index)].Get() : nullptr;
}

bool CISAFRuleManager::QueryWind() {
  // Whoever answers writes the direction into x and the speed into z; NaN marks no answer.
  CVect3 answer(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
  // The message carries the address of a local variable, so the answer has to be written before
  // SendMsg returns. Without a finite answer, the former wind values stay as they are.
  SendMsg(nullptr, EMSG_BASE_WIND, 0, reinterpret_cast<std::intptr_t>(&answer));
  if (!std::isfinite(answer.x) || !std::isfinite(answer.z)) return false;
  m_windDirection = answer.x;
  m_windSpeed = answer.z;
  // Turns the direction into a horizontal unit vector: direction 0 gives (0, 0, 1), and a quarter
  // turn, pi/2, gives (-1, 0, 0).
  const float a = -(m_windDirection + kHalfPi);
  m_windVector = CVect3(std::cos(a), 0.0f, -std::sin(a));
  return true;
}

CBateau* CISAFRuleManager::GetPlayerBoat() {
  simulation::RaceLink* race = simulation::Find<simulation::RaceLink>();
  return race != nullptr ? race->GetPlayerBoat() : nullptr;
}

bool CISAFRuleManager::IsPlayerBoat(const CISAFDataCache* cache) {
  // The null test matters: without it, a cache with no boat would match when there is no player
  // boat either.
  return cache != nullptr && cache->GetBoat() != nullptr && cache->GetBoat() == GetPlayerBoat();
}

bool CISAFRuleManager::IsNetworked() {
  const CDPlayEngine* network = TheNetworkEngine();
  return network != nullptr && network->GetSessionRole() != SessionRole::kNone;
}

bool CISAFRuleManager::UpdateRules() {
  if (!m_started || !QueryWind()) return false;
  // The length is renewed even on frames that stop at the session test below, whereas the rules
  // radius changes only once the race is on.
  m_referenceLength = 0.0f;
  if (CBateau* player = GetPlayerBoat()) m_referenceLength = player->GetDimensions().x;
  simulation::RaceLink* race = simulation::Find<simulation::RaceLink>();
  const auto session = race != nullptr ? race->GetSessionState() : std::nullopt;
  CParcours* course = CParcours::GetCurrent();
  if (!session || !session->raceStarted || course == nullptr) return false;
  course->CheckStart();
  // With no player boat to measure, the first cache's boat sets the scale for the radius and the
  // distances taken from it.
  if (m_referenceLength == 0.0f && !m_caches.empty()) m_referenceLength = m_caches.front()->GetBoatLength();
  m_rulesRadius = kRulesRadiusLengths * m_referenceLength;
  for (const auto& cache : m_caches) cache->BeginFrame();
  // All rules are activated before the first is evaluated, so changes made in an Activate, such as
  // boats taken out of the race, are seen by every Evaluate of the frame.
  for (const auto& rule : m_rules) rule->Activate();
  for (const auto& rule : m_rules) {
    if (rule->IsActive()) rule->Evaluate();
  }
  return true;
}

void CISAFRuleManager::AddBoatCache(CObjQRN* boat) {
  // A second call for the same boat does nothing, which keeps one cache per boat and lets
  // FindBoatCache stop at the first match.
  if (boat == nullptr || FindBoatCache(boat) != nullptr) return;
  NodRef<CISAFDataCache> cache = NodRef<CISAFDataCache>::Adopt(new CISAFDataCache());
  cache->Init(boat);
  m_caches.push_back(std::move(cache));
}

void CISAFRuleManager::RemoveBoatCache(CObjQRN* boat) {
  CISAFDataCache* leaving = FindBoatCache(boat);
  if (leaving == nullptr) return;
  for (const auto& cache : m_caches) {
    // The other caches refer to this one by plain pointer, so they must drop it before the erase
    // below gives up the manager's reference.
    if (cache.Get() != leaving) cache->RemoveBoat(leaving);
  }
  std::erase_if(m_caches, [leaving](const NodRef<CISAFDataCache>& cache) { return cache.Get() == leaving; });
}

CISAFDataCache* CISAFRuleManager::FindBoatCache(CObjQRN* boat) {
  if (boat == nullptr) return nullptr;
  for (const auto& cache : m_caches) {
    if (cache->GetHost() == boat) return cache.Get();
  }
  return nullptr;
}

void CISAFRuleManager::SetBoatFrame(CObjQRN* boat, const CVect3& position, const CVect3& angles, const CVect3& forward,
                                    const CVect3& up) {
  if (CISAFDataCache* cache = FindBoatCache(boat)) cache->SetFrame(position, angles, forward, up);
}

CISAFDataCache* CISAFRuleManager::GetCache(int index) const {
  return index >= 0 && index < GetCacheCount() ? m_caches[static_cast<std::size_t>(index)].Get() : nullptr;
}

CBateau* CISAFRuleManager::GetBoatAtRank(int rank) const {
  // Ranks count from 1; zero or less returns null without being compared with any cache.
  if (rank <= 0) return nullptr;
  for (const auto& cache : m_caches) {
    if (cache->GetFinishingRank() == rank) return cache->GetBoat();
  }
  return nullptr;
}

// The class is checked before the cast, so a node of another kind gives null. The functions below
// rely on this: they take any node and do nothing, or answer false, when it is not a cache.
CISAFDataCache* CISAFRuleManager::AsCache(CNod* state) {
  return state != nullptr && state->IsKindOf(CISAFDataCache::ClassRecord()->classId) != 0
             ? static_cast<CISAFDataCache*>(state)
             : nullptr;
}

void CISAFRuleManager::ResetBoatCache(CNod* state) {
  if (CISAFDataCache* cache = AsCache(state)) cache->Reset();
}

bool CISAFRuleManager::MustKeepClear(CNod* state, CNod* other) {
  CISAFDataCache* cache = AsCache(state);
  CISAFDataCache* keepsClear = AsCache(other);
  // The relation is one-way: true means that other must keep clear of state, and swapping the
  // arguments asks a different question.
  return cache != nullptr && keepsClear != nullptr && cache->RightOfWay().Contains(keepsClear);
}

void CISAFRuleManager::SetExitReason(CNod* state, int reason) {
  if (CISAFDataCache* cache = AsCache(state)) cache->SetOutReason(reason);
}

void CISAFRuleManager::SetOutOfRace(CNod* state) {
  if (CISAFDataCache* cache = AsCache(state)) cache->MarkOut();
}
