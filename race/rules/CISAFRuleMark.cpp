// CISAFRuleMark: mark zones entered and left, and the mark room owed in them.
#include "race/rules/CISAFRuleMark.h"

#include "framework/nod/CNodClassRecord.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"

DEFINE_CLASS_RECORD(CISAFRuleMark, CISAFRule)

using framework::CVect3;

namespace {

// In reference boat lengths: with the initial reference length of 20 the zone radius is 40.
constexpr float kZoneLengths = 2.0f;

// Left squared so that callers compare with a squared radius and need no root; height is ignored.
float PlaneDistanceSquared(float x, float z, const CVect3& m) { return (x - m.x) * (x - m.x) + (z - m.z) * (z - m.z); }

}  // namespace

bool CISAFRuleMark::Activate() {
  CParcours* course = CParcours::GetCurrent();
  SetActive(course != nullptr && course->Validate());
  return IsActive();
}

bool CISAFRuleMark::IsWithin(CISAFDataCache& a, const CEltParcours& mark, float radius) {
  CVect3 low;
  CVect3 high;
  a.GetBox(&low, &high);
  const CVect3& m = mark.GetPosition();
  const float r2 = radius * radius;
  // The four corners are the pairings of the box's low and high x and z, and one is enough. The
  // edge counts as inside: with radius 40, a corner 24 and 32 away gives 576 + 1024 = 1600, equal
  // to 40 squared.
  return PlaneDistanceSquared(high.x, high.z, m) <= r2 || PlaneDistanceSquared(low.x, high.z, m) <= r2 ||
         PlaneDistanceSquared(high.x, low.z, m) <= r2 || PlaneDistanceSquared(low.x, low.z, m) <= r2;
}

void CISAFRuleMark::UpdateZone(CISAFDataCache& a, float zoneRadius) {
  CISAFRuleManager& manager = Manager();
  const CParcours& course = *CParcours::GetCurrent();
  CEltParcours* before = a.GetMarkZone();
  // Taken before any change below, so it tells where the boat stood at the start of this update.
  a.SetWasInZone(before != nullptr);
  if (before != nullptr) {
    if (IsWithin(a, *before, zoneRadius)) return;
    a.SetMarkZone(nullptr);
    a.ClearZoneSets();
    // The others enter their zones again next frame, with new entry records.
    for (int i = 0; i < manager.GetCacheCount(); ++i) {
      CISAFDataCache* other = manager.GetCache(i);
      // Boats later in the cache order have their own UpdateZone still to come in this pass and
      // may enter again at once; those already handled wait for the next frame.
      if (other != &a && other->IsRacing()) other->SetMarkZone(nullptr);
    }
    return;
  }
  // Marks are walked from the number after 0, and the first zone that holds the boat wins where
  // zones overlap. The early return above means a boat never leaves one zone and enters another in
  // the same call.
  for (CEltParcours* mark = course.GetNextMark(0); mark != nullptr; mark = course.GetNextMark(mark->GetNumber())) {
    if (!IsWithin(a, *mark, zoneRadius)) continue;
    a.SetMarkZone(mark);
    // A snapshot: AssignMarkRoom goes by the overlaps at entry, whatever changes later inside the
    // zone.
    a.OverlappedAtZoneEntry().CopyFrom(a.Overlapped());
    for (int i = 0; i < manager.GetCacheCount(); ++i) {
      CISAFDataCache* b = manager.GetCache(i);
      if (b == &a || !b->IsRacing()) continue;
      if (b->GetTackSide() == a.GetTackSide()) a.SameTackAtZoneEntry().AddUnique(b);
      // Keeps the order of arrival one-sided. If b entered this zone first, it listed a then, so a
      // does not list b now. Boats still outside are listed as later arrivals.
      if (!(b->GetMarkZone() == mark && b->ZoneReachedAfterMe().Contains(&a))) a.ZoneReachedAfterMe().AddUnique(b);
    }
    return;
  }
}

void CISAFRuleMark::AssignMarkRoom(CISAFDataCache& a) {
  CISAFRuleManager& manager = Manager();
  // The caller must have checked that the boat is in a zone, since the mark is used without a null
  // test.
  const CEltParcours* mark = a.GetMarkZone();
  const int n = mark->GetNumber();
  if (a.GetNextMarkNumber() != n) return;
  const CVect3& m = mark->GetPosition();
  const CVect3 toA = a.GetBowPoint() - m;
  for (int i = 0; i < manager.GetCacheCount(); ++i) {
    CISAFDataCache* b = manager.GetCache(i);
    if (b == &a || !b->IsRacing() || b->GetNextMarkNumber() != n) continue;
    // Rule 18 does not apply between boats on opposite tacks at a windward mark.
    if (a.IsWindwardMark() && !a.SameTackAtZoneEntry().Contains(b)) continue;
    // Only boats still outside every zone and recorded as later arrivals are paired with this one.
    if (b->GetMarkZone() != nullptr || !a.ZoneReachedAfterMe().Contains(b)) continue;
    const CVect3 toB = b->GetBowPoint() - m;
    // The sign tells on which side of the line from the mark to a's bow b's bow lies. With toA (x
    // 0, z 10) and toB (x 10, z 10), e is 10 * 10 - 10 * 0 = 100; rounding side 0 flips it to
    // -100. On the same line e is 0, which falls to the else branch.
    float e = toA.z * toB.x - toB.z * toA.x;
    if (mark->GetRoundingSide() == 0) e = -e;
    if (a.OverlappedAtZoneEntry().Contains(b) && e > 0.0f) {
      a.IMustGiveRoom().AddUnique(b);
    } else {
      a.MustGiveMeRoom().AddUnique(b);
    }
  }
}

bool CISAFRuleMark::Evaluate() {
  CParcours* course = CParcours::GetCurrent();
  if (course == nullptr || !course->IsValid()) return false;
  CISAFRuleManager& manager = Manager();
  const float zoneRadius = kZoneLengths * manager.GetReferenceLength();
  for (int i = 0; i < manager.GetCacheCount(); ++i) {
    CISAFDataCache& a = *manager.GetCache(i);
    if (a.IsRacing()) UpdateZone(a, zoneRadius);
  }
  // A second pass, because AssignMarkRoom reads the other boats' zones: within one loop it would
  // see last frame's zones for the boats not yet updated.
  for (int i = 0; i < manager.GetCacheCount(); ++i) {
    CISAFDataCache& a = *manager.GetCache(i);
    if (!a.IsRacing() || a.GetMarkZone() == nullptr) continue;
    AssignMarkRoom(a);
    a.ClearZoneChanged();
  }
  return true;
}
