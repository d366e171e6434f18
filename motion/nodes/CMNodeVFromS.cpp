// Point-at-length node: segment search from the cached segment, then the inverse length search.
#include "motion/nodes/CMNodeVFromS.h"

#include <algorithm>
#include <cmath>

#include "motion/CMNFloat.h"
#include "motion/CMNKeyList.h"
#include "motion/CMNVect3.h"
#include "motion/nodes/CMNodeArcLen.h"

namespace {

// Turns a fraction of a path's length into a point. The fraction times the last key's time gives a
// distance d, a scan of the table finds the segment holding d, and the spline turns the rest of
// the distance into a parameter and a point. The segment found stays in m_cachedIndex, so a later
// call with a larger distance resumes there.
constexpr float kLengthTolerance = 0.0001f;

framework::CVect3 PointOf(const CMNKeyList& list, int32_t index) { return CMNodeArcLen::ControlPoint(list, index, 2); }

float TimeOf(const CMNKeyList& list, int32_t index) { return list.GetKey(index)->GetTime(); }

}  // namespace

CMNodeVFromS::CMNodeVFromS() : CMNodeVFromS("CMNodeVFromS") {}

CMNodeVFromS::CMNodeVFromS(const char* name) : CMNode(name) {
  NewInputs(2);
  SetOutputValue(new CMNVect3());
}

int CMNodeVFromS::Compute() {
  const float s = std::clamp(GetInputFloat(1).Get(), 0.0f, 1.0f);
  const CMNKeyList& list = GetInputKeyList(2);
  CMNVect3& out = GetOutputVect3();
  const int32_t n = list.GetCount();
  if (n == 0) return 0;
  if (n == 1) {
    out.Set(PointOf(list, 0));
    return 0;
  }
  const float d = TimeOf(list, n - 1) * s;

  if (m_cachedIndex >= n) m_cachedIndex = 0;
  if (std::fabs(d - TimeOf(list, m_cachedIndex)) < kLengthTolerance) {
    out.Set(PointOf(list, m_cachedIndex));
    return 0;
  }
  // Resuming is right only if the cached key lies before d; the first pass then sets d0 from it.
  int32_t i = TimeOf(list, m_cachedIndex) >= d ? 0 : m_cachedIndex;
  float d0 = 0.0f;
  for (; i < n - 1; ++i) {
    const float ti = TimeOf(list, i);
    if (std::fabs(d - ti) < kLengthTolerance) {
      m_cachedIndex = i;
      out.Set(PointOf(list, i));
      return 0;
    }
    if (ti > d) break;
    d0 = ti;
  }
  // The scan ends on the segment's end key, so the start is one back: times 0, 2, 5 and d = 4 end
  // at i = 2 with d0 = 2, giving j = 1.
  const int32_t j = i <= 1 ? 0 : i - 1;
  m_cachedIndex = j;

  const auto p0 = PointOf(list, j);
  const auto p1 = PointOf(list, j + 1);
  const auto pm = j > 0 ? PointOf(list, j - 1) : p0;
  const auto p2 = j + 2 < n ? PointOf(list, j + 2) : p1;
  m_spline.Set(pm, p0, p1, p2);
  out.Set(m_spline.Point(m_spline.Locate(d - d0)));
  return 0;
}
