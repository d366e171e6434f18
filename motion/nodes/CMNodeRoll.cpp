// Roll node.
#include "motion/nodes/CMNodeRoll.h"

#include "motion/CMNFloat.h"

// Treats b / a as radians and scales it by 180 / pi: a = 2, b = 1 gives about 28.65.
CMNodeRoll::CMNodeRoll(const char* name) : CMNode(name) {
  NewInputs(2);
  SetOutputValue(new CMNFloat());
}

int CMNodeRoll::Compute() {
  const float a = GetInputFloat(1).Get();
  const float b = GetInputFloat(2).Get();
  GetOutputFloat().Set(b / a * 57.29577950560105f);
  return 0;
}
