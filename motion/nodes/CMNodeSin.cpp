// Sine node.
#include "motion/nodes/CMNodeSin.h"

#include <cmath>

#include "motion/CMNFloat.h"

// Evaluates a sine wave from its inputs alone. The angle is in radians, and at t = 0 the output is
// sin(phi).
CMNodeSin::CMNodeSin(const char* name) : CMNode(name) {
  NewInputs(3);
  SetOutputValue(new CMNFloat());
}

int CMNodeSin::Compute() {
  const float t = GetInputFloat(1).Get();
  const float omega = GetInputFloat(2).Get();
  const float phi = GetInputFloat(3).Get();
  GetOutputFloat().Set(std::sin(omega * t + phi));
  return 0;
}
