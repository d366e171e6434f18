// Elapsed time node.
#include "motion/nodes/CMNodeTimeStart.h"

#include "motion/CMNFloat.h"

// Measures time since a start value without storing anything: t = 5 and start = 3 give 2.
CMNodeTimeStart::CMNodeTimeStart(const char* name) : CMNode(name) {
  NewInputs(2);
  SetOutputValue(new CMNFloat());
}

int CMNodeTimeStart::Compute() {
  const float t = GetInputFloat(1).Get();
  const float start = GetInputFloat(2).Get();
  GetOutputFloat().Set(t >= start ? t - start : 0.0f);
  return 0;
}
