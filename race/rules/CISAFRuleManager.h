// CISAFRuleManager: the racing-rules referee: one rules cache per boat, the eight rules run in
// their fixed order every frame, and the penalties given, resolved, aborted and enforced. It is
// also the racing rules as the sailing world reaches them (simulation::RulesLink). Global state:
// the one manager (Instance()), set by its constructor and cleared by its destructor.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/math/CVect3.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CMsg.h"
#include "race/rules/CISAFDataCache.h"
#include "race/rules/CISAFRule.h"
#include "simulation/SimulationLinks.h"

class CBateau;
class CISAFPenalty;
class CObjQRN;

// The main engine makes one at start-up (class id 0x800003EC), calls CreateRules once, installs it
// as the sailing world's rules link and calls UpdateRules every unpaused frame after the collision
// manager; the race session starts it with the race clock and stops it with a reset. Boats join
// through their rules-feed behaviour (AddBoatCache), report their frame every frame (SetBoatFrame)
// and leave when it detaches (RemoveBoatCache).
//
// Each machine judges only its own boats: in a network session a penalty is given only to the
// local player's boat or a computer-steered one, and goes out through the boat's network send
// (message 11 with the kind; message 12 with the kind, bit 15 set for an abort, when a turn begins
// or stops); the boat's receiver applies another machine's through the remote-penalty operations.
// Race messages for the local player's boat go through the sailing world's overlay link.
//
// Per-frame values the rules read (recomputed by UpdateRules): the base wind's direction (radians)
// and speed, the wind vector (cos(-(d + pi/2)), 0, -sin(-(d + pi/2))), the reference boat length
// L (the local player's boat's, else the first cache's boat's) and the rules radius 6 L.
class CISAFRuleManager : public CMsg, public simulation::RulesLink {
 public:
  // The time after gaining right of way within which a boat that touches another is itself
  // penalised: 2000 ms, 4000 ms when both sail with the wind more than 90 degrees off the bow.
  static constexpr std::uint32_t kContactGrace = 2000;
  static constexpr std::uint32_t kDownwindContactGrace = 4000;
  // The reference length before the first frame sets one.
  static constexpr float kInitialReferenceLength = 20.0f;
  static constexpr float kRulesRadiusLengths = 6.0f;

  // Becomes the manager of the run.
  CISAFRuleManager();
  // Deletes the caches and rules; no manager of the run any more when it was.
  ~CISAFRuleManager() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The manager of the run; null while there is none.
  static CISAFRuleManager* Instance();

  // Makes, resets and appends the rules in their order: tack, overlap, mark zone, course, rule 10,
  // rule 18, penalties, spies. True when the eight exist.
  bool CreateRules();
  // Started, then every rule reset; every rule reset, then stopped.
  void Start();
  void Stop();
  bool IsStarted() const { return m_started; }
  // The frame step: the base wind, the reference length, the course's start check, every cache's
  // frame snapshot, every rule's Activate, then every active rule's Evaluate. False (and nothing
  // further) when stopped, without a base wind, before the session's race has started or without
  // a course.
  virtual bool UpdateRules();

  // --- caches ---
  // The boat's cache, made and registered unless it has one.
  void AddBoatCache(CObjQRN* boat) override;
  // The boat purged from every other cache's sets, then its cache removed.
  void RemoveBoatCache(CObjQRN* boat) override;
  CISAFDataCache* FindBoatCache(CObjQRN* boat) override;
  // The frame data of the boat into its cache (nothing without one).
  void SetBoatFrame(CObjQRN* boat, const framework::CVect3& position, const framework::CVect3& angles,
                    const framework::CVect3& forward, const framework::CVect3& up) override;
  int GetCacheCount() const { return static_cast<int>(m_caches.size()); }
  // The caches in registration order; null past the end.
  CISAFDataCache* GetCache(int index) const;
  // The boat whose cache holds that finishing rank (1-based); null none.
  CBateau* GetBoatAtRank(int rank) const;

  // --- the sailing world's link (a state is a CISAFDataCache) ---
  void ResetBoatCache(CNod* state) override;
  bool MustKeepClear(CNod* state, CNod* other) override;
  void SetExitReason(CNod* state, int reason) override;
  void SetOutOfRace(CNod* state) override;
  float GetReferenceBoatLength() override { return m_referenceLength; }
  bool AddRemoteActivePenalty(CObjQRN* boat) override;
  bool AddRemotePendingPenalty(CObjQRN* boat, int kind) override;
  bool SetRemotePenaltyTurn(CObjQRN* boat, int kind, bool aborted) override;

  // --- penalties (CISAFRuleManager_penalties.cpp) ---
  // Gives the boat a penalty of the kind (immediate: active with its turn begun, the start line's
  // way); true when given. Refused when relaxed for a non-immediate one, for another machine's
  // boat in a network session, for a start-line penalty before the final minute of the start
  // sequence, or when the cache refuses it; with kMaxPending pending the boat is capsized by
  // force and out with reason 2 instead (false).
  bool AddPenalty(CISAFDataCache* cache, int kind, bool immediate);
  // Marks one of the boat's pending penalties done (the local player's one-turn penalty posts
  // "PENO_SOLVE1", and "PENO_SOLVE2|<n>" with the number still pending); false when not pending.
  bool SolvePenalty(CISAFDataCache* cache, CISAFPenalty* penalty);
  // The player's penalty-turn command: begins the turn of a pending turn penalty, or stops the
  // turn under way (an abort); the messages and the network state follow. Refused for an active
  // (start-line) penalty or one not pending.
  bool AbortPenalty(CISAFDataCache* cache, CISAFPenalty* penalty);
  // The local player's command as the race session takes it: refused (false) in a match race
  // before the course's start; else AbortPenalty on the boat's active penalty, or its first pending
  // one; true even when there is none.
  bool TakePenaltyTurn(CBateau* playerBoat);

  // --- settings and per-frame values ---
  void SetMatchRace(bool matchRace) { m_matchRace = matchRace ? 1 : 0; }
  bool IsMatchRace() const { return m_matchRace != 0; }
  // The arcade level: no turn penalties are given.
  void SetRelaxed(bool relaxed) { m_relaxed = relaxed; }
  bool IsRelaxed() const { return m_relaxed; }
  float GetWindDirection() const { return m_windDirection; }
  float GetWindSpeed() const { return m_windSpeed; }
  const framework::CVect3& GetWindVector() const { return m_windVector; }
  float GetReferenceLength() const { return m_referenceLength; }
  float GetRulesRadius() const { return m_rulesRadius; }
  int GetRuleCount() const { return static_cast<int>(m_rules.size()); }
  CISAFRule* GetRule(int index) const;
  // The local player's boat (the session's; null without one) and whether the boat is it.
  static CBateau* GetPlayerBoat();
  static bool IsPlayerBoat(const CISAFDataCache* cache);
  // A network session is open on this machine.
  static bool IsNetworked();

 private:
  // The base wind; false when nobody answers.
  bool QueryWind();
  // The cache of a state the sailing world hands back; null when it is not one.
  static CISAFDataCache* AsCache(CNod* state);
  // A race message of the penalties for the local player's boat.
  static void PostPenaltyMessage(int priority, const std::string& text);

  std::vector<NodRef<CISAFDataCache>> m_caches;
  std::vector<NodRef<CISAFRule>> m_rules;
  bool m_started = false;
  std::int32_t m_matchRace = 1;
  bool m_relaxed = false;
  float m_windDirection = 0.0f;
  float m_windSpeed = 0.0f;
  framework::CVect3 m_windVector;
  float m_referenceLength = kInitialReferenceLength;
  float m_rulesRadius = kRulesRadiusLengths * kInitialReferenceLength;
};
