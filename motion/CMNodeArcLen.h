// Node kind: turns a key list of control points into an arc-length table.
#pragma once

#include "motion/CMNode.h"
#include "motion/detail/CatmullRom.h"

// Input 1 control points (key list of vectors); output a key list sharing the input's key
// table, whose key times this node rewrites in place to the arc length of the Catmull-Rom
// spline through the points up to each key (key 0 at 0).
class CMNodeArcLen : public CMNode {
 public:
  // Named "CMNodeArcLen".
  CMNodeArcLen();
  explicit CMNodeArcLen(const char* name);
  int Compute() override;

 private:
  motion::detail::CatmullRom m_spline;
};
