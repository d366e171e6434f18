// CISAFRule10: right of way between two racing boats within the rules radius: opposite tacks
// (rule 10), windward and leeward (11), clear astern and clear ahead (12), tacking or moving
// backwards (13), proper course after an overlap from clear astern (17), and the other boat's
// penalty; mark room governs instead where it applies.
#pragma once

#include "race/rules/CISAFRule.h"

class CISAFDataCache;

// A takes right of way over B with a code: B joins A's right-of-way set (B must keep clear). Codes
// 10, 11, 12, 13 and 17 name the rule, 20 that B is doing turn penalties, 30 that B has a
// start-line penalty. Also fills the within-rules-radius and same-zone sets.
class CISAFRule10 : public CISAFRule {
 public:
  static constexpr int kOppositeTacks = 10;
  static constexpr int kWindwardLeeward = 11;
  static constexpr int kClearAstern = 12;
  static constexpr int kTackingOrBacking = 13;
  static constexpr int kProperCourse = 17;
  static constexpr int kTurnPenalty = 20;
  static constexpr int kStartLinePenalty = 30;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  bool Evaluate() override;

 private:
  // The code with which A takes right of way over B; 0 when it takes none.
  static int Judge(CISAFDataCache& a, CISAFDataCache& b);
  // Mark room governs the pair instead of this rule.
  static bool MarkRoomGoverns(CISAFDataCache& a, CISAFDataCache& b);
  // The pair on the same tack; 0 when A takes no right of way.
  static int SameTack(CISAFDataCache& a, CISAFDataCache& b);
  // X (A when A came from astern of B, else B) sails above its proper course.
  static bool SailsAbove(CISAFDataCache& a, CISAFDataCache& b);
};
