// Helix node with tolerant inputs.
#include "motion/nodes/CMNodeHelix.h"

#include <cmath>

#include "motion/CMNFloat.h"
#include "motion/CMNVect3.h"

// Computes a helix point from raw input values that it casts itself, so a value of the wrong type
// shows up as a null pointer that can be tested.
CMNodeHelix::CMNodeHelix(const char* name) : CMNode(name) {
  NewInputs(6);
  SetOutputValue(new CMNVect3());
}

int CMNodeHelix::Compute() {
  const auto* t = dynamic_cast<CMNFloat*>(GetInputValue(1));
  const auto* p = dynamic_cast<CMNFloat*>(GetInputValue(2));
  const auto* phi = dynamic_cast<CMNFloat*>(GetInputValue(3));
  const auto* u = dynamic_cast<CMNVect3*>(GetInputValue(4));
  const auto* v = dynamic_cast<CMNVect3*>(GetInputValue(5));
  const auto* axis = dynamic_cast<CMNVect3*>(GetInputValue(6));
  auto* out = dynamic_cast<CMNVect3*>(GetOutputValue());
  if (!t || !p || !phi || !u || !v || !axis || !out) return 0;
  const float f = p->Get() == 0.0f ? 0.0f : t->Get() / p->Get();
  // f counts turns: t 3 and p 2 give 1.5, so the point advances by 1.5 A and the angle is about
  // 9.42.
  const float turn = 6.2832f * f;
  out->Set(f * axis->Get() + std::sin(turn) * u->Get() + std::sin(phi->Get() + turn) * v->Get());
  return 0;
}
