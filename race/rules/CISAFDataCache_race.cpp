// CISAFDataCache: the wind angle and tack side, and the course: next mark, mark zone, start and
// finish records, race progress and position.
#include <cmath>

#include "framework/math/CVect2.h"
#include "framework/math/PlaneGeometry.h"
#include "framework/time/GameClock.h"
#include "race/rules/CISAFDataCache.h"
#include "race/rules/CISAFRule.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CVoile.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"

using framework::CVect3;

namespace {

// Works out where one boat stands in the wind and on the course, from its own state, the current
// CParcours and the rule manager. UpdateTackSide refreshes speed, wind angle and tack.
// SetNextMark, SetMarkZone, RecordStart and RecordFinish write the course state, and
// GetRaceProgress and GetRacePosition read the leg count that SetNextMark raises. There may be no
// current course, so each function that uses one checks for null first.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = kPi / 2.0f;
// Beyond this wind angle (170 degrees either side) the mainsail tells the side.
constexpr float kMainsailDecides = 2.9670597f;

std::uint32_t Now() { return static_cast<std::uint32_t>(framework::TheGameClock().GameTime); }

float PlaneDistance(const CVect3& a, const CVect3& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

framework::CVect2 Plane(const CVect3& v) { return {v.x, v.z}; }

}  // namespace

void CISAFDataCache::UpdateTackSide(float windDirection) {
  float b = -m_angles.y;
  if (m_boat != nullptr) {
    m_speed = m_boat->GetSpeed();
    b = -m_boat->GetHeading();
  }
  // Two angles within pi of zero can differ by up to two pi, so the difference is wrapped again:
  // 3.0 minus -3.0 is 6.0, which becomes about -0.28.
  m_windAngle = WrapAnglePi(WrapAnglePi(b + kPi) - WrapAnglePi(windDirection));
  m_upwind = std::fabs(m_windAngle) <= kHalfPi;
  float deciding = m_windAngle;
  // Near plus or minus pi a slight turn flips the sign of the wind angle, so the sign of the
  // sail's angle is used instead.
  if (m_boat != nullptr && std::fabs(m_windAngle) >= kMainsailDecides) {
    CVoile* mainsail = m_boat->GetMainsail();
    deciding = mainsail != nullptr ? mainsail->GetAngle() : m_boat->GetMainAngle();
  }
  // An angle of exactly zero changes nothing: the boat keeps the tack it had.
  if (deciding > 0.0f) m_tackSide = kPort;
  if (deciding < 0.0f) m_tackSide = kStarboard;
}

void CISAFDataCache::SetNextMark(int number) {
  const CParcours* course = CParcours::GetCurrent();
  // Asking again for the current mark must not count another leg or clear the rounding counter.
  if (number == m_nextMark || course == nullptr || course->GetMark(number) == nullptr) return;
  m_nextMark = number;
  m_markChanged = true;
  SetRoundingCounter(0);
  m_lastSector = 0;
  ++m_legsDone;
}

void CISAFDataCache::SetMarkZone(CEltParcours* mark) {
  if (mark == nullptr) {
    m_mustGiveMeRoom.RemoveAll();
    m_iMustGiveRoom.RemoveAll();
    m_zoneChanged = false;
    m_markZone = nullptr;
    return;
  }
  // True only for the call that brings a different mark; the same mark again leaves both room sets
  // as they are.
  m_zoneChanged = mark != m_markZone;
  if (!m_zoneChanged) return;
  m_mustGiveMeRoom.RemoveAll();
  m_iMustGiveRoom.RemoveAll();
  const CParcours* course = CParcours::GetCurrent();
  if (course == nullptr) return;
  CEltParcours* previous = course->GetPreviousMark(mark->GetNumber());
  // A mark with none before it takes the one at the end of the lap: with 5 marks, this asks for
  // the mark before number 6.
  if (previous == nullptr) previous = course->GetPreviousMark(course->GetMarkCount() + 1);
  if (previous == nullptr) return;
  m_markZone = mark;
  const CISAFRuleManager* manager = CISAFRuleManager::Instance();
  const CVect3 wind = manager != nullptr ? manager->GetWindVector() : CVect3();
  // Only the sign counts: the vector from this mark back to the previous one is set against the
  // wind, and a right angle gives true.
  m_windwardMark = framework::DotProduct(previous->GetPosition() - mark->GetPosition(), wind) >= 0.0f;
}

void CISAFDataCache::RecordStart() {
  m_startTime = Now();
  const CParcours* course = CParcours::GetCurrent();
  if (course == nullptr) return;
  m_startRecorded = true;
  m_sequenceStart = static_cast<std::uint32_t>(course->GetStartSequenceTime());
}

void CISAFDataCache::RecordFinish() {
  CParcours* course = CParcours::GetCurrent();
  if (course == nullptr) return;
  m_finishTime = Now();
  // The course hands out the places, so each call uses one up; JudgeFinish calls this only while
  // the boat's rank is 0.
  m_rank = course->GetNextPlace();
  course->SetNextPlace(m_rank + 1);
  m_finishRecorded = true;
  m_racing = false;
  if (m_boat != nullptr) m_boat->SetFinished(true);
}

float CISAFDataCache::GetRaceProgress() {
  const CParcours* course = CParcours::GetCurrent();
  if (course == nullptr) return 0.0f;
  // Whole legs weigh kLegProgress each and the distance sailed is added, so progress compares
  // properly between boats only while distances stay below that weight.
  const float legs = static_cast<float>(m_legsDone) * kLegProgress;
  if (m_finishing) {
    // The nearer the finish line, the farther along: the line when there is one, else the mark.
    CEltParcours* end0 = nullptr;
    CEltParcours* end1 = nullptr;
    if (course->FindFinishMarks(&end0, &end1)) {
      const framework::CVect2 p = Plane(m_position);
      // The boat is passed as a segment of no length, p to p, which makes this a point-to-line
      // distance.
      return legs - framework::SegmentDistance2D(Plane(end0->GetPosition()), Plane(end1->GetPosition()), p, p);
    }
    const CEltParcours* mark = course->GetMark(m_nextMark);
    return mark != nullptr ? legs - PlaneDistance(m_position, mark->GetPosition()) : legs;
  }
  if (const CEltParcours* previous = course->GetPreviousMark(m_nextMark)) {
    return legs + PlaneDistance(m_position, previous->GetPosition());
  }
  // No previous mark but legs already done means a new lap has begun, so the distance runs from
  // the last mark.
  if (m_legsDone != 0) {
    const CEltParcours* last = course->GetMark(course->GetMarkCount());
    return legs + (last != nullptr ? PlaneDistance(m_position, last->GetPosition()) : 0.0f);
  }
  CEltParcours* end0 = nullptr;
  CEltParcours* end1 = nullptr;
  if (m_startedCorrectly && course->FindStartMarks(&end0, &end1)) return PlaneDistance(m_position, end0->GetPosition());
  return 0.0f;
}

// Counts the racing boats with at least as many legs done, this one included, so equal boats share
// the lower place: legs 4, 3 and 3 give places 1, 3 and 3. A boat no longer racing gets the number
// of caches.
int CISAFDataCache::GetRacePosition() const {
  const CISAFRuleManager* manager = CISAFRuleManager::Instance();
  if (manager == nullptr) return 1;
  if (!m_racing) return manager->GetCacheCount();
  int position = 0;
  for (int i = 0; i < manager->GetCacheCount(); ++i) {
    const CISAFDataCache* other = manager->GetCache(i);
    if (other->IsRacing() && other->GetLegsDone() >= m_legsDone) ++position;
  }
  return position;
}

CEltParcours* CISAFDataCache::GetNextMark(CEltParcours** mark) const {
  const CParcours* course = CParcours::GetCurrent();
  CEltParcours* found = course != nullptr ? course->GetMark(m_nextMark) : nullptr;
  if (mark != nullptr) *mark = found;
  return found;
}
