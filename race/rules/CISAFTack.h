// CISAFTack: the tack rule: every racing boat's wind angle, tack side and whether it is tacking.
#pragma once

#include "race/rules/CISAFRule.h"

// A side change from a known side with the wind at most 90 degrees off the bow starts a tack (a
// gybe is none); the tack ends once the wind is at least the boat's best upwind angle less 10
// degrees off the bow (40 degrees for a host that is not a boat).
class CISAFTack : public CISAFRule {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  bool Evaluate() override;
};
