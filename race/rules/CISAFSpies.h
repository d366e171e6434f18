// CISAFSpies: the last rule of the referee's order, kept in its place; it judges nothing.
#pragma once

#include "race/rules/CISAFRule.h"

class CISAFSpies : public CISAFRule {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Nothing to judge; true.
  bool Evaluate() override;
};
