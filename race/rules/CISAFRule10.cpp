// CISAFRule10: right of way between racing boats within the rules radius.
#include "race/rules/CISAFRule10.h"

#include <cmath>

#include "framework/nod/CNodClassRecord.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"

// Decides, for ordered pairs of racing boats close to each other, whether the first has right of
// way over the second and under which code. Evaluate filters the pairs, and Judge tries the cases
// in order of precedence: B's penalty, mark room, moving backwards, tacking, then the tacks, with
// SameTack and SailsAbove settling boats on the same one. The overlap and zone-entry sets are read
// from the caches, so whatever fills them has to run earlier in the frame.
DEFINE_CLASS_RECORD(CISAFRule10, CISAFRule)

using framework::CVect3;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = kPi + kPi;
// Proper course without a boat's polars: upwind and downwind angles off the wind.
constexpr float kDefaultUpwindAngle = 0.6981317f;
constexpr float kDefaultDownwindAngle = 2.443461f;
constexpr float kUpwindShare = 0.8f;
constexpr float kDownwindMargin = 0.08726646f;
// Proper course is judged within this many reference lengths.
constexpr float kProperCourseLengths = 2.0f;

bool InZoneOfNextMark(const CISAFDataCache& c) {
  return c.GetMarkZone() != nullptr && c.GetMarkZone()->GetNumber() == c.GetNextMarkNumber();
}

}  // namespace

bool CISAFRule10::MarkRoomGoverns(CISAFDataCache& a, CISAFDataCache& b) {
  const bool same = a.SameTackAtZoneEntry().Contains(&b);
  const bool entered = a.OverlappedAtZoneEntry().Contains(&b);
  const bool windwardMark = a.IsWindwardMark();
  const CEltParcours* zoneA = a.GetMarkZone();
  const CEltParcours* zoneB = b.GetMarkZone();
  if (zoneA != nullptr && zoneA == zoneB && a.GetNextMarkNumber() == zoneA->GetNumber()) {
    a.SameZone().AddUnique(&b);
    // Boats on the same tack at zone entry fall under mark room if they overlapped then, or if
    // neither is tacking now; on different tacks it governs except at a windward mark.
    return same ? (entered || (!a.IsTacking() && !b.IsTacking())) : !windwardMark;
  }
  if (zoneB != nullptr && zoneB != zoneA && b.GetNextMarkNumber() == zoneB->GetNumber() && (same || !windwardMark) &&
      b.OverlappedAtZoneEntry().Contains(&a)) {
    return true;
  }
  return zoneB == nullptr && InZoneOfNextMark(a) && entered && (same || !windwardMark);
}

bool CISAFRule10::SailsAbove(CISAFDataCache& a, CISAFDataCache& b) {
  CISAFRuleManager& manager = Manager();
  CISAFDataCache& x = a.IsOverlapFromAstern(&b) ? a : b;
  float w = x.IsUpwind() ? kDefaultUpwindAngle : kDefaultDownwindAngle;
  if (const CBateau* boat = x.GetBoat()) {
    w = std::fabs(boat->GetBestVmgAngle(manager.GetWindSpeed(), x.GetTackSide() == CISAFDataCache::kStarboard ? 1 : 0,
                                        x.IsUpwind() ? 0 : 1));
    // An angle given the long way round is folded back: 5.5 becomes about 0.783.
    if (w > kPi) w = std::fabs(w - kTwoPi);
  }
  const float within = kProperCourseLengths * manager.GetReferenceLength();
  if ((a.GetPosition() - b.GetPosition()).LengthSquared() >= within * within) return false;
  const float off = std::fabs(x.GetWindAngle());
  // With the default angles a boat is above its proper course upwind at 0.5585 rad or less off the
  // wind (0.8 x 0.698), and downwind at 2.356 or less (2.443 - 0.087).
  return x.IsUpwind() ? kUpwindShare * w >= off : w - kDownwindMargin >= off;
}

int CISAFRule10::SameTack(CISAFDataCache& a, CISAFDataCache& b) {
  if (!a.Overlapped().Contains(&b)) {
    if (!b.ClearAhead().Contains(&a)) return 0;
    return a.Astern().Contains(&b) || framework::DotProduct(a.GetForward(), b.GetForward()) > 0.0f ? kClearAstern : 0;
  }
  const CParcours* course = CParcours::GetCurrent();
  // Proper course matters only once the course has started; before that, windward and leeward
  // alone decide. A missing course is treated as started.
  if (course == nullptr || course->IsStarted()) {
    const bool above = SailsAbove(a, b);
    // A boat that overlapped from astern and sails above its proper course loses code 11 here; the
    // same condition seen from the other boat gives that boat code 17 on the next line.
    if (a.Windward().Contains(&b)) return a.IsOverlapFromAstern(&b) && above ? 0 : kWindwardLeeward;
    return above && b.IsOverlapFromAstern(&a) ? kProperCourse : 0;
  }
  return a.Windward().Contains(&b) ? kWindwardLeeward : 0;
}

int CISAFRule10::Judge(CISAFDataCache& a, CISAFDataCache& b) {
  // B's penalty outranks even mark room. A's own penalty needs no test, since Evaluate has already
  // passed over such boats.
  if (const CISAFPenalty* penalty = b.GetActivePenalty()) {
    return penalty->kind == CISAFPenalty::kStartLine ? kStartLinePenalty : kTurnPenalty;
  }
  if (MarkRoomGoverns(a, b)) return 0;
  const bool backingA = a.GetSpeed() < 0.0f;
  const bool backingB = b.GetSpeed() < 0.0f;
  if (backingA != backingB) return backingA ? 0 : kTackingOrBacking;
  if (a.IsTacking()) {
    if (!b.IsTacking()) return 0;
    const CVect3 d = b.GetPosition() - a.GetPosition();
    const CVect3& f = a.GetForward();
    // With both boats tacking, position decides: for A facing +z, a B towards +x gives a positive
    // value and A takes right of way.
    return d.x * f.z - f.x * d.z > 0.0f ? kTackingOrBacking : 0;
  }
  if (b.IsTacking()) return kTackingOrBacking;
  if (a.GetTackSide() == b.GetTackSide()) return SameTack(a, b);
  return a.GetTackSide() == CISAFDataCache::kStarboard ? kOppositeTacks : 0;
}

bool CISAFRule10::Evaluate() {
  CISAFRuleManager& manager = Manager();
  const float radius = manager.GetRulesRadius();
  for (int i = 0; i < manager.GetCacheCount(); ++i) {
    CISAFDataCache& a = *manager.GetCache(i);
    if (!a.IsRacing()) continue;
    // The inner loop starts at 0, not i + 1, because Judge answers for A only; the pair is judged
    // again with the roles swapped.
    for (int j = 0; j < manager.GetCacheCount(); ++j) {
      CISAFDataCache& b = *manager.GetCache(j);
      if (j == i || !b.IsRacing()) continue;
      if ((a.GetPosition() - b.GetPosition()).LengthSquared() > radius * radius) continue;
      // The set is filled before the penalty test, so a boat under penalty still has its
      // neighbours listed.
      a.WithinRulesRadius().AddUnique(&b);
      if (a.GetActivePenalty() != nullptr) continue;
      if (const int code = Judge(a, b); code != 0) a.AddRightOfWay(code, &b);
    }
  }
  return true;
}
