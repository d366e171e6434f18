// CISAFRuleMark: the mark-zone rule: which racing boats are in the two-length zone of a mark,
// what each boat found when it entered (its overlaps, the boats on its tack, who came later), and
// who owes whom mark room.
#pragma once

#include "race/rules/CISAFRule.h"

class CEltParcours;
class CISAFDataCache;

// Active only with a valid course. A boat is in a mark's zone while a corner of its box lies
// within two reference lengths of the mark (x-z distance). Fills the zone sets and the two
// mark-room sets that rule 18 turns into right of way.
class CISAFRuleMark : public CISAFRule {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Validates the current course; active when it is valid.
  bool Activate() override;
  bool Evaluate() override;

 private:
  // The zones entered and left this frame.
  static void UpdateZone(CISAFDataCache& a, float zoneRadius);
  // The mark-room sets of a boat in the zone of its next mark.
  static void AssignMarkRoom(CISAFDataCache& a);
  static bool IsWithin(CISAFDataCache& a, const CEltParcours& mark, float radius);
};
