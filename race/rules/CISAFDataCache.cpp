// CISAFDataCache: identity, frame and derived geometry, reset, the frame snapshot and the relation
// sets. The course and tack in CISAFDataCache_race.cpp, the penalties in
// CISAFDataCache_penalties.cpp.
#include "race/rules/CISAFDataCache.h"

#include <algorithm>

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjQRN.h"
#include "framework/time/GameClock.h"
#include "simulation/behaviours/CBhvIA.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"

// Keeps one boat's referee record from frame to frame. BeginFrame moves the overlap and
// right-of-way results into "before" copies and empties the per-frame sets; AddOverlap and
// AddRightOfWay refill them, looking in the copies so that a continuing relation keeps its
// from-astern byte or since-time. Values belonging to a listed boat sit in parallel arrays at the
// same index, so set and arrays must change together. Box, bow and stern are worked out on the
// first request after SetFrame or BeginFrame drops the cached ones.
DEFINE_CLASS_RECORD(CISAFDataCache, CNod)

using framework::CVect3;

namespace {

// The mark number searched from when the course has no start line.
constexpr int kNoStartLineNumber = 2;

std::uint32_t Now() { return static_cast<std::uint32_t>(framework::TheGameClock().GameTime); }

// Removes other from set and the element at its index from the parallel array.
template <class T>
void RemoveWithParallel(CISAFDataCache::Set& set, CGrowArray<T>& parallel, CISAFDataCache* other) {
  // A negative index means other was not in the set, so the array must stay as it is.
  const int index = set.Remove(other);
  if (index >= 0 && index < parallel.GetCount()) parallel.RemoveAt(index);
}

// Count 0, then every element of from, duplicates kept (parallel arrays stay parallel).
template <class T>
void CopyAll(CGrowArray<T>& to, const CGrowArray<T>& from) {
  to.RemoveAll();
  to.AppendAll(from);
}

}  // namespace

CISAFDataCache::CISAFDataCache() = default;
CISAFDataCache::~CISAFDataCache() = default;

void CISAFDataCache::Init(CObjQRN* host) {
  m_host = host;
  // The class test must come before the cast: a host of another class leaves m_boat null but still
  // gets its length and pilot flag.
  m_boat =
      host != nullptr && host->IsKindOf(CBateau::ClassRecord()->classId) != 0 ? static_cast<CBateau*>(host) : nullptr;
  m_boatLength = host != nullptr ? host->GetDimensions().x : 0.0f;
  m_aiSteered = host != nullptr && host->FindBehaviour(CBhvIA::ClassRecord()->classId) != nullptr;
}

void CISAFDataCache::SetFrame(const CVect3& position, const CVect3& angles, const CVect3& forward, const CVect3& up) {
  m_position = position;
  m_angles = angles;
  m_forward = forward;
  m_up = up;
  // The order of the operands sets the sign: up (0,1,0) and forward (0,0,1) give side (1,0,0), and
  // swapping them would give (-1,0,0).
  m_side = framework::CrossProduct(up, forward);
  m_geometryValid = false;
}

bool CISAFDataCache::GetFrameHeading(float* heading) const {
  framework::FrameLink* frame = m_host != nullptr ? m_host->GetFrame() : nullptr;
  // Without a frame *heading is left untouched, so the caller must test the result.
  if (frame == nullptr) return false;
  CVect3 angles;
  frame->GetAngles(&angles, -1);
  *heading = angles.y;
  return true;
}

void CISAFDataCache::ComputeGeometry() {
  m_geometryValid = true;
  // The position goes in first as the fallback: the early return below then leaves all points
  // defined, and they count as valid until the flag drops again.
  m_boxMin = m_boxMax = m_bow = m_stern = m_position;
  framework::FrameLink* link = m_host != nullptr ? m_host->GetFrame() : nullptr;
  CRepere* frame = CRepere::FromLink(link);
  CVect3 low;
  CVect3 high;
  if (frame == nullptr || !frame->GetBoundingBox(&low, &high, -1)) return;
  // These are two transformed corners, not a world-aligned box: once the boat has turned, a
  // coordinate of m_boxMin can exceed that of m_boxMax.
  frame->TransformPoint(&m_boxMin, low.x, low.y, low.z);
  frame->TransformPoint(&m_boxMax, high.x, high.y, high.z);
  // Bow and stern share the middle of the width at local height 0: x from -1 to 3 and z from -4 to
  // 6 put the bow at (1, 0, 6) and the stern at (1, 0, -4).
  const float centreX = 0.5f * (low.x + high.x);
  frame->TransformPoint(&m_bow, centreX, 0.0f, high.z);
  frame->TransformPoint(&m_stern, centreX, 0.0f, low.z);
}

void CISAFDataCache::GetBox(CVect3* min, CVect3* max) {
  if (!m_geometryValid) ComputeGeometry();
  *min = m_boxMin;
  *max = m_boxMax;
}

const CVect3& CISAFDataCache::GetBowPoint() {
  if (!m_geometryValid) ComputeGeometry();
  return m_bow;
}

const CVect3& CISAFDataCache::GetSternPoint() {
  if (!m_geometryValid) ComputeGeometry();
  return m_stern;
}

void CISAFDataCache::Reset() {
  ClearZoneSets();
  m_rightOfWayBefore.RemoveAll();
  m_rightOfWaySinceBefore.RemoveAll();
  m_rightOfWaySince.RemoveAll();
  m_rightOfWayCodes.RemoveAll();
  m_fromAstern.RemoveAll();
  m_fromAsternBefore.RemoveAll();
  m_overlapped.RemoveAll();
  m_penalties.clear();
  m_nextMark = 0;
  m_lapsDone = 0;
  m_legsDone = 0;
  m_racing = true;
  m_upwind = true;
  m_tacking = false;
  m_tackStart = 0;
  m_finishing = false;
  m_rank = 0;
  m_sequenceStart = m_finishTime = m_startTime = 0;
  m_markZone = nullptr;
  m_zoneChanged = m_wasInZone = m_nearMark = m_nearMarkChanged = false;
  m_windwardMark = false;
  m_out = m_outChanged = false;
  m_outReason = kNotOut;
  m_penalisedCollisions = 0;
  m_tackSide = kNoSide;
  m_windAngle = 0.0f;
  m_speed = 0.0f;
  m_startLineDistance = -1.0f;
  // Each target is stored before its setter runs, because the setter compares against it at once
  // to derive started correctly, finish complete or mark rounded.
  m_startTarget = kStarted;
  SetStartState(kStartUndetermined);
  m_finishTarget = kFinished;
  SetFinishState(kFinishUndetermined);
  m_roundingRequired = 1;
  SetRoundingCounter(0);
  m_lastSector = 0;
  // Comes last because it needs the values above: m_nextMark at 0 makes it look for the first
  // mark, and the emptied overlap set leaves nothing to carry into the "before" copy.
  BeginFrame();
}

void CISAFDataCache::BeginFrame() {
  // The copies must be taken before the loop below empties their sources.
  m_overlappedBefore.CopyFrom(m_overlapped);
  m_rightOfWayBefore.CopyFrom(m_rightOfWay);
  CopyAll(m_rightOfWaySinceBefore, m_rightOfWaySince);
  CopyAll(m_fromAsternBefore, m_fromAstern);
  for (Set* set : {&m_overlapped, &m_sameZone, &m_astern, &m_ahead, &m_clearAhead, &m_windward, &m_leeward,
                   &m_rightOfWay, &m_withinRulesRadius}) {
    set->RemoveAll();
  }
  m_fromAstern.RemoveAll();
  m_rightOfWayCodes.RemoveAll();
  m_rightOfWaySince.RemoveAll();
  m_geometryValid = false;
  const CParcours* course = CParcours::GetCurrent();
  // While no mark is found m_nextMark stays 0, so the search is repeated at the next frame.
  if (m_nextMark == 0 && course != nullptr) {
    CEltParcours* end0 = nullptr;
    CEltParcours* end1 = nullptr;
    // The search starts from the higher-numbered end of the start line: ends 3 and 4 give 4.
    const int from =
        course->FindStartMarks(&end0, &end1) ? std::max(end0->GetNumber(), end1->GetNumber()) : kNoStartLineNumber;
    if (const CEltParcours* first = course->GetNextMark(from)) SetNextMark(first->GetNumber());
    SetRoundingCounter(0);
    m_lastSector = 0;
  }
  m_penaltyAdded = m_markChanged = m_collisionPenalty = m_startRecorded = m_finishRecorded = false;
  m_nearMarkChanged = false;
}

void CISAFDataCache::RemoveBoat(CISAFDataCache* other) {
  RemoveWithParallel(m_overlapped, m_fromAstern, other);
  // Two arrays run parallel to this set, so one index must serve both; a second removal by pointer
  // would no longer find the boat.
  const int index = m_rightOfWay.Remove(other);
  if (index >= 0 && index < m_rightOfWayCodes.GetCount()) m_rightOfWayCodes.RemoveAt(index);
  if (index >= 0 && index < m_rightOfWaySince.GetCount()) m_rightOfWaySince.RemoveAt(index);
  RemoveWithParallel(m_rightOfWayBefore, m_rightOfWaySinceBefore, other);
  for (Set* set :
       {&m_astern, &m_ahead, &m_clearAhead, &m_overlappedAtZoneEntry, &m_zoneReachedAfterMe, &m_sameZone,
        &m_sameTackAtZoneEntry, &m_mustGiveMeRoom, &m_iMustGiveRoom, &m_windward, &m_leeward, &m_withinRulesRadius}) {
    set->Remove(other);
  }
  // Its overlaps of last frame are forgotten with it: a later overlap starts afresh.
  m_overlappedBefore.RemoveAll();
  // Emptied with the set it runs parallel to, so no byte outlives the entry it belonged to.
  m_fromAsternBefore.RemoveAll();
}

// These sets outlast a frame, so BeginFrame leaves them alone; m_sameZone is rebuilt each frame
// and does not belong here.
void CISAFDataCache::ClearZoneSets() {
  for (Set* set :
       {&m_overlappedAtZoneEntry, &m_zoneReachedAfterMe, &m_sameTackAtZoneEntry, &m_mustGiveMeRoom, &m_iMustGiveRoom}) {
    set->RemoveAll();
  }
}

// The pointers lead into this object and last only as long as it does. A set added to the class
// must be listed here too, or checks will miss it.
std::vector<const CISAFDataCache::Set*> CISAFDataCache::AllSets() const {
  return {&m_overlapped,
          &m_overlappedBefore,
          &m_astern,
          &m_ahead,
          &m_clearAhead,
          &m_overlappedAtZoneEntry,
          &m_zoneReachedAfterMe,
          &m_sameZone,
          &m_sameTackAtZoneEntry,
          &m_mustGiveMeRoom,
          &m_iMustGiveRoom,
          &m_windward,
          &m_leeward,
          &m_rightOfWay,
          &m_rightOfWayBefore,
          &m_withinRulesRadius};
}

void CISAFDataCache::MarkOut(int reason) {
  // Set while m_out may still be false: SetOutReason then accepts any reason, whereas after
  // MarkOut one noted earlier would block it.
  SetOutReason(reason);
  MarkOut();
}

void CISAFDataCache::MarkOut() {
  // A repeated call must not raise m_outChanged again once a reader has cleared it.
  if (!m_out) {
    m_outChanged = true;
    m_racing = false;
  }
  m_out = true;
}

void CISAFDataCache::Rejoin() {
  m_outChanged = false;
  m_racing = true;
  m_out = false;
  m_outReason = kNotOut;
}

int CISAFDataCache::AddRightOfWay(int code, CISAFDataCache* other) {
  // The first rule to list a boat wins; a later code for the same boat is dropped.
  if (other == nullptr || m_rightOfWay.Contains(other)) return m_rightOfWay.GetCount();
  // A boat listed since 5000 and listed again in the next frame keeps 5000; after one frame's
  // absence it gets the current time. The length check covers a "before" entry without a time.
  const int before = m_rightOfWayBefore.IndexOf(other);
  const std::uint32_t since =
      before >= 0 && before < m_rightOfWaySinceBefore.GetCount() ? m_rightOfWaySinceBefore[before] : Now();
  // The three stay parallel: all are appended or none.
  if (m_rightOfWay.Reserve(1) == nullptr || m_rightOfWayCodes.Reserve(1) == nullptr ||
      m_rightOfWaySince.Reserve(1) == nullptr) {
    return m_rightOfWay.GetCount();
  }
  m_rightOfWay.Add(other);
  m_rightOfWayCodes.Add(code);
  m_rightOfWaySince.Add(since);
  return m_rightOfWay.GetCount();
}

void CISAFDataCache::AddOverlap(CISAFDataCache* other) {
  if (other == nullptr || m_overlapped.Contains(other)) return;
  const int before = m_overlappedBefore.IndexOf(other);
  std::uint8_t fromAstern = 0;
  // Last frame's byte takes precedence over the present positions, so an overlap keeps its origin
  // as the boats move past each other.
  if (before >= 0 && before < m_fromAsternBefore.GetCount()) {
    fromAstern = m_fromAsternBefore[before];
  } else if (m_windward.Contains(other) && m_ahead.Contains(other)) {
    // Depends on the windward and ahead sets having been filled earlier in the frame, since
    // BeginFrame empties both.
    fromAstern = 1;
  }
  // Room is reserved in both before either grows, so a failure leaves them equally long.
  if (m_overlapped.Reserve(1) == nullptr || m_fromAstern.Reserve(1) == nullptr) return;
  m_overlapped.Add(other);
  m_fromAstern.Add(fromAstern);
}

bool CISAFDataCache::GetRightOfWay(const CISAFDataCache* other, int* code, std::uint32_t* since) const {
  const int index = m_rightOfWay.IndexOf(const_cast<CISAFDataCache*>(other));
  if (index < 0) return false;
  // Read without a length check: this relies on codes and times being as long as the set.
  if (code != nullptr) *code = m_rightOfWayCodes[index];
  if (since != nullptr) *since = m_rightOfWaySince[index];
  return true;
}

bool CISAFDataCache::IsOverlapFromAstern(const CISAFDataCache* other) const {
  const int index = m_overlapped.IndexOf(const_cast<CISAFDataCache*>(other));
  return index >= 0 && m_fromAstern[index] != 0;
}

void CISAFDataCache::SetTacking(bool tacking, std::uint32_t since) {
  m_tacking = tacking;
  // The start time survives the end of a tack and changes only when SetTacking is called with
  // true.
  if (tacking) m_tackStart = since;
}

void CISAFDataCache::CountPenalisedCollision() {
  ++m_penalisedCollisions;
  m_collisionPenalty = true;
}

void CISAFDataCache::SetNearMark(bool near) {
  // Only arrival raises the flag: going from near to far stores false, and an unchanged state
  // leaves it alone.
  if (near != m_nearMark) m_nearMarkChanged = near;
  m_nearMark = near;
}

void CISAFDataCache::SetStartState(int state) {
  m_startState = state;
  m_startedCorrectly = m_startState == m_startTarget;
}

void CISAFDataCache::SetFinishState(int state) {
  m_finishState = state;
  m_finishComplete = m_finishState == m_finishTarget;
}

void CISAFDataCache::SetRoundingCounter(int counter) {
  m_roundingCounter = counter;
  // Equality, not "at least": with 1 required, counters 0, 1 and 2 give false, true and false.
  m_markRounded = m_roundingCounter == m_roundingRequired;
}
