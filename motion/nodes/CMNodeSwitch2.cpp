// Two-way vector switch.
#include "motion/nodes/CMNodeSwitch2.h"

#include <cstdint>

#include "motion/CMNFloat.h"
#include "motion/CMNVect3.h"
#include "motion/detail/MotionMath.h"

CMNodeSwitch2::CMNodeSwitch2(const char* name) : CMNode(name) {
  NewInputs(3);
  SetOutputValue(new CMNVect3());
}

int CMNodeSwitch2::Compute() {
  int k = 0;
  if (!motion::detail::TruncateToInt(GetInputFloat(1).Get(), k)) throw CMNBadCast(0);
  // Only inputs 2 and 3 hold vectors; input 1 is the selector itself.
  const int64_t number = 2 + static_cast<int64_t>(k);
  if (number < 2 || number > 3) throw CMNBadCast(static_cast<int32_t>(number));
  GetOutputVect3().Set(GetInputVect3(static_cast<int>(number)).Get());
  return 0;
}
