// CISAFOverlap: the classification of every pair of racing boats.
#include "race/rules/CISAFOverlap.h"

#include "framework/nod/CNodClassRecord.h"
#include "race/rules/CISAFRuleManager.h"

// Sorts every pair of racing boats into the sets held by their caches, in three passes whose order
// matters. ClassifyPair first runs on each ordered pair; boats of which neither is clear ahead of
// the other are then overlapped; last, AddInterveningOverlaps extends those overlaps through a
// boat between. The code only adds to the sets, so they must be empty beforehand for the result to
// describe the current frame alone.
DEFINE_CLASS_RECORD(CISAFOverlap, CISAFRule)

using framework::CVect3;

namespace {

// The y component of a x b: which side of a the vector b lies on, in the water's plane.
float Side(const CVect3& a, const CVect3& b) { return framework::CrossProduct(a, b).y; }

// The same strict sign.
bool SameSign(float a, float b) { return (a > 0.0f && b > 0.0f) || (a < 0.0f && b < 0.0f); }

}  // namespace

void CISAFOverlap::ClassifyPair(CISAFDataCache& a, CISAFDataCache& b) {
  const CVect3 bowA = a.GetBowPoint();
  const CVect3 sternA = a.GetSternPoint();
  const CVect3 bowB = b.GetBowPoint();
  const CVect3 sternB = b.GetSternPoint();
  // The line through b's stern along its side vector decides; a bow exactly on that line does not
  // make b clear ahead.
  if (Side(b.GetSide(), bowA - sternB) > 0.0f) a.ClearAhead().AddUnique(&b);
  if (framework::DotProduct(a.GetForward(), b.GetForward()) >= 0.0f) {
    (Side(a.GetSide(), sternB - sternA) >= 0.0f ? a.Astern() : a.Ahead()).AddUnique(&b);
  } else if (SameSign(Side(b.GetSide(), sternB - bowA), Side(b.GetSide(), sternB - sternA))) {
    // The boats head opposite ways and a lies wholly on one side of b's stern line. Squared
    // lengths are enough to compare the two gaps.
    const bool bowsCloser = (bowA - bowB).LengthSquared() < (sternA - sternB).LengthSquared();
    (bowsCloser ? a.Astern() : a.Ahead()).AddUnique(&b);
  } else {
    // Here a straddles b's stern line or touches it, since SameSign rejects zero.
    a.Astern().AddUnique(&b);
  }
  const CVect3 between = b.GetPosition() - a.GetPosition();
  const float s = Side(b.GetForward(), between);
  const bool bWindwardOfA = s > 0.0f ? a.GetWindAngle() >= 0.0f : a.GetWindAngle() <= 0.0f;
  (bWindwardOfA ? a.Windward() : a.Leeward()).AddUnique(&b);
  // The same test with the roles exchanged fills b's sets. The reversed pair is classified too,
  // and AddUnique keeps it from entering a boat twice.
  const float t = Side(a.GetForward(), between);
  const bool aLeewardOfB = t > 0.0f ? b.GetWindAngle() >= 0.0f : b.GetWindAngle() <= 0.0f;
  (aLeewardOfB ? b.Leeward() : b.Windward()).AddUnique(&a);
}

void CISAFOverlap::AddInterveningOverlaps(CISAFDataCache& a) {
  const CVect3 bowA = a.GetBowPoint();
  const CVect3 sternA = a.GetSternPoint();
  // Overlaps found here are appended while the walk runs from the last overlap to the first: the
  // walk takes the boats that were overlapped when it began.
  for (int i = a.Overlapped().GetCount() - 1; i >= 0; --i) {
    CISAFDataCache& c = *a.Overlapped()[i];
    const CVect3 bowC = c.GetBowPoint();
    const CVect3 sternC = c.GetSternPoint();
    for (int j = c.Overlapped().GetCount() - 1; j >= 0; --j) {
      CISAFDataCache* d = c.Overlapped()[j];
      // Overlaps are recorded both ways, so a itself is among c's.
      if (d == &a) continue;
      const CVect3 p = d->GetPosition();
      // The edges run bow to bow, down c, stern to stern and back up a. A point inside a convex
      // outline has the same sign on all four, so both products are positive; a point on an edge
      // gives zero and passes too.
      const float e1 = Side(bowC - bowA, p - bowA);
      const float e2 = Side(sternC - bowC, p - bowC);
      const float e3 = Side(sternA - sternC, p - sternC);
      const float e4 = Side(bowA - sternA, p - sternA);
      if (e1 * e2 >= 0.0f && e3 * e4 >= 0.0f) {
        a.AddOverlap(d);
        d->AddOverlap(&a);
      }
    }
  }
}

bool CISAFOverlap::Evaluate() {
  CISAFRuleManager& manager = Manager();
  const int count = manager.GetCacheCount();
  for (int i = 0; i < count; ++i) {
    CISAFDataCache& a = *manager.GetCache(i);
    if (!a.IsRacing()) continue;
    for (int j = 0; j < count; ++j) {
      CISAFDataCache& b = *manager.GetCache(j);
      if (j != i && b.IsRacing()) ClassifyPair(a, b);
    }
  }
  for (int i = 0; i < count; ++i) {
    CISAFDataCache& a = *manager.GetCache(i);
    if (!a.IsRacing()) continue;
    // Starting at i + 1 visits each pair once, because both directions are added together.
    for (int j = i + 1; j < count; ++j) {
      CISAFDataCache& b = *manager.GetCache(j);
      if (b.IsRacing() && !a.ClearAhead().Contains(&b) && !b.ClearAhead().Contains(&a)) {
        a.AddOverlap(&b);
        b.AddOverlap(&a);
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    CISAFDataCache& a = *manager.GetCache(i);
    if (a.IsRacing() && !a.Overlapped().IsEmpty()) AddInterveningOverlaps(a);
  }
  return true;
}
