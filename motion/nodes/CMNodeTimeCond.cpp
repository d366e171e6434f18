// Comparison node.
#include "motion/nodes/CMNodeTimeCond.h"

#include "motion/CMNFloat.h"

// Turns a comparison into a float signal. The test is strict, so equal inputs give 0, as does a
// NaN.
CMNodeTimeCond::CMNodeTimeCond(const char* name) : CMNode(name) {
  NewInputs(2);
  SetOutputValue(new CMNFloat());
}

int CMNodeTimeCond::Compute() {
  const float a = GetInputFloat(1).Get();
  const float b = GetInputFloat(2).Get();
  GetOutputFloat().Set(a > b ? 1.0f : 0.0f);
  return 0;
}
