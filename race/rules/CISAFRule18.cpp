// CISAFRule18: right of way from mark room.
#include "race/rules/CISAFRule18.h"

#include "framework/nod/CNodClassRecord.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/course/CEltParcours.h"

// Gives right of way to boats that are owed mark room. Evaluate walks both room sets of each boat
// without an active penalty, and Check adds the right when the pair is close, a next mark's zone
// is involved and neither boat holds right of way yet. It therefore has to follow rule 10 in the
// frame.
DEFINE_CLASS_RECORD(CISAFRule18, CISAFRule)

namespace {

bool InZoneOfNextMark(const CISAFDataCache& c) {
  return c.GetMarkZone() != nullptr && c.GetMarkZone()->GetNumber() == c.GetNextMarkNumber();
}

}  // namespace

void CISAFRule18::Check(CISAFDataCache& a, CISAFDataCache& b) {
  const float radius = Manager().GetRulesRadius();
  if ((a.GetPosition() - b.GetPosition()).LengthSquared() >= radius * radius) return;
  if (a.GetMarkZone() == nullptr && b.GetMarkZone() == nullptr) return;
  const bool none = !a.RightOfWay().Contains(&b) && !b.RightOfWay().Contains(&a);
  // Either boat being in the zone of its next mark is enough, but the right goes to A, the boat
  // owed room. A pair listed in both boats' sets gains it once, as the second call finds it
  // already held.
  if (none && (InZoneOfNextMark(a) || InZoneOfNextMark(b))) a.AddRightOfWay(kMarkRoom, &b);
}

bool CISAFRule18::Evaluate() {
  CISAFRuleManager& manager = Manager();
  for (int i = 0; i < manager.GetCacheCount(); ++i) {
    CISAFDataCache& p = *manager.GetCache(i);
    if (p.GetActivePenalty() != nullptr) continue;
    // Check may add to right-of-way sets, never to the mark-room sets walked here.
    for (int k = p.MustGiveMeRoom().GetCount() - 1; k >= 0; --k) {
      CISAFDataCache& x = *p.MustGiveMeRoom()[k];
      if (x.GetActivePenalty() == nullptr) Check(p, x);
    }
    // Here p owes the room, so the arguments are swapped and x is the one to gain.
    for (int k = p.IMustGiveRoom().GetCount() - 1; k >= 0; --k) {
      CISAFDataCache& x = *p.IMustGiveRoom()[k];
      if (x.GetActivePenalty() == nullptr) Check(x, p);
    }
  }
  return true;
}
