// Vector blend node.
#include "motion/nodes/CMNodeBlend.h"

#include "motion/CMNFloat.h"
#include "motion/CMNVect3.h"

// Mixes two vectors by a weight that is not clamped: 0.25 gives a quarter of A plus three quarters
// of B, while 1.5 extrapolates past A.
CMNodeBlend::CMNodeBlend(const char* name) : CMNode(name) {
  NewInputs(3);
  SetOutputValue(new CMNVect3());
}

int CMNodeBlend::Compute() {
  const float w = GetInputFloat(1).Get();
  const auto a = GetInputVect3(2).Get();
  const auto b = GetInputVect3(3).Get();
  GetOutputVect3().Set(w * a + (1.0f - w) * b);
  return 0;
}
