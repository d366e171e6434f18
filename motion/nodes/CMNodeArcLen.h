// CMNodeArcLen: node kind: turns a key list of control points into an arc-length table.
#pragma once

#include <cstdint>

#include "framework/math/CVect3.h"
#include "motion/CMNode.h"
#include "motion/nodes/detail/CatmullRom.h"

class CMNKeyList;

// Input 1 control points (key list of vectors); output a key list sharing the input's key
// table, whose key times this node rewrites in place to the arc length of the Catmull-Rom
// spline through the points up to each key (key 0 at 0).
class CMNodeArcLen : public CMNode {
 public:
  // Named "CMNodeArcLen".
  CMNodeArcLen();
  explicit CMNodeArcLen(const char* name);
  int Compute() override;

  // Point held by key `index` of a control-point list read from input `input`; status 2 (an
  // input exception) when the key holds no vector.
  static framework::CVect3 ControlPoint(const CMNKeyList& list, int32_t index, int input);

 private:
  motion::detail::CatmullRom m_spline;
};
