// Axis-angle quaternion node.
#include "motion/nodes/CMNodeQuatFromOrient.h"

#include "motion/CMNFloat.h"
#include "motion/CMNQuat.h"
#include "motion/CMNVect3.h"

// Turns an angle and an axis into a quaternion, with no state kept.
CMNodeQuatFromOrient::CMNodeQuatFromOrient(const char* name) : CMNode(name) {
  NewInputs(2);
  SetOutputValue(new CMNQuat());
}

int CMNodeQuatFromOrient::Compute() {
  const float degrees = GetInputFloat(1).Get();
  const auto axis = GetInputVect3(2).Get();
  CQuat q;
  // The factor is pi / 180, so 90 degrees becomes about 1.5708 radians.
  q.FromAxisAngle(degrees * 0.017453292522222223f, axis.x, axis.y, axis.z);
  GetOutputQuat().Set(q);
  return 0;
}
