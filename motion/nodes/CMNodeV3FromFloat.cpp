// Vector-from-floats node.
#include "motion/nodes/CMNodeV3FromFloat.h"

#include "motion/CMNFloat.h"
#include "motion/CMNVect3.h"

// Packs three separate float inputs into one vector, inputs 1, 2 and 3 becoming x, y and z in that
// order.
CMNodeV3FromFloat::CMNodeV3FromFloat(const char* name) : CMNode(name) {
  NewInputs(3);
  SetOutputValue(new CMNVect3());
}

int CMNodeV3FromFloat::Compute() {
  const float x = GetInputFloat(1).Get();
  const float y = GetInputFloat(2).Get();
  const float z = GetInputFloat(3).Get();
  GetOutputVect3().Set(x, y, z);
  return 0;
}
