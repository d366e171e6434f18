// Frame matrix node with tolerant inputs.
#include "motion/nodes/CMNodeRepere.h"

#include "motion/CMNMat4.h"
#include "motion/CMNQuat.h"
#include "motion/CMNVect3.h"
#include "motion/nodes/CMNodeLocMat.h"

// Combines a local matrix, built by CMNodeLocMat::Local, with a parent matrix. Unlike CMNodeLocMat
// it checks its inputs by cast, so a graph that is not fully connected still evaluates.
CMNodeRepere::CMNodeRepere(const char* name) : CMNode(name) {
  NewInputs(4);
  SetOutputValue(new CMNMat4());
}

int CMNodeRepere::Compute() {
  const auto* t = dynamic_cast<CMNVect3*>(GetInputValue(1));
  const auto* r = dynamic_cast<CMNQuat*>(GetInputValue(2));
  const auto* s = dynamic_cast<CMNVect3*>(GetInputValue(3));
  const auto* parent = dynamic_cast<CMNMat4*>(GetInputValue(4));
  auto* out = dynamic_cast<CMNMat4*>(GetOutputValue());
  // dynamic_cast gives null for a null pointer as well as for another kind, so one test covers
  // both.
  if (!t || !r || !s || !parent || !out) return 0;
  const framework::CMat4 local = CMNodeLocMat::Local(t->Get(), r->Get(), s->Get());
  framework::CMat4 m;
  framework::MatMul4(&m, &parent->Get(), &local);
  out->Set(m);
  return 0;
}
