// CISAFParcours: the racing boats' start, marks and laps, and finish.
#include "race/rules/CISAFParcours.h"

#include <cmath>

#include "framework/math/CVect2.h"
#include "framework/math/PlaneGeometry.h"
#include "framework/nod/CNodClassRecord.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"

// Takes each racing boat from the start line round the marks to the finish. Evaluate runs
// JudgeStart until the boat has started correctly, FollowMarks until it is on the finish leg, then
// JudgeFinish. The state kept in the boat's cache is compared with its present side or sector, so
// a crossing shows as a change between two calls.
DEFINE_CLASS_RECORD(CISAFParcours, CISAFRule)

using framework::CVect3;

namespace {

// The start line is looked for this far ahead of the bow.
constexpr float kStartLineRay = 10000.0f;
// Near a mark: within this many reference lengths.
constexpr float kNearMarkLengths = 4.0f;

framework::CVect2 Plane(const CVect3& v) { return {v.x, v.z}; }

float PlaneDot(const CVect3& a, const CVect3& b) { return a.x * b.x + a.z * b.z; }

// The start-line penalty pending, resolved: done and no turn.
void ResolveStartLinePenalty(CISAFDataCache& a) {
  if (CISAFPenalty* penalty = a.FindPenalty(CISAFPenalty::kStartLine)) {
    // FindPenalty skips penalties that are done, so a later early crossing can be penalised
    // afresh.
    penalty->done = true;
    penalty->turning = false;
  }
}

}  // namespace

bool CISAFParcours::Reset() {
  CISAFRule::Reset();
  CParcours* course = CParcours::GetCurrent();
  if (course == nullptr || (!course->IsValid() && !course->Validate())) return false;
  course->SetStarted(false);
  return true;
}

bool CISAFParcours::Activate() {
  if (CParcours::GetCurrent() == nullptr) return false;
  CISAFRuleManager& manager = Manager();
  for (int i = 0; i < manager.GetCacheCount(); ++i) {
    CISAFDataCache& cache = *manager.GetCache(i);
    const CBateau* boat = cache.GetBoat();
    if (boat == nullptr) continue;
    // Capsizing puts a boat out and righting it brings it back, but only for reasons below
    // kFourthPenalty. This relies on the order of the reason constants.
    if (boat->IsCapsized() && !cache.IsOut()) {
      cache.MarkOut();
    } else if (!boat->IsCapsized() && cache.IsOut() && cache.GetOutReason() < CISAFDataCache::kFourthPenalty) {
      cache.Rejoin();
    }
  }
  return true;
}

CISAFParcours::Line CISAFParcours::StartLine(const CParcours& course) {
  Line line;
  CEltParcours* end0 = nullptr;
  CEltParcours* end1 = nullptr;
  if (course.FindStartMarks(&end0, &end1)) line = {true, end0->GetPosition(), end1->GetPosition()};
  return line;
}

CISAFParcours::Line CISAFParcours::FinishLine(const CParcours& course) {
  Line line;
  CEltParcours* end0 = nullptr;
  CEltParcours* end1 = nullptr;
  if (course.FindFinishMarks(&end0, &end1)) line = {true, end0->GetPosition(), end1->GetPosition()};
  return line;
}

bool CISAFParcours::IsBetween(const Line& line, const CVect3& point) {
  const CVect3 l = line.end1 - line.end0;
  // The point must project past end0 and short of end1, however far it is from the line. With ends
  // at 0 and 10 on x, a point at 4 gives 40 and -60 and passes; one at 12 gives 120 and 20 and
  // fails.
  return PlaneDot(l, point - line.end0) > 0.0f && PlaneDot(l, point - line.end1) < 0.0f;
}

float CISAFParcours::SideOf(const Line& line, const CVect3& point) {
  // Only the sign is of use, as the size grows with the line's length. Swapping the ends would
  // swap the sides that JudgeStart and JudgeFinish rely on.
  return framework::CrossProduct(line.end1 - line.end0, point - line.end0).y;
}

// A start needs two sightings between the ends: first behind the line, then on the course side. A
// boat first seen on the course side is over the line instead, and leaving the ends forgets what
// was seen.
void CISAFParcours::JudgeStart(CISAFDataCache& a, const Line& line, const CParcours& course) {
  const CVect3 bow = a.GetBowPoint();
  framework::CVect2 crossing;
  const CVect3 ahead = bow + a.GetForward() * kStartLineRay;
  const bool meets =
      framework::IntersectSegments2D(Plane(bow), Plane(ahead), Plane(line.end1), Plane(line.end0), crossing);
  // Plane puts z into the second coordinate, hence crossing.y against bow.z. A distance of -1
  // means the bow does not point at the line.
  a.SetStartLineDistance(meets ? std::hypot(crossing.x - bow.x, crossing.y - bow.z) : -1.0f);
  const bool courseSide = SideOf(line, bow) >= 0.0f;
  const int state = a.GetStartState();
  if (!IsBetween(line, bow)) {
    a.SetStartState(CISAFDataCache::kStartUndetermined);
  } else if (courseSide) {
    if (state == CISAFDataCache::kStartUndetermined) a.SetStartState(CISAFDataCache::kOverStartLine);
    if (state == CISAFDataCache::kBehindStartLine) a.SetStartState(CISAFDataCache::kStarted);
  } else if (state == CISAFDataCache::kStartUndetermined) {
    a.SetStartState(CISAFDataCache::kBehindStartLine);
    ResolveStartLinePenalty(a);
  } else if (state == CISAFDataCache::kOverStartLine && Manager().IsMatchRace() &&
             SideOf(line, a.GetSternPoint()) < 0.0f) {
    // Dipping back wholly behind the line; in a fleet race the boat must go round an end.
    a.SetStartState(CISAFDataCache::kBehindStartLine);
    ResolveStartLinePenalty(a);
  }
  // Crossing counts as a start only once the course has started; before that it earns a penalty
  // and the boat is over the line.
  if (a.GetStartState() == CISAFDataCache::kStarted) {
    if (course.IsStarted()) {
      a.RecordStart();
      return;
    }
    Manager().AddPenalty(&a, CISAFPenalty::kStartLine, true);
    a.SetStartState(CISAFDataCache::kOverStartLine);
  }
  // The side is also known beyond the ends, so a boat with an undetermined state is caught here
  // too. The search for an open penalty prevents a second one on the next call.
  if (a.GetStartState() != CISAFDataCache::kStarted && courseSide &&
      a.FindPenalty(CISAFPenalty::kStartLine) == nullptr) {
    Manager().AddPenalty(&a, CISAFPenalty::kStartLine, true);
  }
}

void CISAFParcours::JudgeFinish(CISAFDataCache& a, const Line& line) {
  const int state = a.GetFinishState();
  const CBateau* boat = a.GetBoat();
  // The kFinished state set further down is acted on at the following call. Rank 0 means no place
  // taken yet, and a capsized boat gets none.
  if (state == CISAFDataCache::kFinished && boat != nullptr && !boat->IsCapsized() && a.GetFinishingRank() == 0) {
    a.RecordFinish();
    return;
  }
  const CVect3 bow = a.GetBowPoint();
  if (!IsBetween(line, bow)) {
    // Only these two states are forgotten beyond the ends; a penalised boat must still come back
    // to the approach side.
    if (state == CISAFDataCache::kApproachingFinish || state == CISAFDataCache::kPastFinishUnapproached) {
      a.SetFinishState(CISAFDataCache::kFinishUndetermined);
    }
  } else if (SideOf(line, bow) < 0.0f) {
    if (state == CISAFDataCache::kFinishUndetermined || state == CISAFDataCache::kPastFinishPenalised) {
      a.SetFinishState(CISAFDataCache::kApproachingFinish);
    }
  } else if (a.CountPenalties() > 0) {
    // With a penalty open the crossing does not count, and clearing it past the line is not
    // enough: the boat must return and cross again.
    a.SetFinishState(CISAFDataCache::kPastFinishPenalised);
  } else if (state == CISAFDataCache::kApproachingFinish) {
    a.SetFinishState(CISAFDataCache::kFinished);
  } else if (state == CISAFDataCache::kFinishUndetermined) {
    // Returning straight over the line does not clear this state; the boat must first pass outside
    // the ends.
    a.SetFinishState(CISAFDataCache::kPastFinishUnapproached);
  }
}

// Chooses between the following mark, a new lap and the finish leg.
void CISAFParcours::AdvanceMark(CISAFDataCache& a, const CParcours& course) {
  const int n = a.GetNextMarkNumber();
  const CEltParcours* v = course.GetNextMark(n);
  // Completed laps are counted, so with 3 laps the final one is sailed while the count is 2.
  const bool finalLap = a.GetLapsDone() + 1 == course.GetLaps();
  const bool last = v != nullptr && course.GetNextMark(v->GetNumber()) == nullptr;
  int next = 0;
  // On the final lap, a last mark that is not an end of the finish line is not sailed to; the
  // finish leg begins instead.
  if (v != nullptr && (!last || v->IsFinishEnd() || !finalLap)) {
    next = v->GetNumber();
  } else if (v == nullptr && a.GetLapsDone() + 1 != course.GetLaps()) {
    // A lap done and more to sail: the first mark again.
    a.SetLapsDone(a.GetLapsDone() + 1);
    const CEltParcours* first = course.GetNextMark(0);
    next = first != nullptr ? first->GetNumber() : 0;
  } else {
    // The last lap's last mark rounded (or skipped): the finish leg.
    if (v == nullptr) a.SetLapsDone(a.GetLapsDone() + 1);
    // This path bypasses SetNextMark, so the change flag and the leg count are set here.
    a.SetFinishing();
    a.SetMarkChanged();
    a.AddLeg();
    return;
  }
  a.SetNextMark(next);
  int sector = 0;
  const CVect3 position = a.GetPosition();
  // SetNextMark leaves the last sector at 0. Storing the real one keeps FollowMarks from taking a
  // boat already in sector 1 for one that has just crossed.
  if (course.GetMarkSector(a.GetNextMarkNumber(), &position, &sector, false)) a.SetLastSector(sector);
  // SetNextMark returns early when the number is unchanged, so the counter is cleared here as
  // well.
  a.SetRoundingCounter(0);
}

void CISAFParcours::FollowMarks(CISAFDataCache& a, const CParcours& course) {
  if (a.IsMarkRounded()) {
    AdvanceMark(a, course);
    if (a.IsFinishing()) return;
  }
  const int n = a.GetNextMarkNumber();
  const CVect3 position = a.GetPosition();
  int sector = 0;
  const CEltParcours* mark = course.GetMark(n);
  // With no sector to be had, the last sector and the counter stay untouched for the next call.
  if (mark == nullptr || !course.GetMarkSector(n, &position, &sector, a.GetLapsDone() == 0)) return;
  const float near = kNearMarkLengths * Manager().GetReferenceLength();
  // Compared squared, which spares a root: a reference length of 10 gives a limit of 40, tested as
  // 1600.
  a.SetNearMark((position - mark->GetPosition()).LengthSquared() <= near * near);
  const int previous = a.GetLastSector();
  a.SetLastSector(sector);
  int step = 0;
  // Only the boundary between sectors 0 and 1 counts. Going back over it gives the opposite step,
  // so a boat that turns back undoes its own count.
  if (previous == 0 && sector == 1) step = -1;
  if (previous == 1 && sector == 0) step = 1;
  // Marks rounded on the other side reverse the sign.
  if (mark->GetRoundingSide() != 1) step = -step;
  if (step != 0) a.SetRoundingCounter(a.GetRoundingCounter() + step);
}

bool CISAFParcours::Evaluate() {
  CParcours* course = CParcours::GetCurrent();
  if (course == nullptr || (!course->IsValid() && !course->Validate())) return false;
  const Line start = StartLine(*course);
  const Line finish = FinishLine(*course);
  CISAFRuleManager& manager = Manager();
  for (int i = 0; i < manager.GetCacheCount(); ++i) {
    CISAFDataCache& a = *manager.GetCache(i);
    if (!a.IsRacing()) continue;
    if (start.exists && !a.IsStartedCorrectly()) JudgeStart(a, start, *course);
    if (a.IsFinishing()) {
      if (finish.exists) JudgeFinish(a, finish);
      // A boat on the finish leg has no more marks to follow, even if the course has no finish
      // line.
      continue;
    }
    if (a.IsStartedCorrectly()) FollowMarks(a, *course);
  }
  return true;
}
