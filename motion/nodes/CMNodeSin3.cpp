// Vector sine node with tolerant inputs.
#include "motion/nodes/CMNodeSin3.h"

#include <cmath>

#include "motion/CMNFloat.h"
#include "motion/CMNVect3.h"

// Writes one scaled sine value to all three components of a vector, for example as a uniform
// offset or scale. Inputs are fetched by cast instead of through the typed getters.
CMNodeSin3::CMNodeSin3(const char* name) : CMNode(name) {
  NewInputs(4);
  SetOutputValue(new CMNVect3());
}

int CMNodeSin3::Compute() {
  const auto* t = dynamic_cast<CMNFloat*>(GetInputValue(1));
  const auto* omega = dynamic_cast<CMNFloat*>(GetInputValue(2));
  const auto* phi = dynamic_cast<CMNFloat*>(GetInputValue(3));
  const auto* a = dynamic_cast<CMNFloat*>(GetInputValue(4));
  auto* out = dynamic_cast<CMNVect3*>(GetOutputValue());
  // Returning before Set is what preserves the last vector.
  if (!t || !omega || !phi || !a || !out) return 0;
  const float v = a->Get() * std::sin(omega->Get() * t->Get() + phi->Get());
  out->Set(v, v, v);
  return 0;
}
