// CISAFOverlap: the overlap rule: every pair of racing boats classified as clear ahead, ahead or
// astern, windward or leeward, and overlapped (directly or through a boat between them).
#pragma once

#include "race/rules/CISAFRule.h"

class CISAFDataCache;

// Reads the tack rule's wind angles and the caches' bow and stern points; fills the per-frame
// sets clear ahead, ahead, astern, windward, leeward and overlapped (with the from-astern bytes).
class CISAFOverlap : public CISAFRule {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  bool Evaluate() override;

 private:
  // The ordered pair's clear-ahead, ahead or astern, and windward or leeward classification.
  static void ClassifyPair(CISAFDataCache& a, CISAFDataCache& b);
  // Boats overlapped with one of a's overlapping boats and lying between the two overlap a too.
  static void AddInterveningOverlaps(CISAFDataCache& a);
};
