// CISAFSpies: the rule that judges nothing.
#include "race/rules/CISAFSpies.h"

#include "framework/nod/CNodClassRecord.h"

DEFINE_CLASS_RECORD(CISAFSpies, CISAFRule)

bool CISAFSpies::Evaluate() { return true; }
