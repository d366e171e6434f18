// CISAFDataCache: the referee's record of one boat: its frame this frame with the box, bow and
// stern derived from it, its wind angle and tack, its course progress, start and finish, rank and
// times, its penalties, and the relation sets naming the other boats (ahead, astern, overlapped,
// windward, right of way, mark room ...) that the rules fill every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/math/CVect3.h"
#include "framework/nod/CGrowArray.h"
#include "framework/nod/CNod.h"
#include "race/rules/CISAFPenalty.h"

class CBateau;
class CEltParcours;
class CObjQRN;

// One per boat that feeds the rules (CBhvISAFRule), made and owned by the rules manager. The host
// is borrowed: the manager removes the cache before its boat goes. The rules fill the sets in their
// fixed order (tack, overlap, mark zone, course, rule 10, rule 18, penalties); overlays and the
// computer pilots read them. Every set names other boats' caches; per-frame sets are emptied by
// BeginFrame, zone sets live while the boat stays in a mark's zone, and a boat leaving the race
// is purged from every set of every other boat (RemoveBoat). Geometry is in world metres on the
// water's x-z plane; angles radians; times game milliseconds as unsigned 32-bit values.
//
// What the computer pilots and the overlays read: the tack side (1 starboard, 2 port), the wind
// angle, racing and out flags, next mark, laps and legs done, the start and finish states, the
// finishing rank, the right-of-way set with its codes and since-times, the penalties
// (CountPenalties, GetPenalty, GetActivePenalty) and the race position.
class CISAFDataCache : public CNod {
 public:
  // Tack sides.
  static constexpr int kNoSide = 0;
  static constexpr int kStarboard = 1;
  static constexpr int kPort = 2;
  // Out-of-race reasons: wrecked in a collision, a fourth penalty, too many penalised collisions,
  // a penalty not resolved in time. A boat out for a reason from kFourthPenalty on never rejoins.
  static constexpr int kNotOut = 0;
  static constexpr int kWrecked = 1;
  static constexpr int kFourthPenalty = 2;
  static constexpr int kCollisions = 3;
  static constexpr int kPenaltyTimeOut = 4;
  // The most penalties pending at once; another one excludes the boat.
  static constexpr int kMaxPending = 3;
  // Start states (target kStarted) and finish states (target kFinished).
  static constexpr int kStartUndetermined = 0;
  static constexpr int kBehindStartLine = 1;
  static constexpr int kOverStartLine = 2;
  static constexpr int kStarted = 3;
  static constexpr int kFinishUndetermined = 0;
  static constexpr int kApproachingFinish = 1;
  static constexpr int kPastFinishUnapproached = 2;
  static constexpr int kPastFinishPenalised = 3;
  static constexpr int kFinished = 4;
  // The progress a leg done is worth in GetRaceProgress.
  static constexpr float kLegProgress = 5000.0f;

  CISAFDataCache();
  ~CISAFDataCache() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // --- identity and frame ---
  // Host, its boat (when it is a CBateau), its length (x of its dimensions) and whether a
  // computer pilot steers it (it carries an AI behaviour).
  void Init(CObjQRN* host);
  // Stores the frame data of this frame; the side axis becomes up x forward.
  void SetFrame(const framework::CVect3& position, const framework::CVect3& angles, const framework::CVect3& forward,
                const framework::CVect3& up);
  // The y angle of the host's frame, when it has one.
  bool GetFrameHeading(float* heading) const;
  // The box (two opposite corners of the hull's box in world coordinates), bow point and stern
  // point (the box's centre line at its ends), computed at the first call of a frame; the frame's
  // position for all three without a box.
  void GetBox(framework::CVect3* min, framework::CVect3* max);
  const framework::CVect3& GetBowPoint();
  const framework::CVect3& GetSternPoint();

  // --- race life ---
  // Empties the persistent sets and arrays, deletes the penalties and starts the race state
  // afresh (racing, no mark yet, start and finish states 0), then BeginFrame.
  void Reset();
  // The frame snapshot: last frame's overlaps and right of way kept as the "before" sets, the
  // per-frame sets emptied, the first mark set when none is, the per-frame flags cleared.
  void BeginFrame();
  // Takes other out of every set and parallel array.
  void RemoveBoat(CISAFDataCache* other);
  // Out of the race for the reason (SetOutReason): racing cleared and out changed raised the first
  // time.
  void MarkOut(int reason);
  // Out of the race without a new reason (the reason it has stays).
  void MarkOut();
  // Back in the race (a capsized boat righted): racing, not out, reason 0.
  void Rejoin();
  // The boat's tack side and wind angle from its heading and the wind direction; see the tack rule.
  void UpdateTackSide(float windDirection);

  // --- course ---
  // The mark numbered so becomes the next one (nothing when it already is or the course lacks
  // it): mark changed, the rounding counter and last sector 0, one more leg.
  void SetNextMark(int number);
  // The mark whose zone the boat is in (null none). A new mark empties both mark-room sets and
  // notes whether it is a windward mark (upwind of the mark before it).
  void SetMarkZone(CEltParcours* mark);
  // A correct start now: start time, start recorded, the course's start-sequence begin time.
  void RecordStart();
  // A finish now: finish time, the course's next place as rank, finish recorded, no longer racing,
  // the boat told it finished.
  void RecordFinish();
  // How far the boat has come, to rank the boats still sailing when a race is ended: legs done x
  // 5000, minus the distance to the finish line while finishing, plus the distance from the
  // previous mark otherwise; the distance to the first start-line end before any leg; 0 without a
  // course or a start.
  float GetRaceProgress();
  // When racing, how many racing boats (this one included) have done at least as many legs; the
  // number of boats when not racing.
  int GetRacePosition() const;
  // The course element numbered as the next mark (also written to *mark when given); null none.
  CEltParcours* GetNextMark(CEltParcours** mark = nullptr) const;

  // --- relations ---
  // B (other) must keep clear of this boat under rule code: appended with the since-time it had
  // last frame when it was in last frame's set, else now. Nothing when other is listed already.
  // The new count.
  int AddRightOfWay(int code, CISAFDataCache* other);
  // other overlaps this boat: appended with its from-astern byte (last frame's when it overlapped
  // then, else 1 when other is both to windward and ahead). Nothing when listed already.
  void AddOverlap(CISAFDataCache* other);
  // The code and since-time of other's entry in the right-of-way set; false when not listed.
  bool GetRightOfWay(const CISAFDataCache* other, int* code, std::uint32_t* since) const;
  // The from-astern byte of other's overlap; false when not overlapped.
  bool IsOverlapFromAstern(const CISAFDataCache* other) const;

  // --- penalties ---
  // A start-line penalty given active, its turn begun at once; null when kMaxPending are pending
  // or one was given in this same millisecond.
  CISAFPenalty* AddActivePenalty(int kind);
  // A penalty added pending; null when kMaxPending are pending or one was given 10000 ms ago or
  // less.
  CISAFPenalty* AddPendingPenalty(int kind);
  // Pending penalties: their number, the n-th (0-based; null out of range), the first of a kind.
  int CountPenalties() const;
  CISAFPenalty* GetPenalty(int n) const;
  CISAFPenalty* FindPenalty(int kind) const;
  // The first pending penalty marked active, else the first whose turn is under way; null none.
  CISAFPenalty* GetActivePenalty() const;
  // Whether penalty is one of this boat's pending penalties.
  bool IsPending(const CISAFPenalty* penalty) const;
  // Every pending penalty: the turn tracked (a complete one is solved through the manager), then
  // the time-out of a boat in the race (capsized by force and out with reason 4).
  void UpdatePenalties();

  // --- what is read ---
  CObjQRN* GetHost() const { return m_host; }
  CBateau* GetBoat() const { return m_boat; }
  bool IsAiSteered() const { return m_aiSteered; }
  const framework::CVect3& GetPosition() const { return m_position; }
  const framework::CVect3& GetAngles() const { return m_angles; }
  const framework::CVect3& GetForward() const { return m_forward; }
  const framework::CVect3& GetUp() const { return m_up; }
  const framework::CVect3& GetSide() const { return m_side; }
  float GetBoatLength() const { return m_boatLength; }
  int GetTackSide() const { return m_tackSide; }
  float GetWindAngle() const { return m_windAngle; }
  bool IsUpwind() const { return m_upwind; }
  bool IsTacking() const { return m_tacking; }
  void SetTacking(bool tacking, std::uint32_t since);
  std::uint32_t GetTackStart() const { return m_tackStart; }
  float GetSpeed() const { return m_speed; }
  bool IsRacing() const { return m_racing; }
  int GetNextMarkNumber() const { return m_nextMark; }
  int GetLapsDone() const { return m_lapsDone; }
  void SetLapsDone(int laps) { m_lapsDone = laps; }
  int GetLegsDone() const { return m_legsDone; }
  void AddLeg() { ++m_legsDone; }
  bool HasMarkChanged() const { return m_markChanged; }
  void SetMarkChanged() { m_markChanged = true; }
  bool IsStartRecorded() const { return m_startRecorded; }
  bool IsFinishing() const { return m_finishing; }
  void SetFinishing() { m_finishing = true; }
  int GetFinishingRank() const { return m_rank; }
  std::uint32_t GetSequenceStart() const { return m_sequenceStart; }
  std::uint32_t GetStartTime() const { return m_startTime; }
  std::uint32_t GetFinishTime() const { return m_finishTime; }
  bool IsWindwardMark() const { return m_windwardMark; }
  bool IsFinishRecorded() const { return m_finishRecorded; }
  bool IsOut() const { return m_out; }
  bool HasOutChanged() const { return m_outChanged; }
  void ClearOutChanged() { m_outChanged = false; }
  int GetOutReason() const { return m_outReason; }
  // A boat out of the race keeps the first reason it was given: a later one (a penalty running
  // out while it lies excluded or wrecked) would turn an exclusion into another or keep a wreck
  // from rejoining.
  void SetOutReason(int reason) {
    if (!m_out || m_outReason == kNotOut) m_outReason = reason;
  }
  bool HadCollisionPenalty() const { return m_collisionPenalty; }
  int GetPenalisedCollisions() const { return m_penalisedCollisions; }
  // One more penalised collision, noted for this frame.
  void CountPenalisedCollision();
  CEltParcours* GetMarkZone() const { return m_markZone; }
  bool HasZoneChanged() const { return m_zoneChanged; }
  void ClearZoneChanged() { m_zoneChanged = false; }
  bool WasInZone() const { return m_wasInZone; }
  void SetWasInZone(bool was) { m_wasInZone = was; }
  bool IsNearMark() const { return m_nearMark; }
  bool HasNearMarkChanged() const { return m_nearMarkChanged; }
  // The near-mark flag; a change is noted for this frame.
  void SetNearMark(bool near);
  float GetStartLineDistance() const { return m_startLineDistance; }
  void SetStartLineDistance(float distance) { m_startLineDistance = distance; }
  bool WasPenaltyAdded() const { return m_penaltyAdded; }
  int GetStartState() const { return m_startState; }
  // The start state; started correctly follows it (state == target).
  void SetStartState(int state);
  bool IsStartedCorrectly() const { return m_startedCorrectly; }
  int GetFinishState() const { return m_finishState; }
  void SetFinishState(int state);
  bool IsFinishComplete() const { return m_finishComplete; }
  int GetRoundingCounter() const { return m_roundingCounter; }
  void SetRoundingCounter(int counter);
  bool IsMarkRounded() const { return m_markRounded; }
  int GetRoundingRequired() const { return m_roundingRequired; }
  int GetLastSector() const { return m_lastSector; }
  void SetLastSector(int sector) { m_lastSector = sector; }

  using Set = CGrowArray<CISAFDataCache*>;
  Set& Overlapped() { return m_overlapped; }
  Set& Astern() { return m_astern; }
  Set& Ahead() { return m_ahead; }
  Set& ClearAhead() { return m_clearAhead; }
  Set& OverlappedAtZoneEntry() { return m_overlappedAtZoneEntry; }
  Set& ZoneReachedAfterMe() { return m_zoneReachedAfterMe; }
  Set& SameZone() { return m_sameZone; }
  Set& SameTackAtZoneEntry() { return m_sameTackAtZoneEntry; }
  Set& MustGiveMeRoom() { return m_mustGiveMeRoom; }
  Set& IMustGiveRoom() { return m_iMustGiveRoom; }
  Set& Windward() { return m_windward; }
  Set& Leeward() { return m_leeward; }
  Set& RightOfWay() { return m_rightOfWay; }
  Set& WithinRulesRadius() { return m_withinRulesRadius; }
  const Set& Overlapped() const { return m_overlapped; }
  const Set& RightOfWay() const { return m_rightOfWay; }
  const Set& RightOfWayBefore() const { return m_rightOfWayBefore; }
  const Set& WithinRulesRadius() const { return m_withinRulesRadius; }
  const CGrowArray<std::int32_t>& GetRightOfWayCodes() const { return m_rightOfWayCodes; }
  const CGrowArray<std::uint32_t>& GetRightOfWaySince() const { return m_rightOfWaySince; }
  // The zone sets emptied (overlapped at entry, reached after me, same tack at entry, mark room).
  void ClearZoneSets();
  // Every set and parallel array, for checks that a boat is named nowhere.
  std::vector<const Set*> AllSets() const;

 private:
  // Computes the box and the points for this frame.
  void ComputeGeometry();
  CISAFPenalty* AppendPenalty(int kind, bool active);

  CObjQRN* m_host = nullptr;
  CBateau* m_boat = nullptr;
  bool m_aiSteered = false;
  framework::CVect3 m_position;
  framework::CVect3 m_angles;
  framework::CVect3 m_forward;
  framework::CVect3 m_up;
  framework::CVect3 m_side;
  bool m_geometryValid = false;
  framework::CVect3 m_boxMin;
  framework::CVect3 m_boxMax;
  float m_boatLength = 0.0f;
  framework::CVect3 m_bow;
  framework::CVect3 m_stern;
  int m_tackSide = kNoSide;
  float m_windAngle = 0.0f;
  bool m_upwind = true;
  bool m_tacking = false;
  std::uint32_t m_tackStart = 0;
  float m_speed = 0.0f;
  bool m_racing = true;
  int m_nextMark = 0;
  int m_lapsDone = 0;
  int m_legsDone = 0;
  bool m_markChanged = false;
  bool m_startRecorded = false;
  bool m_finishing = false;
  int m_rank = 0;
  std::uint32_t m_sequenceStart = 0;
  std::uint32_t m_finishTime = 0;
  std::uint32_t m_startTime = 0;
  bool m_windwardMark = false;
  bool m_finishRecorded = false;
  bool m_out = false;
  bool m_outChanged = false;
  int m_outReason = kNotOut;
  bool m_collisionPenalty = false;
  int m_penalisedCollisions = 0;
  CEltParcours* m_markZone = nullptr;
  bool m_zoneChanged = false;
  bool m_wasInZone = false;
  bool m_nearMarkChanged = false;
  bool m_nearMark = false;
  float m_startLineDistance = -1.0f;
  std::vector<std::unique_ptr<CISAFPenalty>> m_penalties;
  bool m_penaltyAdded = false;
  int m_startState = kStartUndetermined;
  int m_startTarget = kStarted;
  bool m_startedCorrectly = false;
  int m_finishState = kFinishUndetermined;
  int m_finishTarget = kFinished;
  bool m_finishComplete = false;
  bool m_markRounded = false;
  int m_roundingCounter = 0;
  int m_roundingRequired = 1;
  int m_lastSector = 0;

  Set m_overlapped;
  CGrowArray<std::uint8_t> m_fromAstern;
  Set m_overlappedBefore;
  CGrowArray<std::uint8_t> m_fromAsternBefore;
  Set m_astern;
  Set m_ahead;
  Set m_clearAhead;
  Set m_overlappedAtZoneEntry;
  Set m_zoneReachedAfterMe;
  Set m_sameZone;
  Set m_sameTackAtZoneEntry;
  Set m_mustGiveMeRoom;
  Set m_iMustGiveRoom;
  Set m_windward;
  Set m_leeward;
  Set m_rightOfWay;
  CGrowArray<std::int32_t> m_rightOfWayCodes;
  CGrowArray<std::uint32_t> m_rightOfWaySince;
  Set m_rightOfWayBefore;
  CGrowArray<std::uint32_t> m_rightOfWaySinceBefore;
  Set m_withinRulesRadius;
};
