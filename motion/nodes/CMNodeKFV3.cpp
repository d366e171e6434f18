// Vector key-frame node: a vector seen as three components interpolated alike.
#include "motion/nodes/CMNodeKFV3.h"

#include "motion/CMNVect3.h"

// Presents a vector to CMNodeKF as three floats, so the base's component formulas treat x, y and z
// alike. The constructor calls MakePorts itself, since the New overrides are not reachable while
// the base is being constructed.
CMNodeKFV3::CMNodeKFV3(const char* name) : CMNodeKF(name) { MakePorts(); }

CMNData* CMNodeKFV3::NewOutputValue() { return new CMNVect3(); }
CMNData* CMNodeKFV3::NewWorkValueA() { return new CMNVect3(); }
CMNData* CMNodeKFV3::NewWorkValueB() { return new CMNVect3(); }

// On false the array is left unwritten.
bool CMNodeKFV3::ReadComponents(const CMNData* value, float c[3]) const {
  const auto* v = dynamic_cast<const CMNVect3*>(value);
  if (v == nullptr) return false;
  v->Get(c[0], c[1], c[2]);
  return true;
}

void CMNodeKFV3::WriteComponents(CMNData* value, const float c[3]) const {
  if (auto* v = dynamic_cast<CMNVect3*>(value)) v->Set(c[0], c[1], c[2]);
}
