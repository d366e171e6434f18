// Float key-frame node: a float seen as one component.
#include "motion/nodes/CMNodeKFFLoat.h"

#include "motion/CMNFloat.h"

// Fits a float into CMNodeKF's component formulas: reading fills c[0] and writing takes c[0] back.
// MakePorts runs from this class's constructor because a virtual call made during the base
// constructor would not reach the New overrides here.
CMNodeKFFLoat::CMNodeKFFLoat() : CMNodeKFFLoat("CMNodeKFFloat") {}

CMNodeKFFLoat::CMNodeKFFLoat(const char* name) : CMNodeKF(name) { MakePorts(); }

CMNData* CMNodeKFFLoat::NewOutputValue() { return new CMNFloat(); }
CMNData* CMNodeKFFLoat::NewWorkValueA() { return new CMNFloat(); }
CMNData* CMNodeKFFLoat::NewWorkValueB() { return new CMNFloat(); }

bool CMNodeKFFLoat::ReadComponents(const CMNData* value, float c[3]) const {
  const auto* f = dynamic_cast<const CMNFloat*>(value);
  if (f == nullptr) return false;
  c[0] = f->Get();
  return true;
}

void CMNodeKFFLoat::WriteComponents(CMNData* value, const float c[3]) const {
  if (auto* f = dynamic_cast<CMNFloat*>(value)) f->Set(c[0]);
}
