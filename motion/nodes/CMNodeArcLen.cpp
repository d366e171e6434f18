// Arc-length table node.
#include "motion/nodes/CMNodeArcLen.h"

#include "motion/CMNKeyList.h"
#include "motion/CMNVect3.h"

// Walks the control points segment by segment, stamps the running spline length on each key as its
// time, and publishes the same key table as output.
CMNodeArcLen::CMNodeArcLen() : CMNodeArcLen("CMNodeArcLen") {}

framework::CVect3 CMNodeArcLen::ControlPoint(const CMNKeyList& list, int32_t index, int input) {
  const auto* v = dynamic_cast<const CMNVect3*>(list.GetKey(index)->GetValue());
  if (v == nullptr) throw CMNIException(kMNKindVect3, input);
  return v->Get();
}

CMNodeArcLen::CMNodeArcLen(const char* name) : CMNode(name) {
  NewInput();
  SetOutputValue(new CMNKeyList());
}

int CMNodeArcLen::Compute() {
  CMNKeyList& list = GetInputKeyList(1);
  CMNKeyList& out = GetOutputKeyList();
  const int32_t n = list.GetCount();
  if (n == 0) return 0;
  // The times the input list held before are lost here and in the loop: segments of length 2 and 3
  // leave key times 0, 2 and 5.
  list.GetKey(0)->SetTime(0.0f);
  auto before = ControlPoint(list, 0, 1);
  float sum = 0.0f;
  for (int32_t j = 0; j + 1 < n; ++j) {
    const auto p0 = ControlPoint(list, j, 1);
    const auto p1 = ControlPoint(list, j + 1, 1);
    // The last segment has no point after it, so its end point stands in, as the first point does
    // for the one before the start.
    const auto p2 = j + 2 < n ? ControlPoint(list, j + 2, 1) : p1;
    m_spline.Set(before, p0, p1, p2);
    sum += m_spline.Length(0.0f, 1.0f, p0, p1);
    list.GetKey(j + 1)->SetTime(sum);
    before = p0;
  }
  out.SetTable(list.GetTable());
  return 0;
}
