// CISAFRule18: mark room turned into right of way: within the rules radius, a boat in the zone of
// its next mark takes right of way (code 18) over the boat that owes it room.
#pragma once

#include "race/rules/CISAFRule.h"

class CISAFDataCache;

// Reads the mark-room sets of the mark-zone rule and the right-of-way sets rule 10 filled; adds
// only between boats neither of which already has right of way over the other, and never for a
// boat with an active penalty.
class CISAFRule18 : public CISAFRule {
 public:
  static constexpr int kMarkRoom = 18;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  bool Evaluate() override;

 private:
  // A gets right of way over B when it is due.
  static void Check(CISAFDataCache& a, CISAFDataCache& b);
};
