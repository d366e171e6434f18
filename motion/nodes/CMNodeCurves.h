// CMNodeCurves: node kind: one of four fixed curves of x.
#pragma once

#include <cstdint>

#include "motion/CMNode.h"

// Input 1 x (float); output by curve type: 0 sin x, 1 cos x, 2 exp x, 3 exp(-x) cos x, any
// other 0. The type starts at 0.
class CMNodeCurves : public CMNode {
 public:
  explicit CMNodeCurves(const char* name);
  int Compute() override;

  // Also marks the output out of date, so the next read uses the new curve.
  void SetCurveType(int32_t type);
  int32_t GetCurveType() const { return m_curveType; }

 private:
  int32_t m_curveType = 0;
};
