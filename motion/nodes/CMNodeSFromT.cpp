// Length-at-fraction node.
#include "motion/nodes/CMNodeSFromT.h"

#include <algorithm>

#include "motion/CMNFloat.h"
#include "motion/CMNKeyList.h"

// Converts a path fraction to a length, using the key list's last time as the total.
CMNodeSFromT::CMNodeSFromT() : CMNodeSFromT("CMNodeSFromT") {}

CMNodeSFromT::CMNodeSFromT(const char* name) : CMNode(name) {
  NewInputs(2);
  SetOutputValue(new CMNFloat());
}

int CMNodeSFromT::Compute() {
  const float s = std::clamp(GetInputFloat(1).Get(), 0.0f, 1.0f);
  const CMNKeyList& list = GetInputKeyList(2);
  const int32_t n = list.GetCount();
  // The empty test keeps n - 1 from becoming -1. With s = 0.25 and a last time of 8 the result is
  // 2.
  GetOutputFloat().Set(n == 0 ? 0.0f : s * list.GetKey(n - 1)->GetTime());
  return 0;
}
